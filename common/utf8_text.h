// UTF-8 a character at a time: writing a code point, and reading the well-formed sequence at a
// place in a text. Inline, as the quote page reader runs them for every character of a page.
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

// The length of the well-formed UTF-8 sequence starting at `at`, its code point in `code`; 0
// when the bytes there are not one (an overlong form, a surrogate, above U+10FFFF, cut short).
inline std::size_t utf8CharacterAt(std::string_view text, std::size_t at, char32_t& code) {
    const std::size_t left = text.size() - at;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const auto continues = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
        return i < left && byte(i) >= low && byte(i) <= high;
    };
    const unsigned lead = byte(0);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // Chinese characters first: three bytes whose lead needs no other check (U+1000..U+CFFF,
    // U+E000..U+FFFF).
    if (((lead >= 0xE1 && lead <= 0xEC) || lead >= 0xEE) && lead <= 0xEF && continues(1) &&
        continues(2)) {
        code = (lead & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu);
        return 3;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (!continues(1))
            return 0;
        code = (lead & 0x1Fu) << 6 | (byte(1) & 0x3Fu);
        return 2;
    }
    if (lead == 0xE0 || lead == 0xED) {
        if (!continues(1, lead == 0xE0 ? 0xA0 : 0x80, lead == 0xED ? 0x9F : 0xBF) || !continues(2))
            return 0;
        code = (lead & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu);
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continues(1, lead == 0xF0 ? 0x90 : 0x80, lead == 0xF4 ? 0x8F : 0xBF) ||
            !continues(2) || !continues(3))
            return 0;
        code = (lead & 0x07u) << 18 | (byte(1) & 0x3Fu) << 12 | (byte(2) & 0x3Fu) << 6 |
               (byte(3) & 0x3Fu);
        return 4;
    }
    return 0;
}

}  // namespace kestrum
