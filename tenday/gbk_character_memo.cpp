#include "tenday/gbk_character_memo.h"

#include <algorithm>
#include <string_view>

#include "common/charset.h"
#include "common/utf8_text.h"

namespace kestrum {
namespace {

constexpr std::uint16_t kUnknown = 0;
constexpr std::uint16_t kPending = 1;  // asked for in the batch being learnt
constexpr std::uint16_t kWhole = 2;    // texts holding it go to the converter whole

// The BMP character starting at `at` and its length in bytes; a length of 0 for a zero byte,
// bytes that are no well-formed UTF-8 or a character beyond U+FFFF: texts holding those go to
// the converter whole.
std::size_t characterAt(std::string_view text, std::size_t at, char32_t& code) {
    const std::size_t length = utf8CharacterAt(text, at, code);
    return code == 0 || code > 0xFFFF ? 0 : length;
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
        char32_t code = 0;
        const std::size_t length = characterAt(text, at, code);
        if (length == 0)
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
                entry = static_cast<std::uint16_t>(kOneByteEntry | lead);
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
        char32_t code = 0;
        const std::size_t length = characterAt(utf8, at, code);
        if (length == 0)
            return false;
        at += length;
        if (length == 1) {
            *out++ = static_cast<char>(code);
            continue;
        }
        const std::size_t written = writeKnown(code, out);
        if (written == 0)
            return false;
        out += written;
    }
    gbk.assign(first, static_cast<std::size_t>(out - first));
    return true;
}

}  // namespace kestrum
