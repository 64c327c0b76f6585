// UTF-8 a character at a time: writing a code point, and reading the well-formed sequence at a
// place in a text. Inline (reading: its common forms), as the quote page reader runs them for
// every character of a page.
//
//     std::string text;
//     appendUtf8(text, U'中');
//     char32_t code = 0;
//     const std::size_t length = utf8CharacterAt(text, 0, code);  // 3, code == U'中'
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrum {

// Appends the code point (at most U+10FFFF) in UTF-8.
inline void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// utf8CharacterAt for the forms it does not take inline: two and four bytes, the three-byte
// leads E0 and ED with their narrower second byte, and every fault.
std::size_t utf8OtherCharacterAt(std::string_view text, std::size_t at, char32_t& code);

// The length of the well-formed UTF-8 sequence starting at `at`, its code point in `code`; 0
// when the bytes there are not one (an overlong form, a surrogate, above U+10FFFF, cut short).
inline std::size_t utf8CharacterAt(std::string_view text, std::size_t at, char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // Chinese characters first: three bytes whose lead needs no other check (U+1000..U+CFFF,
    // U+E000..U+FFFF).
    if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && text.size() - at >= 3) {
        const auto second = static_cast<unsigned char>(text[at + 1]);
        const auto third = static_cast<unsigned char>(text[at + 2]);
        if ((second & 0xC0) == 0x80 && (third & 0xC0) == 0x80) {
            code = (lead & 0x0Fu) << 12 | (second & 0x3Fu) << 6 | (third & 0x3Fu);
            return 3;
        }
    }
    return utf8OtherCharacterAt(text, at, code);
}

}  // namespace kestrum
