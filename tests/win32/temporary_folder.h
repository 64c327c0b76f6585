// A fresh folder under the system's temporary folder for one test, removed afterwards with
// everything in it. Its path is given wide and as the UTF-8 path the programs use.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/win32/wide_text.h"

namespace kestrum::testing {

class TemporaryFolder {
  public:
    TemporaryFolder() {
        wchar_t base[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, base);
        static int counter = 0;
        path_ =
            std::filesystem::path(base) / (L"kestrum_" + std::to_wstring(GetCurrentProcessId()) +
                                           L"_" + std::to_wstring(++counter));
        std::filesystem::create_directories(path_);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string utf8Path() const { return win32::utf8FromWide(path_.wstring()); }

  private:
    std::filesystem::path path_;
};

}  // namespace kestrum::testing
