// Which face a window draws its texts in. A window names its face (微软雅黑). A Windows without
// that face draws the name in whatever its font mapper picks, which may lack letters and
// digits: an English Windows picks a Chinese fallback face without Latin glyphs, and every
// digit becomes a box. So a face is taken only when the font the system makes of it has a
// glyph for every character the window shows:
//
//     std::wstring face = coveringFace(L"微软雅黑", textsOfTheWindow + runTimeCharacters());
//     CreateFontW(..., GB2312_CHARSET, ..., face.c_str());
//
// The named face first, then the other names of the usual Chinese faces, then every installed
// face with a GB2312 character set; failing all, the one that lacks the fewest glyphs.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestrum::win32 {

// Characters a window shows that are not in its definition: printable ASCII (codes, prices,
// times) and the punctuation and signs the programs write into labels and lists as they run.
std::wstring runTimeCharacters();

// How many of `characters` `font` draws as the missing glyph (a box). `dc` is any device
// context; its font is left as it was.
std::size_t missingGlyphs(HDC dc, HFONT font, std::wstring_view characters);
// The same for the font that `face` gives at the GB2312 character set.
std::size_t missingGlyphs(HDC dc, const std::wstring& face, std::wstring_view characters);

// The faces tried after the named one, in order, without repeats: the usual Chinese faces,
// then the installed faces with a GB2312 character set (vertical "@" faces left out).
std::vector<std::wstring> fallbackFaces(HDC dc);

// The face to create fonts with in place of `named`, for a window that shows `characters`.
std::wstring coveringFace(const std::wstring& named, std::wstring_view characters);

}  // namespace kestrum::win32
