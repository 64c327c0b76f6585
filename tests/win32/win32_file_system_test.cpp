/*
 * Tests of the Windows file-system adapter. Each test gets a fresh scratch folder, and the fixture
 * saves the working directory before the test and restores it afterwards. Paths go in as UTF-8
 * strings. The results are checked against what std::filesystem sees through wide paths, so names
 * that no single legacy code page can hold prove the conversion in both directions. Writes replace
 * whole files and reads return the whole content or nothing. readRegularFile adds a refusal reason
 * and the file's size beside the bytes.
 */
#include "platform/win32/win32_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/win32/wide_text.h"
#include "temporary_folder.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;

// Reads the file back through a wide path without the adapter, so a wrong on-disk name shows up as
// a mismatch; a file that cannot be opened yields an empty string.
std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class Win32FileSystemTest : public ::testing::Test {
  protected:
    // The current directory is process-wide and one test changes it; TearDown runs before the
    // fixture's members are destroyed, so the directory is moved out of folder_ before folder_ is
    // removed.
    void SetUp() override { previous_ = fs::current_path(); }
    void TearDown() override { fs::current_path(previous_); }

    // Declared first, so it is destroyed last, after TearDown has already restored the working
    // directory.
    TemporaryFolder folder_;
    fs::path previous_;
    win32::Win32FileSystem files_;

    std::optional<std::string> readWhole(const std::string& path) {
        // The limit of 1 << 30 bytes (1 GiB) is far above anything these tests write, so the cap
        // never decides a result here.
        return files_.readFile(path, std::uint64_t{1} << 30);
    }
};

TEST_F(Win32FileSystemTest, ProgramFolderIsTheFolderOfTheRunningProgram) {
    wchar_t self[MAX_PATH];
    // A return of 0 means the call failed; the ASSERT stops the test before an unset buffer is
    // compared.
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    EXPECT_EQ(files_.programFolder(), win32::utf8FromWide(fs::path(self).parent_path().wstring()));
    EXPECT_NE(files_.programFolder().back(), '\\');
}

TEST_F(Win32FileSystemTest, CurrentDirectoryFollowsTheUtf8Path) {
    // Names GBK cannot hold are reached too.
    const fs::path chinese = folder_.path() / L"数据 😀 ไทย";
    fs::create_directory(chinese);
    // The narrow literal has to be encoded as UTF-8 for this path and the wide one above to name
    // the same folder.
    const std::string utf8Path = folder_.utf8Path() + "\\数据 😀 ไทย";
    ASSERT_TRUE(files_.setCurrentDirectory(utf8Path));
    EXPECT_EQ(fs::current_path(), chinese);
    EXPECT_EQ(files_.currentDirectory(), utf8Path);
    // A failed change leaves the current directory where it was, as the next line checks.
    EXPECT_FALSE(files_.setCurrentDirectory(folder_.utf8Path() + "\\missing"));
    EXPECT_EQ(files_.currentDirectory(), utf8Path);
}

TEST_F(Win32FileSystemTest, WritesAndReadsWholeFilesUnderChineseNames) {
    const std::string path = folder_.utf8Path() + "\\Kestrum.旬.ini";
    const fs::path widePath = folder_.path() / L"Kestrum.旬.ini";
    // The string is 11 bytes, with an embedded NUL and CR LF, so the length must be given;
    // constructing from the bare literal would stop at the NUL.
    const std::string bytes("\xC9\xE8\xD6\xC3\r\n\0tail", 11);
    ASSERT_TRUE(files_.writeFile(path, bytes));
    EXPECT_EQ(bytesOf(widePath), bytes) << "the file has its Chinese name on disk";
    EXPECT_EQ(readWhole(path), bytes);

    // The shorter second write would leave the old tail behind if the file were overwritten in
    // place rather than replaced.
    ASSERT_TRUE(files_.writeFile(path, "short"));
    EXPECT_EQ(readWhole(path), "short") << "an existing file is replaced";
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 1)
        << "no temporary file is left beside it";

    EXPECT_TRUE(files_.fileExists(path));
    EXPECT_FALSE(files_.fileExists(path + ".missing"));
    EXPECT_EQ(readWhole(path + ".missing"), std::nullopt);
    // A missing parent folder and a path that is a folder both make writeFile return false.
    EXPECT_FALSE(files_.writeFile(folder_.utf8Path() + "\\no\\such.txt", "x"));
    EXPECT_FALSE(files_.writeFile(folder_.utf8Path(), "x")) << "a folder is not a file";
}

