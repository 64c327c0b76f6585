// FileSystem on Windows: the program's folder from GetModuleFileNameW, the current
// directory through Get/SetCurrentDirectoryW, whole files through CreateFileW, ReadFile and
// WriteFile. A file is written beside itself under a temporary name and then moved over the
// old one (MoveFileExW), so a failed write leaves the old content as it was.
#pragma once

#include "common/file_system.h"

namespace kestrum::win32 {

class Win32FileSystem : public FileSystem {
  public:
    Utf8Path programFolder() override;
    Utf8Path currentDirectory() override;
    bool setCurrentDirectory(const Utf8Path& path) override;
    bool fileExists(const Utf8Path& path) override;
    FileBytes readRegularFile(const Utf8Path& path, std::uint64_t maxBytes,
                              const Cancellation* cancellation) override;
    bool writeFile(const Utf8Path& path, const std::string& bytes) override;
};

}  // namespace kestrum::win32
