#include "common/utf8_text.h"

namespace kestrum {

// Slow path of utf8CharacterAt: it picks the form by the lead byte and checks each continuation
// byte against that form's range. It returns 0 without touching code on any fault. at must lie
// inside the text.
std::size_t utf8OtherCharacterAt(std::string_view text, std::size_t at, char32_t& code) {
    const std::size_t left = text.size() - at;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const auto continues = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
        return i < left && byte(i) >= low && byte(i) <= high;
    };
    const unsigned lead = byte(0);
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (!continues(1))
            return 0;
        code = (lead & 0x1Fu) << 6 | (byte(1) & 0x3Fu);
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        // After E0 the second byte must be at least A0 to rule out overlong forms. After ED it
        // must be at most 9F to rule out surrogates; ED A0 80, for example, returns 0.
        if (!continues(1, lead == 0xE0 ? 0xA0 : 0x80, lead == 0xED ? 0x9F : 0xBF) || !continues(2))
            return 0;
        code = (lead & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu);
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // F0 needs a second byte of at least 90 to rule out overlong forms, and F4 one of at most
        // 8F, so the code stays at or below U+10FFFF.
        if (!continues(1, lead == 0xF0 ? 0x90 : 0x80, lead == 0xF4 ? 0x8F : 0xBF) ||
            !continues(2) || !continues(3))
            return 0;
        code = (lead & 0x07u) << 18 | (byte(1) & 0x3Fu) << 12 | (byte(2) & 0x3Fu) << 6 |
               (byte(3) & 0x3Fu);
        return 4;
    }
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // Lone continuation bytes 80..BF and leads F5..FF land here.
    return 0;
}

}  // namespace kestrum