TEST_F(Win32FileSystemTest, ReadOnlyFileKeepsItsContent) {
    const fs::path widePath = folder_.path() / L"只读.txt";
    std::ofstream(widePath, std::ios::binary) << "old";
    ASSERT_TRUE(SetFileAttributesW(widePath.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string path = folder_.utf8Path() + "\\只读.txt";
    // The read-only attribute must make the write fail and leave "old" on disk.
    EXPECT_FALSE(files_.writeFile(path, "new"));
    EXPECT_EQ(bytesOf(widePath), "old");
    // Clears the attribute so that removing the scratch folder afterwards is not blocked by it.
    SetFileAttributesW(widePath.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Win32FileSystemTest, LargeFileRoundTrips) {
    // The length is 3 * 65536 + 17 = 196625 bytes. It crosses several 65536-byte boundaries and
    // ends in a partial block, and the i * 7 pattern makes misplaced or repeated blocks visible.
    std::string bytes(3 * 65536 + 17, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    const std::string path = folder_.utf8Path() + "\\large.bin";
    ASSERT_TRUE(files_.writeFile(path, bytes));
    EXPECT_EQ(readWhole(path), bytes);
}

// A folder, a device and a pipe (with a server that never writes) are refused at once, not
// waited on; a file over the limit is refused with its size, one at the limit is read.
TEST_F(Win32FileSystemTest, ReadsOnlyRegularFilesWithinTheLimit) {
    const std::wstring pipeName =
        L"\\\\.\\pipe\\kestrum_read_test_" + std::to_wstring(GetCurrentProcessId());
    HANDLE server = CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 4096,
                                     4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    std::string pipePath;
    // Narrowing each wide character one by one only works because the pipe name is plain ASCII.
    for (const wchar_t c : pipeName)
        pipePath += static_cast<char>(c);
    const std::string folder = folder_.utf8Path();
    const std::string table = folder + "\\table.txt";
    ASSERT_TRUE(files_.writeFile(table, std::string(1000, 'x')));

    struct Case {
        const char* name;
        std::string path;
        std::uint64_t limit;
        FileBytes::Refusal refusal;
    };
    // The limit is inclusive: a 1000-byte file is TooLarge under 999 but is read under 1000.
    const Case cases[] = {
        {"folder", folder, 1 << 20, FileBytes::Refusal::NotRegularFile},
        {"device NUL", "NUL", 1 << 20, FileBytes::Refusal::NotRegularFile},
        {"missing", folder + "\\missing.txt", 1 << 20, FileBytes::Refusal::Unreadable},
        {"one byte over", table, 999, FileBytes::Refusal::TooLarge},
        {"at the limit", table, 1000, FileBytes::Refusal::None},
    };
    for (const Case& c : cases) {
        const FileBytes read = files_.readRegularFile(c.path, c.limit, nullptr);
        EXPECT_EQ(read.refusal, c.refusal) << c.name;
        EXPECT_EQ(read.bytes.has_value(), c.refusal == FileBytes::Refusal::None) << c.name;
        // The size is reported both when the file is refused as too large and when it is read.
        if (c.refusal == FileBytes::Refusal::TooLarge || c.refusal == FileBytes::Refusal::None) {
            EXPECT_EQ(read.size, 1000u) << c.name;
        }
    }
    // Wine gives a pipe's path no attributes, so the pipe may be refused as unreadable; what
    // matters is that the read does not wait for a writer.
    const FileBytes fromPipe = files_.readRegularFile(pipePath, 1 << 20, nullptr);
    EXPECT_NE(fromPipe.refusal, FileBytes::Refusal::None);
    EXPECT_FALSE(fromPipe.bytes.has_value());
    CloseHandle(server);
}

}  // namespace
}  // namespace kestrum
