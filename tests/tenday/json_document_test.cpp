/*
 * Tests JsonDocument, which parses a reply, reads values by path and changes them in place; each
 * write is checked by reading it back. A failed parse empties the document instead of keeping the
 * last good content. Paths use dots for members and brackets for indexes, and may begin with the
 * root name "da". Numbers come back as short text rather than as the digits they were written
 * with.
 */
#include "tenday/json_document.h"

#include <gtest/gtest.h>

#include "common/charset.h"

namespace kestrum {
namespace {

// A top-level null is refused even though it is valid JSON, and so is nesting 100000 deep, while a
// bare number is accepted.
TEST(JsonDocument, ParseAcceptsOnlyNonNullJson) {
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"null", "null", false},
        {"empty object", "{}", true},
        {"array", "[1,2]", true},
        {"plain number", "42", true},
        {"truncated", "{\"data\":{\"diff\":[{\"f12\":\"000001\"", false},
        {"html error page", "<html><body>502 Bad Gateway</body></html>", false},
        {"trailing garbage", "{} x", false},
        {"script, not JSON", "{a: 1}", false},
        {"too deep", std::string(100000, '[') + std::string(100000, ']'), false},
    };
    for (const Case& c : cases) {
        JsonDocument document;
        EXPECT_EQ(document.parse(c.text), c.accepted) << c.name;
    }
}

// After "{" fails, the content parsed just before is gone: the array counts 0, its field reads as
// empty and the root's type is kJsonNull.
TEST(JsonDocument, FailedParseLeavesEveryPathMissing) {
    JsonDocument document;
    ASSERT_TRUE(document.parse(R"({"data":{"diff":[{"f12":"1"}]}})"));
    EXPECT_FALSE(document.parse("{"));
    EXPECT_EQ(document.count("data.diff"), 0);
    EXPECT_EQ(document.getText("data.diff[0].f12"), "");
    EXPECT_EQ(document.typeOf(""), kJsonNull);
}

// The column counts from 1 and points at the offending byte. In the third line `  "b": ]` the
// bracket is the eighth character, after two spaces, the quoted name, the colon and a space.
// error.text holds that line without its newline.
TEST(JsonDocument, ErrorInfoCarriesLineAndColumn) {
    JsonDocument document;
    JsonErrorInfo error;
    EXPECT_FALSE(document.parse("{\n  \"a\": 1,\n  \"b\": ]\n}", &error));
    EXPECT_NE(error.number, 0);
    EXPECT_FALSE(error.description.empty());
    EXPECT_EQ(error.line, 3);
    EXPECT_EQ(error.column, 8);
    EXPECT_EQ(error.text, "  \"b\": ]");

    // A successful parse resets the error record, so one record can serve many calls.
    EXPECT_TRUE(document.parse("{}", &error));
    EXPECT_EQ(error.number, 0);
    EXPECT_EQ(error.line, 0);
}

TEST(JsonDocument, GetTextReadsStringsAndNumbersByPath) {
    JsonDocument document;
    // The reply is given as gbk() text, so the Chinese names below are compared in that form too.
    ASSERT_TRUE(document.parse(gbk(R"({"data":{"total":5500,"diff":[
        {"f12":"600519","f14":"贵州茅台","f2":1688.5,"f160":-3.5,"f174":5000000.0},
        {"f12":"000001","f14":"平安银行","f2":"-","f160":12,"f174":1.5e9},
        {"f12":"300750","f14":"Ａ股 样本","f2":0.1,"f160":1e-7,"f174":123456789012345678}
    ],"ok":true,"none":null}})")));
    struct Case {
        const char* path;
        std::string text;
    };
    const Case cases[] = {
        {"data.diff[0].f12", "600519"},
        {"data.diff[0].f14", gbk("贵州茅台")},
        {"data.diff[0].f2", "1688.5"},
        {"data.diff[0].f160", "-3.5"},
        {"data.diff[0].f174", "5000000"},
        {"data.diff[1].f2", "-"},
        {"data.diff[1].f160", "12"},
        {"data.diff[1].f174", "1500000000"},
        {"data.diff[2].f14", gbk("Ａ股 样本")},
        {"data.diff[2].f2", "0.1"},
        {"data.diff[2].f160", "1e-7"},
        {"data.diff[2].f174", "123456789012345678"},
        {"data.total", "5500"},
        {"data.ok", "true"},
        {"data.none", ""},
        {"data.diff[3].f12", ""},
        {"data.missing.deeper", ""},
        {"da.data.total", "5500"},
        {"data['total']", "5500"},
        {"data.diff[x]", ""},
        {"data..total", ""},
    };
    // Doubles read back without a needless ".0": 5000000.0 gives "5000000" and 1.5e9 gives
    // "1500000000", while 123456789012345678 keeps every digit. Null reads as "", a missing index
    // or member as "", and a non-numeric index or an empty segment finds nothing.
    for (const Case& c : cases)
        EXPECT_EQ(document.getText(c.path), c.text) << c.path;
    // With the second argument true the element comes back as compact JSON, in which 1.5e9 keeps a
    // ".0", unlike its plain text; gbkToUtf8 lets it be compared with a UTF-8 literal.
    EXPECT_EQ(gbkToUtf8(document.getText("data.diff[1]", true)),
              R"({"f12":"000001","f14":"平安银行","f2":"-","f160":12,"f174":1500000000.0})");
}

