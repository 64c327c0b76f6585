#include "platform/files/stale_temporary_files.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <system_error>

#include "common/platform/temporary_file_name.h"

namespace kestrum {
namespace {

bool processRuns(std::uint32_t processId) {
    // 0 and what does not fit a pid_t name no process (kill would take them for a group).
    if (processId == 0 || processId > static_cast<std::uint32_t>(INT_MAX))
        return false;
    const auto pid = static_cast<pid_t>(processId);
    if (pid == getpid())
        return true;
    // EPERM: it runs, as another user.
    return kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

void removeStaleTemporaryFiles(const Utf8Path& folder) {
    if (folder.empty())
        return;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::path& path = entries->path();
        const auto owner = temporaryFileOwner(path.filename().string());
        std::error_code typeError;
        if (!owner || !entries->is_regular_file(typeError) || entries->is_symlink(typeError))
            continue;
        if (!processRuns(*owner)) {
            std::error_code removeError;
            std::filesystem::remove(path, removeError);  // a folder that forbids it keeps it
        }
    }
}

}  // namespace kestrum
