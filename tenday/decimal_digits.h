// Runs of decimal digits taken eight bytes at a time, for the JSON number readers: how many
// digits a text starts with and what they are worth, without a branch per digit.
//
//     std::uint64_t value = 0;
//     const int count = leadingDigits("1234.5,\"f\"", value);  // 4, value == 1234
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace kestrum {

inline bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number of decimal digits the eight bytes at `text` start with, and their value. Taken
// into its callers: a call would cost as much as the work, which runs for most numbers.
[[gnu::always_inline]] inline int leadingDigits(const char* text, std::uint64_t& value) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, text, sizeof bytes);
    if constexpr (std::endian::native == std::endian::big)
        bytes = __builtin_bswap64(bytes);
    // Digits become 0..9; every other byte gets its high bit set in `others` (adding 0x76 to
    // the low seven bits reaches 0x80 from 10 on, and carries into no other byte).
    const std::uint64_t x = bytes ^ 0x3030303030303030;
    const std::uint64_t others =
        (((x & 0x7F7F7F7F7F7F7F7F) + 0x7676767676767676) | x) & 0x8080808080808080;
    const int count = others == 0 ? 8 : std::countr_zero(others) / 8;
    if (count == 0) {
        value = 0;
        return 0;
    }
    // The digits moved up to the top bytes, the bytes below them zeros (leading zeros), then
    // joined as eight: the first digit is the lowest byte.
    std::uint64_t v = x << (8 * (8 - count));
    v = (v * 10) + (v >> 8);
    v = (((v & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
         (((v >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
        32;
    value = v;
    return count;
}

// The first byte at or after `from` that is no digit.
inline const char* pastDigits(const char* from, const char* last) {
    const char* at = from;
    std::uint64_t value = 0;
    while (last - at >= 8) {
        const int count = leadingDigits(at, value);
        at += count;
        if (count < 8)
            return at;
    }
    while (at < last && isDecimalDigit(*at))
        ++at;
    return at;
}

// Appends the digits from `from` on to `digits` (modulo 2^64), counting them in `count`;
// the first byte that is no digit.
inline const char* gatherDigits(const char* from, const char* last, std::uint64_t& digits,
                                int& count) {
    static constexpr std::uint64_t kScale[] = {1,      10,      100,      1000,     10000,
                                               100000, 1000000, 10000000, 100000000};
    const char* at = from;
    std::uint64_t run = 0;
    int taken = 8;
    while (taken == 8 && last - at >= 8) {
        taken = leadingDigits(at, run);
        digits = digits * kScale[taken] + run;
        at += taken;
    }
    if (taken == 8) {
        for (; at < last && isDecimalDigit(*at); ++at)
            digits = digits * 10 + static_cast<std::uint64_t>(*at - '0');
    }
    count += static_cast<int>(at - from);
    return at;
}

}  // namespace kestrum