// The switch to exponent form lies between 1e20, written in full, and 1e21, written "1e+21"; at
// the small end 0.000001 stays plain and 1e-7 does not. Negative zero reads as "0".
TEST(JsonDocument, NumbersReadBackAsTheirShortestText) {
    struct Case {
        const char* json;
        const char* text;
    };
    const Case cases[] = {
        {"12.5", "12.5"},
        {"5000000.0", "5000000"},
        {"-0.0", "0"},
        {"1e21", "1e+21"},
        {"1.5e300", "1.5e+300"},
        {"0.000001", "0.000001"},
        {"1e-7", "1e-7"},
        {"123.456", "123.456"},
        {"-42", "-42"},
        {"0.1", "0.1"},
        {"1e20", "100000000000000000000"},
    };
    // Each number is wrapped in an array so that it is read through the path "[0]".
    for (const Case& c : cases) {
        JsonDocument document;
        ASSERT_TRUE(document.parse(std::string("[") + c.json + "]")) << c.json;
        EXPECT_EQ(document.getText("[0]"), c.text) << c.json;
    }
}

// A value that overflows a double reads as "Infinity" or "-Infinity", and one that underflows
// reads as "0" with its sign dropped. Mantissa and exponent are combined before rounding: 1
// followed by 309 zeros is 1e309, and with e-400 it gives 1e-91. 2^64 is just past the unsigned
// range and reads as the double 18446744073709551616, whose shortest digits are
// "18446744073709552000".
TEST(JsonDocument, NumbersBeyondADoubleReadAsTheScriptEngineGivesThem) {
    const std::string digits310 = "1" + std::string(309, '0');
    struct Case {
        const char* name;
        std::string json;
        const char* text;
    };
    const Case cases[] = {
        {"huge exponent", "1e400", "Infinity"},
        {"huge negative", "-1e400", "-Infinity"},
        {"310-digit integer", digits310, "Infinity"},
        {"310-digit negative integer", "-" + digits310, "-Infinity"},
        {"huge with fraction", digits310 + ".5", "Infinity"},
        {"exponent beyond any integer", "1e99999999999999999999999", "Infinity"},
        {"tiny exponent", "1e-400", "0"},
        {"tiny negative", "-1e-400", "0"},
        {"tiny by leading zeros", "0." + std::string(400, '0') + "1", "0"},
        {"huge mantissa, tiny exponent", digits310 + "e-400", "1e-91"},
        {"largest double", "1.7976931348623157e308", "1.7976931348623157e+308"},
        {"just above 64 bits", "18446744073709551616", "18446744073709552000"},
    };
    for (const Case& c : cases) {
        JsonDocument document;
        // The member after the number checks that reading carries on correctly past an oversized
        // number.
        ASSERT_TRUE(document.parse("{\"v\":" + c.json + ",\"after\":\"read\"}")) << c.name;
        EXPECT_EQ(document.getText("v"), c.text) << c.name;
        EXPECT_EQ(document.getText("after"), "read") << c.name;
    }
}

TEST(JsonDocument, MembersKeepTheirFirstPlaceAndTheirLastValue) {
    // Large enough that repeated names are found through the reader's index, not its scan.
    std::string json = "{";
    std::vector<std::string> expectedNames;
    // Because 7 and 40 share no factor, (i * 7) % 40 reaches each of m0 to m39 exactly once, in
    // shuffled order. For example, i = 1 gives m7 with value 1.
    for (int i = 0; i < 40; ++i) {
        std::string name = "m";
        name += std::to_string((i * 7) % 40);
        json += "\"" + name + "\":" + std::to_string(i) + ",";
        expectedNames.push_back(name);
    }
    // m3 and m0 repeat, and m0 first gets an object and then a string, so the last value replaces
    // even a value of another type.
    json += R"("m3":"late","m0":{"x":1},"m0":"last"})";
    JsonDocument document;
    ASSERT_TRUE(document.parse(json));
    std::vector<std::string> names;
    // Repeated names count once, in the order they first appeared, so the result is 40, not 42.
    EXPECT_EQ(document.memberNames(names, ""), 40);
    EXPECT_EQ(names, expectedNames);
    EXPECT_EQ(document.getText("m3"), "late");
    EXPECT_EQ(document.getText("m0"), "last");
    EXPECT_EQ(document.getText("m7"), "1");

    // A small object behaves the same way: toJson writes the repeated member in its first place
    // with its last value.
    ASSERT_TRUE(document.parse(R"({"b":1,"a":2,"b":3})"));
    EXPECT_EQ(document.toJson(), R"({"b":3,"a":2})");
}

