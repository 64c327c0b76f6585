/*
 * Exercises PosixFileSystem against a fresh temporary folder per test. It covers the program
 * folder, the current directory, and whole-file reads and writes under non-ASCII names. It also
 * checks what happens to a replaced file when the write fails, when the target is a folder or
 * read-only, and when it is reached through a symbolic link. Cases that need a file size limit or
 * lost privileges run in child processes, so the test process keeps its own settings. SetUp
 * records the working directory because setCurrentDirectory changes it for the whole process, and
 * TearDown restores it before deleting the folder.
 */
#include "platform/files/posix_file_system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>

#include "common/charset.h"
#include "support/without_file_privileges.h"

namespace kestrum {
namespace {

class PosixFileSystemTest : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/kestrum_files_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        previous_ = std::filesystem::current_path();
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path folder_;
    std::filesystem::path previous_;
    PosixFileSystem files_;

    std::optional<std::string> readWhole(const std::string& path) {
        // A 1 GiB cap, far above any file these tests write, so the size limit never decides a
        // result here.
        return files_.readFile(path, std::uint64_t{1} << 30);
    }
};

// Lists one folder level only; the tests use it to see that no temporary or half-written file was
// left behind.
std::set<std::string> namesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST_F(PosixFileSystemTest, ProgramFolderIsTheFolderOfTheRunningProgram) {
    // On Linux this link names the running executable, so its parent is the expected program
    // folder.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(files_.programFolder(), self.parent_path().string());
}

// Folder and file names as users have them, among them names GBK cannot hold.
const char* const kUnusualNames[] = {"数据", "表情😀", "ไทย", "한국어", "混合 😀 ไทย 한국"};

TEST_F(PosixFileSystemTest, CurrentDirectoryFollowsUtf8PathsUnchanged) {
    for (const char* name : kUnusualNames) {
        const std::filesystem::path folder = folder_ / name;
        std::filesystem::create_directory(folder);
        ASSERT_TRUE(files_.setCurrentDirectory(folder.string())) << name;
        EXPECT_EQ(std::filesystem::current_path(), folder) << name;
        EXPECT_EQ(files_.currentDirectory(), folder.string()) << name;
        // A failed change to a missing folder must leave the current directory where it was, as
        // the following check confirms.
        EXPECT_FALSE(files_.setCurrentDirectory((folder_ / "missing").string())) << name;
        EXPECT_EQ(files_.currentDirectory(), folder.string()) << name;
    }
}

TEST_F(PosixFileSystemTest, FilesUnderNamesGbkCannotHoldLandUnderThoseNames) {
    for (const char* name : kUnusualNames) {
        const std::filesystem::path folder = folder_ / name;
        std::filesystem::create_directory(folder);
        const std::filesystem::path file = folder / (std::string(name) + "_2021.txt");
        ASSERT_TRUE(files_.writeFile(file.string(), "600000")) << name;
        EXPECT_TRUE(std::filesystem::exists(file)) << name;
        EXPECT_EQ(readWhole(file.string()), "600000") << name;
        EXPECT_TRUE(files_.fileExists(file.string())) << name;
        EXPECT_EQ(namesIn(folder).size(), 1u) << name << ": no other file, no \"?\" in a name";
    }
}

TEST_F(PosixFileSystemTest, WritesAndReadsWholeFiles) {
    const std::string path = (folder_ / "Kestrum.旬.ini").string();
    // The length is given explicitly because the bytes hold a NUL: 4 non-ASCII bytes, CR LF, the
    // NUL and "tail" make 11.
    const std::string bytes("\xC9\xE8\xD6\xC3\r\n\0tail", 11);
    ASSERT_TRUE(files_.writeFile(path, bytes));
    EXPECT_TRUE(std::filesystem::exists(folder_ / "Kestrum.旬.ini"));
    EXPECT_EQ(readWhole(path), bytes);

    ASSERT_TRUE(files_.writeFile(path, "short"));
    EXPECT_EQ(readWhole(path), "short") << "an existing file is emptied first";

    EXPECT_TRUE(files_.fileExists(path));
    EXPECT_FALSE(files_.fileExists(path + ".missing"));
    EXPECT_EQ(readWhole(path + ".missing"), std::nullopt);
    EXPECT_FALSE(files_.writeFile((folder_ / "no" / "such.txt").string(), "x"));
    EXPECT_FALSE(files_.writeFile(folder_.string(), "x")) << "a folder is not a file";

    // 251 characters plus ".txt" make a 255-byte name, written and read back whole.
    const std::filesystem::path longest = folder_ / (std::string(251, 'n') + ".txt");  // 255
    ASSERT_TRUE(files_.writeFile(longest.string(), "x")) << "the file beside it fits too";
    EXPECT_EQ(readWhole(longest.string()), "x");
}

// Writes the bytes in a child process that may grow no file beyond `limit` bytes, the way a
// nearly full disk stops a write half-way; the child's writeFile result is its exit code.
bool writeWithFileSizeLimit(const std::string& path, const std::string& bytes, rlim_t limit) {
    // Child exit codes: 0 means written, 1 means writeFile refused, 2 means the limit could not be
    // set.
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of killing the process
        // Soft and hard limits are both set, so the child cannot raise the soft one again.
        const rlimit small{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &small) != 0)
            _exit(2);
        PosixFileSystem files;
        _exit(files.writeFile(path, bytes) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A crash or exit code 2 fails the test here rather than passing as a refused write.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << "status " << status;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(PosixFileSystemTest, WriteStoppedHalfWayKeepsTheOldFileWhole) {
    const std::string path = (folder_ / "export.txt").string();
    std::string old;
    for (int line = 0; line < 300; ++line)
        old += "600000\t" + utf8ToGbk("浦发银行") + "\r\n";
    ASSERT_TRUE(files_.writeFile(path, old));

    // The new content is twice the old size while the limit equals the old size, so the write has
    // to stop part-way.
    EXPECT_FALSE(writeWithFileSizeLimit(path, std::string(old.size() * 2, 'n'), old.size()));
    EXPECT_EQ(readWhole(path), old);
    EXPECT_EQ(namesIn(folder_), std::set<std::string>{"export.txt"})
        << "the unfinished file is removed";

    const std::string fresh = (folder_ / "fresh.txt").string();
    // A new 4096-byte file under a 1024-byte limit: failing must leave no file at that name and no
    // other stray file.
    EXPECT_FALSE(writeWithFileSizeLimit(fresh, std::string(4096, 'n'), 1024));
    EXPECT_FALSE(std::filesystem::exists(fresh)) << "a new file does not appear half-written";
    EXPECT_EQ(namesIn(folder_), std::set<std::string>{"export.txt"});

    // Four bytes fit under the limit, so with the limit still set the same path is replaced
    // normally.
    EXPECT_TRUE(writeWithFileSizeLimit(path, "fits", old.size()));
    EXPECT_EQ(readWhole(path), "fits");
}

TEST_F(PosixFileSystemTest, FailedWritesLeaveTheTargetAndNoStrayFiles) {
    // A folder where the file should be is never replaced, full or empty.
    const std::filesystem::path occupied = folder_ / "occupied";
    std::filesystem::create_directories(occupied / "inside");
    EXPECT_FALSE(files_.writeFile(occupied.string(), "x"));
    EXPECT_TRUE(std::filesystem::is_directory(occupied / "inside"));
    EXPECT_EQ(namesIn(folder_), std::set<std::string>{"occupied"});

    const std::filesystem::path empty = folder_ / "empty";
    std::filesystem::create_directory(empty);
    EXPECT_FALSE(files_.writeFile(empty.string(), "x")) << "an empty folder is not a file either";
    EXPECT_TRUE(std::filesystem::is_directory(empty));

    const std::filesystem::path locked = folder_ / "locked.ini";
    ASSERT_TRUE(files_.writeFile(locked.string(), "kept"));
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
    // The write runs in a child without file privileges, so the read-only mode applies to it as it
    // would for an ordinary user.
    const std::string written = inChildWithoutFilePrivileges(
        [&] { return files_.writeFile(locked.string(), "new") ? "written" : "refused"; });
    EXPECT_EQ(written, "refused") << "a read-only file stays";
    EXPECT_EQ(readWhole(locked.string()), "kept");
    // Only occupied, empty and locked.ini remain: no failed write left a temporary file.
    EXPECT_EQ(namesIn(folder_).size(), 3u);
}

TEST_F(PosixFileSystemTest, ReplacedFileKeepsItsPermissionsAndLinks) {
    const std::filesystem::path real = folder_ / "real.ini";
    const std::filesystem::path link = folder_ / "link.ini";
    ASSERT_TRUE(files_.writeFile(real.string(), "old"));
    // A non-default mode, which the replaced file must keep.
    chmod(real.c_str(), 0640);
    std::filesystem::create_symlink(real, link);

    // Written through the link: the content must land in real.ini while link.ini stays a link.
    ASSERT_TRUE(files_.writeFile(link.string(), "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link still points to the file";
    EXPECT_EQ(readWhole(real.string()), "new");
    struct stat info {};
    ASSERT_EQ(stat(real.c_str(), &info), 0);
    // Masking with 07777 compares the permission, setuid, setgid and sticky bits, leaving the file
    // type out.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(namesIn(folder_), (std::set<std::string>{"link.ini", "real.ini"}));
}

}  // namespace
}  // namespace kestrum
