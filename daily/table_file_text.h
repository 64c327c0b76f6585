// The text of a file brought in as a table. The finance software writes GBK; a table that a
// spreadsheet or an editor has saved again may come as UTF-16 with a byte-order mark ("Unicode
// text"), which is turned into GBK here, at the edge. UTF-8 is recognised later, by the
// heading (table_recognition.h), since it has no zero bytes to lose.
#pragma once

#include <string>
#include <string_view>

namespace kestrum {

struct TableFileText {
    std::string text;  // GBK, up to the first zero character
    bool convertedFromUtf16 = false;
};

// UTF-16 with a byte-order mark (FF FE little-endian, FE FF big-endian) becomes GBK: a
// character GBK cannot show, a lone surrogate or an odd last byte becomes "?". Other bytes
// are taken as they are. Either way the text ends at its first zero character.
TableFileText tableFileText(std::string bytes);

// UTF-16 code units (two bytes each, in the given order, no byte-order mark) as UTF-8; a lone
// surrogate and an odd last byte become U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian);

}  // namespace kestrum
