#include "common/utf8_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace kestrum {
namespace {

// The well-formed byte sequences of UTF-8, range by range, as the Unicode standard lists them
// (its table 3-7): the length of the sequence `bytes` starts with, 0 when it starts with none.
std::size_t wellFormedLength(const unsigned char* bytes, std::size_t size) {
    struct Form {
        unsigned char lead[2];
        unsigned char second[2];
        std::size_t length;
    };
    static constexpr Form kForms[] = {
        {{0x00, 0x7F}, {0x00, 0xFF}, 1}, {{0xC2, 0xDF}, {0x80, 0xBF}, 2},
        {{0xE0, 0xE0}, {0xA0, 0xBF}, 3}, {{0xE1, 0xEC}, {0x80, 0xBF}, 3},
        {{0xED, 0xED}, {0x80, 0x9F}, 3}, {{0xEE, 0xEF}, {0x80, 0xBF}, 3},
        {{0xF0, 0xF0}, {0x90, 0xBF}, 4}, {{0xF1, 0xF3}, {0x80, 0xBF}, 4},
        {{0xF4, 0xF4}, {0x80, 0x8F}, 4},
    };
    for (const Form& form : kForms) {
        if (bytes[0] < form.lead[0] || bytes[0] > form.lead[1])
            continue;
        if (form.length == 1)
            return 1;
        if (size < form.length || bytes[1] < form.second[0] || bytes[1] > form.second[1])
            return 0;
        for (std::size_t i = 2; i < form.length; ++i) {
            if (bytes[i] < 0x80 || bytes[i] > 0xBF)
                return 0;
        }
        return form.length;
    }
    return 0;
}

char32_t codePointOf(const unsigned char* bytes, std::size_t length) {
    if (length == 1)
        return bytes[0];
    char32_t code = bytes[0] & (0xFFu >> (length + 1));
    for (std::size_t i = 1; i < length; ++i)
        code = code << 6 | (bytes[i] & 0x3Fu);
    return code;
}

// Every lead byte with every second byte, then a third and a fourth from each side of every
// range the table names, whole and cut short after each byte: the length and the code point
// are those of the standard's table.
TEST(Utf8Text, EveryShortSequenceReadsAsTheStandardsTableSays) {
    const unsigned laterBytes[] = {0x00, 0x7F, 0x80, 0x81, 0x8F, 0x90,
                                   0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    for (unsigned lead = 0; lead < 256; ++lead) {
        for (unsigned second = 0; second < 256; ++second) {
            for (const unsigned third : laterBytes) {
                for (const unsigned fourth : laterBytes) {
                    const unsigned char bytes[] = {
                        static_cast<unsigned char>(lead), static_cast<unsigned char>(second),
                        static_cast<unsigned char>(third), static_cast<unsigned char>(fourth)};
                    for (std::size_t size = 1; size <= 4; ++size) {
                        const std::string text(reinterpret_cast<const char*>(bytes), size);
                        const std::size_t expected = wellFormedLength(bytes, size);
                        char32_t code = 0;
                        const std::size_t length = utf8CharacterAt(text, 0, code);
                        ASSERT_EQ(length, expected) << std::hex << lead << ' ' << second << ' '
                                                    << third << ' ' << fourth << " size " << size;
                        if (expected > 0) {
                            ASSERT_EQ(code, codePointOf(bytes, expected));
                        }
                    }
                }
            }
        }
    }
}

TEST(Utf8Text, WrittenCharactersReadBack) {
    for (const char32_t code : {U'\x01', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'中', U'\xD7FF',
                                U'\xE000', U'\xFFFF', U'\x10000', U'😀', U'\x10FFFF'}) {
        std::string text;
        appendUtf8(text, code);
        char32_t read = 0;
        EXPECT_EQ(utf8CharacterAt(text, 0, read), text.size());
        EXPECT_EQ(read, code);
    }
}

}  // namespace
}  // namespace kestrum
