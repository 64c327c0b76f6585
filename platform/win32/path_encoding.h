// The one place where a path of the programs meets a path of the Windows API. Paths across
// FileSystem are UTF-8 texts, so any name Windows allows can be reached.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32/wide_text.h"

namespace kestrum::win32 {

inline std::wstring widePath(std::string_view path) {
    return wideFromUtf8(path);
}

inline std::string narrowPath(std::wstring_view path) {
    return utf8FromWide(path);
}

}  // namespace kestrum::win32
