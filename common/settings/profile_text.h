// Reading and changing one value of a profile (INI) file's text, the way the Windows profile
// functions do: section and key names match without regard to ASCII letter case, blanks
// around names and values do not count, and a change leaves every other line byte for byte.
// Texts are GBK. Lines may end in CR LF, LF or a lone CR; lines added end in CR LF.
//
// A file that starts with the UTF-8 byte-order mark (as some editors save it) is UTF-8
// throughout: the section and key are looked for in their UTF-8 form, a value read from it
// comes back as GBK, a value written goes in as UTF-8, and the mark stays at the front. A
// section, key or value with bytes that are not GBK has no UTF-8 form: it is not found in
// such a file, and writing it leaves the file as it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrum {

// The value of the key in the first section of that name, or nothing when the section or
// the key is missing. Surrounding blanks go, and so does one pair of matching quotes.
std::optional<std::string> profileValue(std::string_view fileText, std::string_view section,
                                        std::string_view key);

// The file text with the key set to the value: the key's line is replaced, or a new line is
// added after the section's last entry, or the section is added at the end of the text.
std::string withProfileValue(std::string_view fileText, std::string_view section,
                             std::string_view key, std::string_view value);

}  // namespace kestrum
