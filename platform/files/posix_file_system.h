// FileSystem on Linux: the program's folder from /proc/self/exe, the current directory from
// std::filesystem, files through POSIX calls. Paths are UTF-8, the system's own
// file names, and pass through unchanged.
#pragma once

#include "common/file_system.h"

namespace kestrum {

class PosixFileSystem : public FileSystem {
  public:
    Utf8Path programFolder() override;
    Utf8Path currentDirectory() override;
    bool setCurrentDirectory(const Utf8Path& path) override;
    bool fileExists(const Utf8Path& path) override;
    FileBytes readRegularFile(const Utf8Path& path, std::uint64_t maxBytes,
                              const Cancellation* cancellation) override;
    bool writeFile(const Utf8Path& path, const std::string& bytes) override;
};

}  // namespace kestrum
