/*
 * Reads an environment variable through the wide Windows API and hands it back as GBK text,
 * telling an unset variable from a set but empty one.
 */
#include "platform/win32/environment.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace kestrum::win32 {

std::optional<std::string> environmentVariable(const std::string& name) {
    const std::wstring wideName = wideFromGbk(name);
    std::wstring value(256, L'\0');
    for (;;) {
        // GetEnvironmentVariableW returns 0 for both an empty value and a missing one, so the
        // error is cleared first to tell them apart.
        SetLastError(ERROR_SUCCESS);
        const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(),
                                                     static_cast<DWORD>(value.size()));
        if (length == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND)
                return std::nullopt;
            return std::string();
        }
        // Too small: the answer is the size needed, terminator included.
        if (length >= value.size()) {
            // For a 300-character value, the first call returns 301 and the buffer grows to 301.
            // The retry returns 300, which is kept. The loop also copes with a value that grows
            // between calls.
            value.assign(length, L'\0');
            continue;
        }
        value.resize(length);
        return gbkFromWide(value);
    }
}

}  // namespace kestrum::win32
