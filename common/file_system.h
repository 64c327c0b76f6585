// The files and folders the programs touch: the program's own folder, the current directory
// and whole-file reading and writing. Every path here is UTF-8 (common/path_text.h); the
// bytes inside the files are whatever the caller gives, GBK for the programs' own files.
// platform/files holds the POSIX implementation, platform/win32 the Windows one and
// tests/support an in-memory one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/path_text.h"

namespace kestrum {

class Cancellation;

// What reading a whole file gave: its bytes, or why there are none.
struct FileBytes {
    enum class Refusal {
        None,
        Unreadable,      // missing, not allowed, or a read failed
        NotRegularFile,  // a folder, a pipe, a socket or a device, or a link to one
        TooLarge,        // more bytes than the reader allows
        Cancelled,       // the reader gave up when asked to
    };
    std::optional<std::string> bytes;
    Refusal refusal = Refusal::None;
    std::uint64_t size = 0;  // the file's size, when it is known (TooLarge: what it had)
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // Folder of the running program file, without a trailing separator.
    virtual Utf8Path programFolder() = 0;

    // Empty when it cannot be obtained.
    virtual Utf8Path currentDirectory() = 0;
    virtual bool setCurrentDirectory(const Utf8Path& path) = 0;

    virtual bool fileExists(const Utf8Path& path) = 0;

    // The whole of a regular file of at most `maxBytes` bytes. Only a regular file is read: a
    // pipe, a device or a folder is refused without waiting for it (a pipe without a writer
    // never holds the caller), a larger file without reading it. The file is read in pieces;
    // a given cancellation is looked at between them.
    virtual FileBytes readRegularFile(const Utf8Path& path, std::uint64_t maxBytes,
                                      const Cancellation* cancellation) = 0;
    // Its bytes only: nothing when it was refused.
    std::optional<std::string> readFile(const Utf8Path& path, std::uint64_t maxBytes) {
        return readRegularFile(path, maxBytes, nullptr).bytes;
    }

    // Replaces the file's content with the bytes, or creates it: the bytes go to a new file
    // beside it, reach the disk, and then take its name. False when any step fails; the old
    // file is then whole and unchanged (or still absent) and nothing else is left behind. A
    // file that may not be written (read-only) is never replaced.
    virtual bool writeFile(const Utf8Path& path, const std::string& bytes) = 0;
};

}  // namespace kestrum
