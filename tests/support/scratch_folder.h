// A fresh folder under the system's temporary folder for one test, removed with everything in
// it when the test is done. Works on both builds; its path is given as the UTF-8 path the
// programs use.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace kestrum::testing {

inline std::string utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

inline std::filesystem::path pathOfUtf8(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

class ScratchFolder {
  public:
    ScratchFolder() {
        std::random_device random;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        do {
            path_ = base / ("kestrum_test_" + std::to_string(random()));
        } while (!std::filesystem::create_directory(path_));
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string utf8Path() const { return utf8Of(path_); }
    // A path inside, given as UTF-8 ("旬/Kestrum.旬.db").
    std::string utf8PathOf(const std::string& relative) const {
        return utf8Of((path_ / pathOfUtf8(relative)).make_preferred());
    }

  private:
    std::filesystem::path path_;
};

}  // namespace kestrum::testing
