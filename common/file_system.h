// The files and folders the programs touch: the program's own folder, the current directory
// and whole-file reading and writing. Every path here is UTF-8 (common/path_text.h); the
// bytes inside the files are whatever the caller gives, GBK for the programs' own files.
// platform/files holds the POSIX implementation; tests/support an in-memory one.
#pragma once

#include <optional>
#include <string>

#include "common/path_text.h"

namespace kestrum {

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // Folder of the running program file, without a trailing separator.
    virtual Utf8Path programFolder() = 0;

    // Empty when it cannot be obtained.
    virtual Utf8Path currentDirectory() = 0;
    virtual bool setCurrentDirectory(const Utf8Path& path) = 0;

    virtual bool fileExists(const Utf8Path& path) = 0;
    // Whole file; nothing when it is missing or cannot be read.
    virtual std::optional<std::string> readFile(const Utf8Path& path) = 0;
    // Replaces the file's content with the bytes, or creates it: the bytes go to a new file
    // beside it, reach the disk, and then take its name. False when any step fails; the old
    // file is then whole and unchanged (or still absent) and nothing else is left behind. A
    // file that may not be written (read-only) is never replaced.
    virtual bool writeFile(const Utf8Path& path, const std::string& bytes) = 0;
};

}  // namespace kestrum
