/*
 * Turns a table file's bytes into GBK text. A UTF-16 byte-order mark, in either byte order, leads
 * to conversion through UTF-8 into GBK. Anything else is taken as GBK as it stands. Both paths cut
 * the text at the first zero character.
 */
#include "daily/table_file_text.h"

#include <cstdint>

#include "common/charset.h"
#include "common/utf8_text.h"

namespace kestrum {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    const std::size_t units = bytes.size() / 2;
    auto unitAt = [&](std::size_t i) -> char32_t {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        // Builds one 16-bit unit from its two bytes in the chosen order.
        return bigEndian ? (first << 8) | second : (second << 8) | first;
    };
    std::string out;
    // Each two-byte unit gives at most three UTF-8 bytes, so half as much again as the input is
    // reserved.
    out.reserve(bytes.size() + bytes.size() / 2);
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = unitAt(i);
        if (isHighSurrogate(unit) && i + 1 < units && isLowSurrogate(unitAt(i + 1))) {
            // For example, units D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and
            // the pair is consumed together.
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            // A surrogate without its partner becomes one replacement character per unit.
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    // A trailing odd byte cannot form a unit, so it adds one replacement character.
    if (bytes.size() % 2 != 0)
        appendUtf8(out, kReplacement);
    return out;
}

TableFileText tableFileText(std::string bytes) {
    TableFileText result;
    const bool littleEndian = bytes.starts_with("\xFF\xFE");
    const bool bigEndian = bytes.starts_with("\xFE\xFF");
    if (littleEndian || bigEndian) {
        std::string utf8 = utf16ToUtf8(std::string_view(bytes).substr(2), bigEndian);
        // The raw bytes are released before the GBK conversion, so fewer copies of a large file
        // are held at once.
        bytes.clear();
        bytes.shrink_to_fit();
        // A zero character ends the text, as a zero byte ends a GBK one.
        utf8.resize(std::min(utf8.size(), utf8.find('\0')));
        result.text = utf8ToGbk(utf8);
        result.convertedFromUtf16 = true;
        return result;
    }
    // find gives npos when there is no zero byte, so min keeps the whole text.
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));
    result.text = std::move(bytes);
    return result;
}

}  // namespace kestrum
