/*
 * Checks that removeStaleTemporaryFiles deletes temporary-file names whose process id belongs to
 * no running process, and leaves everything else in the folder alone. What must stay includes
 * files of this process and of its parent, files in subfolders, and other files. A symbolic link
 * and a folder that carry a temporary name must stay too. It also has to return quietly for a
 * missing folder and for an empty path.
 */
#include "platform/files/stale_temporary_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/platform/temporary_file_name.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;

// The id of a process that has ended (a child, waited for).
std::uint32_t endedProcessId() {
    // The child is waited for, so its id names a process that has ended and been reaped.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return static_cast<std::uint32_t>(child);
}

TEST(StaleTemporaryFiles, OnlyFilesOfEndedProcessesAreRemoved) {
    char pattern[] = "/tmp/kestrum_stale_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path folder = fs::path(pattern) / "程序 😀";
    fs::create_directories(folder / "sub");
    const auto make = [](const fs::path& path) { std::ofstream(path) << "half a file"; };

    const std::uint32_t ended = endedProcessId();
    const fs::path stale = folder / temporaryFileName(ended, 0);
    // Id 0 is never a user process, so this file counts as stale.
    const fs::path staleZero = folder / temporaryFileName(0, 3);
    const fs::path mine = folder / temporaryFileName(static_cast<std::uint32_t>(getpid()), 1);
    // The parent process is still running while the test runs.
    const fs::path parents = folder / temporaryFileName(static_cast<std::uint32_t>(getppid()), 2);
    const fs::path inSubfolder = folder / "sub" / temporaryFileName(ended, 4);
    const fs::path settings = folder / "Kestrum.ini";
    const fs::path outside = fs::path(pattern) / "outside.txt";
    const fs::path link = folder / temporaryFileName(ended, 5);
    const fs::path folderNamedLikeOne = folder / temporaryFileName(ended, 6);
    for (const fs::path& path : {stale, staleZero, mine, parents, inSubfolder, settings, outside})
        make(path);
    // The link carries a stale name but points outside the folder; both the link and its target
    // must survive.
    fs::create_symlink(outside, link);
    fs::create_directory(folderNamedLikeOne);

    removeStaleTemporaryFiles(folder.string());

    EXPECT_FALSE(fs::exists(stale)) << "its process has ended";
    EXPECT_FALSE(fs::exists(staleZero)) << "no process has id 0";
    EXPECT_TRUE(fs::exists(mine)) << "this process may be writing it";
    EXPECT_TRUE(fs::exists(parents)) << "a running process may be writing it";
    EXPECT_TRUE(fs::exists(inSubfolder)) << "only the folder itself is cleared";
    EXPECT_TRUE(fs::exists(settings));
    EXPECT_TRUE(fs::is_symlink(link)) << "a link is no file of ours";
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::is_directory(folderNamedLikeOne));

    // Neither call may throw or crash; there is nothing else to check.
    removeStaleTemporaryFiles((fs::path(pattern) / "missing").string());
    removeStaleTemporaryFiles("");
    fs::remove_all(pattern);
}

}  // namespace
}  // namespace kestrum
