// The programs' message box: a text, an OK button and a caption, modal to the window that asks
// (which is disabled until the box closes) and placed over it, as a message box with an owner
// is. MessageBoxW draws in the system's message font, which may have no Chinese glyphs (an
// English Windows without font links for it, Wine without a Chinese locale): this box draws in
// a face that has every glyph of its texts (font_choice.h), at the owner's DPI. Enter, Space,
// Esc and the close box close it.
#pragma once

#include <windows.h>

#include <string>

namespace kestrum::win32 {

void showMessageDialog(HWND owner, const std::wstring& text, const std::wstring& caption);

}  // namespace kestrum::win32
