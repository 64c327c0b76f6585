// The one place where a path of the programs meets a path of the Windows API. Paths across
// FileSystem are GBK today, so they go through code page 936 here; when they become UTF-8,
// these two functions are the ones to change.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32/wide_text.h"

namespace kestrum::win32 {

inline std::wstring widePath(std::string_view path) {
    return wideFromGbk(path);
}

// A character the programs' encoding cannot hold becomes "?", and such a path is not found.
inline std::string narrowPath(std::wstring_view path) {
    return gbkFromWide(path);
}

}  // namespace kestrum::win32
