// The one place where a path of the programs meets a path of the Windows API. Paths across
// FileSystem and the dialogs are UTF-8 (common/path_text.h), which UTF-16 holds whole.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32/wide_text.h"

namespace kestrum::win32 {

inline std::wstring widePath(std::string_view path) {
    return wideFromUtf8(path);
}

// Whole for every name; only a lone surrogate (not a valid name) becomes U+FFFD.
inline std::string narrowPath(std::wstring_view path) {
    return utf8FromWide(path);
}

}  // namespace kestrum::win32
