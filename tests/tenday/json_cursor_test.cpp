#include "tenday/json_cursor.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <string>
#include <string_view>

namespace kestrum {
namespace {

// What the standard reader makes of a number's text: a whole number as an integer while it
// fits one, anything else as the nearest double.
JsonNumber numberByFromChars(std::string_view text) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    JsonNumber number;
    if (text.find_first_of(".eE") == std::string_view::npos) {
        if (text.front() == '-') {
            if (std::from_chars(first, last, number.signedValue).ec == std::errc()) {
                number.kind = JsonNumber::Kind::Signed;
                return number;
            }
        } else if (std::from_chars(first, last, number.unsignedValue).ec == std::errc()) {
            number.kind = JsonNumber::Kind::Unsigned;
            return number;
        }
    }
    number.kind = JsonNumber::Kind::Floating;
    EXPECT_EQ(std::from_chars(first, last, number.floatingValue).ec, std::errc()) << text;
    return number;
}

// Numbers on both sides of every limit of the quick way to a number's value (19 digits,
// 2^53, powers of ten up to 22, a three-digit exponent, the int64 range): each reads
// bit for bit as the standard reader reads it.
TEST(JsonCursor, NumbersReadAsTheStandardReaderReadsThem) {
    const char* const texts[] = {"0",
                                 "-0",
                                 "7",
                                 "-7",
                                 "12.34",
                                 "-3.5",
                                 "0.1",
                                 "0.3",
                                 "-0.0",
                                 "123456789.75",
                                 "9007199254740992",
                                 "9007199254740993",
                                 "900719925474099.2",
                                 "900719925474099.3",
                                 "9007199254740992e3",
                                 "9007199254740993e3",
                                 "9999999999999999999",
                                 "-9999999999999999999",
                                 "9223372036854775807",
                                 "-9223372036854775808",
                                 "-9223372036854775809",
                                 "18446744073709551615",
                                 "18446744073709551616",
                                 "1e22",
                                 "1e23",
                                 "-1.5e22",
                                 "123e20",
                                 "1e-22",
                                 "1e-23",
                                 "4.35e-21",
                                 "0.000000000000000001",
                                 "0.0000000000000000000001",
                                 "0.1234567890123456789",
                                 "1234567890123456789.5",
                                 "1E+2",
                                 "2.5E-3",
                                 "0.1e1",
                                 "1e005",
                                 "1e0005",
                                 "1e-0005",
                                 "3.4028235e38",
                                 "1.7976931348623157e308",
                                 "5e-324",
                                 "2.2250738585072014e-308",
                                 "1.00000000000000011102230246251565404236316680908203125",
                                 "7.0e-10",
                                 "1765435200",
                                 "-2147483649",
                                 "0.52",
                                 "123456789.0",
                                 "12345678.12345678",
                                 "-1234567890123456.78",
                                 "0.00000000000000000012"};
    for (const char* text : texts) {
        JsonCursor cursor(text);
        JsonNumber number;
        ASSERT_TRUE(cursor.readNumber(number)) << text;
        EXPECT_TRUE(cursor.atEnd()) << text;
        const JsonNumber expected = numberByFromChars(text);
        ASSERT_EQ(number.kind, expected.kind) << text;
        switch (expected.kind) {
            case JsonNumber::Kind::Signed:
                EXPECT_EQ(number.signedValue, expected.signedValue) << text;
                break;
            case JsonNumber::Kind::Unsigned:
                EXPECT_EQ(number.unsignedValue, expected.unsignedValue) << text;
                break;
            case JsonNumber::Kind::Floating:
                EXPECT_EQ(std::bit_cast<std::uint64_t>(number.floatingValue),
                          std::bit_cast<std::uint64_t>(expected.floatingValue))
                    << text << " read as " << number.floatingValue;
                break;
        }
    }
}

// Digit runs of every length up to past 19 digits, in the whole part and the fraction, each
// followed by another byte (the digits are taken up to eight at a time): every one reads as
// the standard reader reads it and ends before that byte.
TEST(JsonCursor, DigitRunsOfEveryLengthRead) {
    const std::string whole = "1234567890123456789012";
    const std::string fraction = "9876543210987654321";
    for (std::size_t wholeDigits = 1; wholeDigits <= whole.size(); ++wholeDigits) {
        for (std::size_t fractionDigits = 0; fractionDigits <= 12; ++fractionDigits) {
            for (const char* after : {",", ":", "}", " 5", "\xE4"}) {
                std::string number = whole.substr(0, wholeDigits);
                if (fractionDigits > 0)
                    number += "." + fraction.substr(0, fractionDigits);
                for (const std::string& text : {number, "-" + number}) {
                    const std::string body = text + after;
                    JsonCursor cursor(body);
                    JsonNumber read;
                    ASSERT_TRUE(cursor.readNumber(read)) << text;
                    EXPECT_EQ(cursor.at(), text.size()) << text << after;
                    const JsonNumber expected = numberByFromChars(text);
                    ASSERT_EQ(read.kind, expected.kind) << text;
                    EXPECT_EQ(read.signedValue, expected.signedValue) << text;
                    EXPECT_EQ(read.unsignedValue, expected.unsignedValue) << text;
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(read.floatingValue),
                              std::bit_cast<std::uint64_t>(expected.floatingValue))
                        << text;
                    JsonCursor passed(body);
                    ASSERT_TRUE(passed.skipNumber()) << text;
                    EXPECT_EQ(passed.at(), text.size()) << text << after;
                }
            }
        }
    }
}

// A number passed over ends where reading it ends, and a fault in it is the same fault at the
// same place: the page reader passes over the fields it does not use.
TEST(JsonCursor, PassingOverANumberChecksItAsReadingDoes) {
    const char* const texts[] = {"1",    "-0",      "0.5,",   "12345678901234567890123]",
                                 "1e5",  "-1.5E+7", "01",     "1.x",
                                 "1.",   "-",       "-x",     ".5",
                                 "1e",   "1e+",     "1.5e-x", "--1",
                                 "0.e1", "7}",      "",       "123456789.0"};
    for (const char* text : texts) {
        JsonCursor read(text);
        JsonCursor passed(text);
        JsonNumber number;
        const bool readOk = read.readNumber(number);
        EXPECT_EQ(passed.skipNumber(), readOk) << text;
        EXPECT_EQ(passed.at(), read.at()) << text;
        if (!readOk) {
            EXPECT_EQ(passed.error().offset, read.error().offset) << text;
            EXPECT_EQ(passed.error().message, read.error().message) << text;
        }
    }
}

}  // namespace
}  // namespace kestrum
