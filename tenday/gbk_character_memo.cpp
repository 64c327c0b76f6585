#include "tenday/gbk_character_memo.h"

#include <algorithm>
#include <string_view>

#include "common/charset.h"

namespace kestrum {
namespace {

constexpr std::uint16_t kUnknown = 0;
constexpr std::uint16_t kPending = 1;  // asked for in the batch being learnt
constexpr std::uint16_t kWhole = 2;    // texts holding it go to the converter whole
constexpr std::uint16_t kOneByte = 0x0100;

// The character starting at `at`: its code point and its length in bytes. The length is 0
// for a zero byte or a sequence that is not well-formed UTF-8 (overlong, a surrogate, beyond
// U+10FFFF, cut short), and 4 for a character beyond U+FFFF, whose code point is not given.
std::uint32_t decode(std::string_view text, std::size_t at, std::size_t& length) {
    const std::size_t left = text.size() - at;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const auto continues = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
        return i < left && byte(i) >= low && byte(i) <= high;
    };
    const unsigned lead = byte(0);
    length = 0;
    if (lead < 0x80) {
        length = lead != 0 ? 1 : 0;
        return lead;
    }
    // Most characters of a name: three bytes whose lead needs no other check.
    if (((lead >= 0xE1 && lead <= 0xEC) || lead >= 0xEE) && lead <= 0xEF && left >= 3 &&
        (byte(1) & 0xC0u) == 0x80 && (byte(2) & 0xC0u) == 0x80) {
        length = 3;
        return (lead & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu);
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (continues(1))
            length = 2;
        return (lead & 0x1Fu) << 6 | (byte(1) & 0x3Fu);
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        if (continues(1, low, high) && continues(2))
            length = 3;
        return (lead & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu);
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        if (continues(1, low, high) && continues(2) && continues(3))
            length = 4;
    }
    return 0;
}

void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (code & 0x3F));
}

}  // namespace

void GbkCharacterMemo::convert(const std::vector<std::string*>& texts) {
    std::vector<std::string*> learning;
    std::vector<std::uint16_t> unknown;
    for (std::string* text : texts) {
        if (std::all_of(text->begin(), text->end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x80; }) ||
            convertKnown(*text, *text))
            continue;
        if (gatherUnknown(*text, unknown))
            learning.push_back(text);
        else
            *text = utf8ToGbk(*text);
    }
    learn(unknown);
    for (std::string* text : learning) {
        if (!convertKnown(*text, *text))
            *text = utf8ToGbk(*text);
    }
}

std::uint16_t& GbkCharacterMemo::entry(std::uint32_t code) {
    std::unique_ptr<Block>& block = blocks_[code >> 8];
    if (!block)
        block = std::make_unique<Block>();  // every entry kUnknown
    return (*block)[code & 0xFF];
}

bool GbkCharacterMemo::gatherUnknown(const std::string& text, std::vector<std::uint16_t>& unknown) {
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 0;
        const std::uint32_t code = decode(text, at, length);
        if (length == 0 || length == 4)
            return false;
        at += length;
        if (length == 1)
            continue;
        std::uint16_t& known = entry(code);
        if (known == kWhole)
            return false;
        if (known == kUnknown) {
            known = kPending;
            unknown.push_back(static_cast<std::uint16_t>(code));
        }
    }
    return true;
}

void GbkCharacterMemo::learn(const std::vector<std::uint16_t>& characters) {
    if (characters.empty())
        return;
    std::string joined;
    joined.reserve(characters.size() * 4);
    for (const std::uint16_t code : characters) {
        appendUtf8(joined, code);
        joined += '\0';
    }
    const std::string converted = utf8ToGbk(joined);
    std::size_t at = 0;
    for (const std::uint16_t code : characters) {
        std::uint16_t entry = kWhole;
        const std::size_t end = converted.find('\0', at);
        if (end != std::string::npos) {
            const std::string_view bytes(converted.data() + at, end - at);
            const auto lead = bytes.empty() ? 0u : static_cast<unsigned char>(bytes[0]);
            if (bytes.size() == 1)
                entry = static_cast<std::uint16_t>(kOneByte | lead);
            else if (bytes.size() == 2 && lead >= 0x81)
                entry =
                    static_cast<std::uint16_t>(lead << 8 | static_cast<unsigned char>(bytes[1]));
            at = end + 1;
        } else {
            at = converted.size();
        }
        this->entry(code) = entry;
    }
}

bool GbkCharacterMemo::convertKnown(std::string_view utf8, std::string& gbk) const {
    // A character takes no more bytes in GBK than in UTF-8; a short text is made on the stack.
    constexpr std::size_t kShort = 64;
    char onStack[kShort];
    std::string onHeap;
    char* const first =
        utf8.size() <= kShort ? onStack : (onHeap.resize(utf8.size()), onHeap.data());
    char* out = first;
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t length = 0;
        const std::uint32_t code = decode(utf8, at, length);
        if (length == 0 || length == 4)
            return false;
        at += length;
        if (length == 1) {
            *out++ = static_cast<char>(code);
            continue;
        }
        const Block* block = blocks_[code >> 8].get();
        const std::uint16_t entry = block != nullptr ? (*block)[code & 0xFF] : kUnknown;
        if (entry < kOneByte)
            return false;
        if (entry >= 2 * kOneByte)
            *out++ = static_cast<char>(entry >> 8);
        *out++ = static_cast<char>(entry & 0xFF);
    }
    gbk.assign(first, static_cast<std::size_t>(out - first));
    return true;
}

}  // namespace kestrum
