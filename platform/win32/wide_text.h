// Conversions between the programs' byte texts and the UTF-16 texts of the Windows API
// (…W functions), through MultiByteToWideChar / WideCharToMultiByte with fixed code pages,
// never the system's ANSI code page.
//
// Every conversion is total: a byte sequence that is not a character of its code page
// becomes one "?", and so does a character that code page 936 cannot show (a character
// outside the Basic Multilingual Plane, a surrogate pair, is one "?", not two).
#pragma once

#include <string>
#include <string_view>

namespace kestrum::win32 {

// GBK (code page 936) to UTF-16. A byte 0xFF, a lead byte without a possible trail byte,
// and a pair that code page 936 does not map or maps into the private use area (its
// user-defined and unassigned pairs) become "?".
std::wstring wideFromGbk(std::string_view gbkText);

// UTF-16 to GBK, without best-fit look-alikes: what GBK lacks, the private use area
// included, becomes "?".
std::string gbkFromWide(std::wstring_view wideText);

// UTF-8 to UTF-16. A malformed sequence (a lead byte with the continuation bytes that follow
// it, up to the length the lead byte announces) becomes one "?".
std::wstring wideFromUtf8(std::string_view utf8Text);

// UTF-16 to UTF-8. A lone surrogate becomes U+FFFD.
std::string utf8FromWide(std::wstring_view wideText);

}  // namespace kestrum::win32