TEST(JsonDocument, LargeObjectsReadRightAfterEveryKindOfChange) {
    // Wide enough for the member index; every change must leave no stale entry behind.
    std::string json = "{";
    for (int i = 0; i < 100; ++i)
        json += "\"m" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    json += "\"o\":{}}";
    JsonDocument document;
    ASSERT_TRUE(document.parse(json));
    EXPECT_EQ(document.getText("m99"), "99");

    EXPECT_TRUE(document.setValue("added", "new"));
    EXPECT_EQ(document.getText("added"), "new");
    EXPECT_EQ(document.getText("m0"), "0");
    EXPECT_TRUE(document.remove("m5"));
    EXPECT_EQ(document.getText("m5"), "");
    EXPECT_EQ(document.getText("m6"), "6");
    EXPECT_TRUE(document.setNumber("m7", 7.5));
    EXPECT_EQ(document.getText("m7"), "7.5");
    EXPECT_TRUE(document.setByExpression("o", R"({"x":1})"));
    EXPECT_EQ(document.getText("o.x"), "1");

    // The copy is taken before the reparse and must still read its own members afterwards. The
    // reparsed document must not find m98, which exists only in the old content.
    JsonDocument copy = document;
    ASSERT_TRUE(document.parse(R"({"m99":"other"})"));
    EXPECT_EQ(document.getText("m99"), "other");
    EXPECT_EQ(document.getText("m98"), "");
    EXPECT_EQ(copy.getText("m99"), "99") << "a copy reads its own members";
    EXPECT_TRUE(document.clear());
    EXPECT_EQ(document.getText("m99"), "");
}

TEST(JsonDocument, CountAndTypeOfFollowTheValueAtThePath) {
    JsonDocument document;
    ASSERT_TRUE(document.parse(R"({"data":null,"list":[1,"a",{},[],true,null],"o":{"a":{}}})"));
    // count gives a number only for an array: a null value, an object and a missing path all give
    // 0.
    EXPECT_EQ(document.count("data.diff"), 0);
    EXPECT_EQ(document.getText("data.diff[0].f12"), "");
    EXPECT_EQ(document.count("list"), 6);
    EXPECT_EQ(document.count("o"), 0);
    EXPECT_EQ(document.count("nothing"), 0);

    struct Case {
        const char* path;
        JsonType type;
    };
    // A missing member of an existing object reads as kJsonNull. A path that goes on through a
    // missing member or through null is kJsonBadPath, and so is an unclosed bracket. The empty
    // path names the root.
    const Case cases[] = {
        {"list[0]", kJsonNumber}, {"list[1]", kJsonString},  {"list[2]", kJsonObject},
        {"list[3]", kJsonArray},  {"list[4]", kJsonBoolean}, {"list[5]", kJsonNull},
        {"o.b", kJsonNull},       {"o.b.c", kJsonBadPath},   {"data.diff", kJsonBadPath},
        {"", kJsonObject},        {"list[", kJsonBadPath},
    };
    for (const Case& c : cases)
        EXPECT_EQ(document.typeOf(c.path), c.type) << c.path;
    // exists is false for "data", whose value is null, and true for an empty object.
    EXPECT_TRUE(document.exists("o.a"));
    EXPECT_FALSE(document.exists("data"));
}

// resolvePath rewrites the path in place to begin with "da" and returns whether the result names a
// value. "[0]" misses because the root is an object. "da.data" is kept as it stands, but
// "da.nothing", which does not resolve, gets a second "da" in front.
TEST(JsonDocument, ResolvePathPrefixesTheRootName) {
    JsonDocument document;
    ASSERT_TRUE(document.parse(R"({"data":{"diff":[1]}})"));
    struct Case {
        std::string path;
        std::string resolved;
        bool present;
    };
    const Case cases[] = {
        {"data.diff", "da.data.diff", true},
        {"[0]", "da[0]", false},
        {"", "da", true},
        {"da.data", "da.data", true},
        {"da.nothing", "da.da.nothing", false},
    };
    for (const Case& c : cases) {
        std::string path = c.path;
        EXPECT_EQ(document.resolvePath(path), c.present) << c.path;
        EXPECT_EQ(path, c.resolved) << c.path;
    }
}

