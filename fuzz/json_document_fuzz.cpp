// The JSON document and its member paths. Input: a member path, the marker line, then the
// document text (GBK, as the quote loader hands it over).
//
// Beyond not crashing: a document written out as JSON reads back to the same text, and a
// value written at a path reads back from it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_parts.h"
#include "tenday/json_document.h"
#include "tenday/json_path.h"

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::fuzzParts(data, size, 2);
    const std::string path(parts[0]);
    const std::string text(parts[1]);

    parseJsonPath(path);
    parseJsonPathTail(path);

    JsonDocument document;
    JsonErrorInfo error;
    const bool parsed = document.parse(text, &error);
    // A parse error always means no document; the reverse does not hold: "null" is read
    // without an error but gives no document either.
    FUZZ_CHECK(!parsed || error.number == 0);
    if (error.number != 0)
        FUZZ_CHECK(!parsed);

    // What the quote loader reads.
    const std::int32_t rows = document.count("data.diff");
    for (std::int32_t row = 0; row < rows && row < 64; ++row) {
        const std::string prefix = "data.diff[" + std::to_string(row) + "].";
        for (const char* field : {"f12", "f14", "f2", "f160", "f174"})
            document.getText(prefix + field);
    }

    // Every reading operation on the input's path.
    std::string resolved = path;
    document.resolvePath(resolved);
    document.exists(path);
    document.typeOf(path);
    document.getText(path);
    document.getText(path, true);
    document.getNumber(path);
    document.count(path);
    std::vector<std::string> texts;
    document.memberNames(texts, path);
    document.allValues(texts, path, true);
    document.getObject(path).toJson();
    document.getElementObject(0, path);
    document.getElementText(0, path, true);

    if (parsed) {
        const std::string once = document.toJson();
        JsonDocument again;
        FUZZ_CHECK(again.parse(once) || once == "null");
        FUZZ_CHECK(again.toJson() == once || once == "null");
    }

    // Writes: a text written where a write is possible reads back unchanged.
    JsonDocument copy = document;
    if (copy.setValue(path, "w\\'\"\r\n"))
        FUZZ_CHECK(copy.getText(path) == "w\\'\"\r\n");
    copy.setValue(path, text, true);
    copy.setByExpression(path, "[1,{\"a\":2}]");
    copy.setNumber(path, 1e308);
    copy.arrayAdd(text, path, true, true);
    copy.setElement(1, path, "x");
    copy.removeElement(0, path);
    copy.remove(path);
    copy.toJson();
    return 0;
}
