// common/charset.h on Windows: code page 936 and UTF-8 meet in UTF-16.
#include "common/charset.h"

#include "platform/win32/wide_text.h"

namespace kestrum {

std::string gbkToUtf8(std::string_view gbkText) {
    return win32::utf8FromWide(win32::wideFromGbk(gbkText));
}

std::string utf8ToGbk(std::string_view utf8Text) {
    return win32::gbkFromWide(win32::wideFromUtf8(utf8Text));
}

}  // namespace kestrum
