/*
 * Checks win32::removeStaleTemporaryFiles, which is given a folder and must delete only the
 * temporaryFileName files of processes that have ended. Three suspended copies of this test
 * program supply real process IDs: one left running, one ended but still held by an open handle,
 * and one ended with its handle closed. The files of the running copy and of this process must
 * survive. So must a file in a subfolder, an unrelated settings file and a folder named like a
 * temporary file.
 */
#include "platform/win32/stale_temporary_files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "common/platform/temporary_file_name.h"
#include "temporary_folder.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;

// A copy of this test program that never gets to run: suspended until it is ended.
class ChildProcess {
  public:
    // Starts this executable suspended and without a window, and nothing resumes it, so it runs
    // nothing until ended. The thread handle is closed at once, so only the process handle is
    // kept.
    ChildProcess() {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --gtest_list_tests";
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        if (CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE,
                           CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                           &info_)) {
            CloseHandle(info_.hThread);
            info_.hThread = nullptr;
        }
    }
    ~ChildProcess() {
        end();
        closeHandle();
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return info_.hProcess != nullptr; }
    std::uint32_t id() const { return info_.dwProcessId; }
    void end() {
        // Only a process still running, for which a zero wait times out, is terminated and then
        // waited on until it has ended.
        if (info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(info_.hProcess, 0);
            WaitForSingleObject(info_.hProcess, INFINITE);
        }
    }
    // Drops this test's hold on the process object.
    void closeHandle() {
        if (info_.hProcess)
            CloseHandle(info_.hProcess);
        info_.hProcess = nullptr;
    }

  private:
    PROCESS_INFORMATION info_ = {};
};

TEST(Win32StaleTemporaryFiles, OnlyFilesOfEndedProcessesAreRemoved) {
    TemporaryFolder root;
    const fs::path folder = root.path() / L"程序 😀";
    fs::create_directories(folder / L"sub");
    const auto make = [](const fs::path& path) { std::ofstream(path) << "half a file"; };

    ChildProcess running, endedButHeld, endedAndGone;
    ASSERT_TRUE(running.started() && endedButHeld.started() && endedAndGone.started());
    endedButHeld.end();  // its process object lives on while this test holds it
    endedAndGone.end();
    // With the handle closed, nothing here holds the ended process any more.
    endedAndGone.closeHandle();

    const fs::path ofRunning = folder / temporaryFileName(running.id(), 0);
    const fs::path ofHeld = folder / temporaryFileName(endedButHeld.id(), 1);
    const fs::path ofGone = folder / temporaryFileName(endedAndGone.id(), 2);
    const fs::path mine = folder / temporaryFileName(GetCurrentProcessId(), 3);
    const fs::path inSubfolder = folder / L"sub" / temporaryFileName(endedAndGone.id(), 4);
    const fs::path settings = folder / L"Kestrum.旬.ini";
    const fs::path folderNamedLikeOne = folder / temporaryFileName(endedAndGone.id(), 5);
    for (const fs::path& path : {ofRunning, ofHeld, ofGone, mine, inSubfolder, settings})
        make(path);
    fs::create_directory(folderNamedLikeOne);

    win32::removeStaleTemporaryFiles(root.utf8Path() + "\\程序 😀");

    EXPECT_TRUE(fs::exists(ofRunning)) << "a running process may be writing it";
    EXPECT_FALSE(fs::exists(ofHeld)) << "its process has ended";
    EXPECT_FALSE(fs::exists(ofGone)) << "its process is gone";
    EXPECT_TRUE(fs::exists(mine)) << "this process may be writing it";
    EXPECT_TRUE(fs::exists(inSubfolder)) << "only the folder itself is cleared";
    EXPECT_TRUE(fs::exists(settings));
    EXPECT_TRUE(fs::is_directory(folderNamedLikeOne));

    // A missing folder and an empty path have no expectations; the calls only need to return.
    win32::removeStaleTemporaryFiles(root.utf8Path() + "\\missing");
    win32::removeStaleTemporaryFiles("");
}

}  // namespace
}  // namespace kestrum