TEST(JsonDocument, WritesReadBack) {
    JsonDocument document;
    // A new document is an empty object.
    EXPECT_EQ(document.toJson(), "{}");
    // Backslashes, quotes and line breaks in a string value come back unchanged.
    EXPECT_TRUE(document.setValue("path", "C:\\dir\\\"x\"\r\n"));
    EXPECT_EQ(document.getText("path"), "C:\\dir\\\"x\"\r\n");
    EXPECT_TRUE(document.setValue("name", gbk("计算")));
    EXPECT_EQ(document.getText("name"), gbk("计算"));
    EXPECT_TRUE(document.setNumber("n", 12.5));
    EXPECT_EQ(document.getNumber("n"), 12.5);
    EXPECT_FALSE(document.setValue("a.b", "x")) << "the container a does not exist";

    // With the third argument true the value is parsed as JSON and merged into the existing
    // object. Members only in the old value, such as "keep" and "sub.x", stay, and matching
    // members take the new value. Nested objects merge the same way.
    EXPECT_TRUE(document.setValue("o", R"({"a":1,"keep":"k","sub":{"x":1}})", true));
    EXPECT_TRUE(document.setValue("o", R"({"a":2,"sub":{"y":2}})", true));
    EXPECT_EQ(document.getText("o", true), R"({"a":2,"keep":"k","sub":{"x":1,"y":2}})");
    // In merge mode a broken JSON value is refused.
    EXPECT_FALSE(document.setValue("o", "{broken", true));

    // arrayAdd creates the missing array "list". A fourth argument of true puts "a" in front of
    // "b", and a third argument of true adds the text as JSON rather than as a string.
    EXPECT_TRUE(document.arrayAdd("b", "list"));
    EXPECT_TRUE(document.arrayAdd("a", "list", false, true));
    EXPECT_TRUE(document.arrayAdd("{\"k\":3}", "list", true));
    EXPECT_EQ(document.getText("list", true), R"(["a","b",{"k":3}])");
    EXPECT_EQ(document.getElementText(1, "list"), "b");
    EXPECT_EQ(document.getElementText(2, "list"), "") << "only string elements give text";
    EXPECT_EQ(document.getElementText(2, "list", true), R"({"k":3})");
    EXPECT_EQ(document.getElementObject(2, "list").getText("k"), "3");
    // Passing true stores 7 as a number. Removing index 1 shifts {"k":3} down to index 1, and
    // index 5 is then out of range.
    EXPECT_TRUE(document.setElement(0, "list", "7", true));
    EXPECT_TRUE(document.removeElement(1, "list"));
    EXPECT_FALSE(document.removeElement(5, "list"));
    EXPECT_EQ(document.getText("list", true), R"([7,{"k":3}])");
    EXPECT_FALSE(document.setElement(1000000000, "list", "x"));

    std::vector<std::string> names;
    // Member names come in the order they were first set.
    EXPECT_EQ(document.memberNames(names, ""), 5);
    EXPECT_EQ(names, (std::vector<std::string>{"path", "name", "n", "o", "list"}));
    std::vector<std::string> values;
    // Without the flag, allValues gives the two scalar values of "o" and leaves out its nested
    // object; with the flag the count for the same object is 4.
    EXPECT_EQ(document.allValues(values, "o"), 2);
    EXPECT_EQ(values, (std::vector<std::string>{"2", "k"}));
    EXPECT_EQ(document.allValues(values, "o", true), 4);

    // getObject returns a separate document, so removing "o.sub" afterwards leaves the copy whole.
    // A second remove of the same path fails.
    JsonDocument copy = document.getObject("o.sub");
    EXPECT_EQ(copy.toJson(), R"({"x":1,"y":2})");
    EXPECT_TRUE(document.remove("o.sub"));
    EXPECT_FALSE(document.remove("o.sub"));
    EXPECT_EQ(copy.getText("y"), "2") << "the copy is independent";
    // setByExpression can replace an object with an array, and clear leaves an empty object.
    EXPECT_TRUE(document.setByExpression("o", "[1,2]"));
    EXPECT_EQ(document.count("o"), 2);
    EXPECT_TRUE(document.clear());
    EXPECT_EQ(document.toJson(), "{}");
}

}  // namespace
}  // namespace kestrum
