#include "platform/files/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "common/platform/temporary_file_name.h"
#include "common/read_in_pieces.h"

namespace kestrum {
namespace {

// Closes a descriptor when it goes.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// The file a write lands in: a symbolic link is followed, so that the link stays a link.
std::string writeTarget(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_symlink(path, error)) {
        const std::filesystem::path resolved = std::filesystem::canonical(path, error);
        if (!error)
            return resolved.string();
    }
    return path;
}

// A fresh file in the target's folder, opened for writing; -1 when none can be made. Its
// name does not grow with the target's, so a target whose name is near the longest a
// folder allows still gets one.
int createTemporaryBeside(const std::string& target, std::string& temporaryPath) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name =
            temporaryFileName(static_cast<std::uint32_t>(getpid()), counter.fetch_add(1));
        temporaryPath = (folder / name).string();
        const int fd = open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

void syncFolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);  // the rename is durable once the folder is; a failure here changes nothing
    close(fd);
}

// The bytes go to a new file beside the target, reach the disk, and only then take the
// target's name: a failure at any step (a full disk, a lost device) leaves the old file whole.
bool replaceFileAtomically(const std::string& path, const std::string& bytes) {
    const std::string target = writeTarget(path);
    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists) {
        if (!S_ISREG(existing.st_mode))
            return false;
        // A file the user may not change (read-only, or locked down) stays as it is, even
        // though its folder would let a new file take its place.
        const int probe = open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (probe < 0)
            return false;
        close(probe);
    }
    std::string temporary;
    const int fd = createTemporaryBeside(target, temporary);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, bytes);
    if (ok && exists)
        ok = fchmod(fd, existing.st_mode & 07777) == 0;
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    syncFolderOf(target);
    return true;
}

}  // namespace

Utf8Path PosixFileSystem::programFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return program.parent_path().string();
}

Utf8Path PosixFileSystem::currentDirectory() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error)
        return {};
    return current.string();
}

bool PosixFileSystem::setCurrentDirectory(const Utf8Path& path) {
    std::error_code error;
    std::filesystem::current_path(path, error);
    return !error;
}

bool PosixFileSystem::fileExists(const Utf8Path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

FileBytes PosixFileSystem::readRegularFile(const Utf8Path& path, std::uint64_t maxBytes,
                                           const Cancellation* cancellation) {
    // Looked at before the file is opened, since opening some devices already does something
    // (a tape rewinds, a watchdog starts); a link is followed to what it names.
    struct stat named {};
    if (stat(path.c_str(), &named) != 0)
        return refusedFile(FileBytes::Refusal::Unreadable);
    if (!S_ISREG(named.st_mode))
        return refusedFile(FileBytes::Refusal::NotRegularFile);
    // Without O_NONBLOCK, opening a pipe waits for a writer: the path may have become one
    // since it was looked at. What was opened is looked at again.
    const Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        return refusedFile(FileBytes::Refusal::Unreadable);
    struct stat opened {};
    if (fstat(file.get(), &opened) != 0)
        return refusedFile(FileBytes::Refusal::Unreadable);
    if (!S_ISREG(opened.st_mode))
        return refusedFile(FileBytes::Refusal::NotRegularFile);
    return readInPieces(static_cast<std::uint64_t>(opened.st_size), maxBytes, cancellation,
                        [&file](char* buffer, std::size_t count) -> std::optional<std::size_t> {
                            for (;;) {
                                const ssize_t got = read(file.get(), buffer, count);
                                if (got >= 0)
                                    return static_cast<std::size_t>(got);
                                if (errno != EINTR)
                                    return std::nullopt;
                            }
                        });
}

bool PosixFileSystem::writeFile(const Utf8Path& path, const std::string& bytes) {
    return replaceFileAtomically(path, bytes);
}

}  // namespace kestrum
