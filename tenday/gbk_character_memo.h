// UTF-8 texts turned into GBK a character at a time, from a table of the characters met so
// far: a whole market's names use a few thousand characters, and most of them come again on
// every page. The characters a batch of texts brings for the first time go to utf8ToGbk in
// one call, so the table holds exactly what the converter gives for each character alone.
// That is what it gives inside a longer text too, as GBK has no shift state.
//
//     GbkCharacterMemo memo;
//     std::vector<std::string*> texts = {&code, &name};
//     memo.convert(texts);  // each text now GBK, as utf8ToGbk(text) would give it
//     if (!memo.convertKnown(utf8, gbk))  // without the converter when the memo knows
//         ...                            // every character; `gbk` untouched otherwise
//
// A text that is not well-formed UTF-8, holds a zero byte or a character beyond U+FFFF, or a
// character the converter gives other than one or two bytes for, goes to utf8ToGbk whole.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrum {

class GbkCharacterMemo {
  public:
    // Turns each UTF-8 text into GBK in place.
    void convert(const std::vector<std::string*>& texts);
    // The UTF-8 text in GBK, when the memo knows all its characters; false, and `gbk` as it
    // was, when it does not.
    bool convertKnown(std::string_view utf8, std::string& gbk) const;
    // The GBK bytes of a character written at `out` when the memo knows it: their number, one
    // or two; 0 when it does not (never for the zero character or one beyond U+FFFF).
    std::size_t writeKnown(char32_t code, char* out) const {
        if (code > 0xFFFF)
            return 0;
        const Block* block = blocks_[code >> 8].get();
        const std::uint16_t entry = block != nullptr ? (*block)[code & 0xFF] : 0;
        if (entry < kOneByteEntry)
            return 0;
        if (entry < 2 * kOneByteEntry) {
            out[0] = static_cast<char>(entry & 0xFF);
            return 1;
        }
        out[0] = static_cast<char>(entry >> 8);
        out[1] = static_cast<char>(entry & 0xFF);
        return 2;
    }

  private:
    // Notes the text's characters the table does not know yet in `unknown`; false when the
    // text cannot be read through the table.
    bool gatherUnknown(const std::string& text, std::vector<std::uint16_t>& unknown);
    void learn(const std::vector<std::uint16_t>& characters);

    // The entry of a code point of the Basic Multilingual Plane, its block made when needed.
    std::uint16_t& entry(std::uint32_t code);

    // Per code point, in blocks of 256 made when a character of theirs first comes: kUnknown,
    // kPending, kWhole, 0x0100 | byte for one byte, or lead << 8 | trail for two (lead >=
    // 0x81). Blocks keep a single page's table small; a market's names fill some eighty.
    using Block = std::array<std::uint16_t, 256>;
    static constexpr std::uint16_t kOneByteEntry = 0x0100;
    std::array<std::unique_ptr<Block>, 256> blocks_;
};

}  // namespace kestrum
