/*
 * Checks win32::probeInstallLayout on a temporary folder. When the setup's mark file is present,
 * the layout counts as installed and puts settings and user data under Kestrum in the roaming and
 * local application data folders, creating both. Without the mark, in a writable folder, settings
 * and exports stay in the program folder. Both tests compare the folder's entries before and
 * after, so the probe must leave the folder unchanged.
 */
#include "platform/win32/install_probe.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/win32/wide_text.h"
#include "temporary_folder.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;

// Collects names only and does not recurse, so comparing two sets catches any file or folder the
// probe adds or leaves behind.
std::set<fs::path> namesIn(const fs::path& folder) {
    std::set<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename());
    return names;
}

std::string environmentPath(const wchar_t* name) {
    wchar_t value[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    // A result of MAX_PATH or more is the size the value would need rather than its length, so
    // such values count as unset here, as does a result of 0.
    return length > 0 && length < MAX_PATH ? win32::utf8FromWide(value) : std::string();
}

TEST(Win32InstallProbe, FolderMarkedByTheSetupKeepsSettingsInAppData) {
    TemporaryFolder folder;
    std::ofstream(folder.path() / kInstallMarkFileName) << "installed";
    const std::set<fs::path> before = namesIn(folder.path());

    const InstallLayout layout = win32::probeInstallLayout(folder.utf8Path());

    EXPECT_TRUE(layout.installed);
    const std::string roaming = environmentPath(L"APPDATA");
    const std::string local = environmentPath(L"LOCALAPPDATA");
    ASSERT_FALSE(roaming.empty());
    ASSERT_FALSE(local.empty());
    EXPECT_EQ(layout.settingsFolder, roaming + "\\Kestrum");
    EXPECT_EQ(layout.userDataFolder, local + "\\Kestrum");
    EXPECT_TRUE(fs::is_directory(win32::wideFromUtf8(layout.settingsFolder)));
    EXPECT_TRUE(fs::is_directory(win32::wideFromUtf8(layout.userDataFolder)));
    EXPECT_EQ(layout.dataFolder, folder.utf8Path());
    EXPECT_EQ(layout.openStartFolder, folder.utf8Path());
    EXPECT_FALSE(layout.exportStartFolder.empty());
    EXPECT_NE(layout.exportStartFolder, folder.utf8Path());
    EXPECT_EQ(namesIn(folder.path()), before) << "nothing is written into the program's folder";
}

TEST(Win32InstallProbe, UnmarkedWritableFolderStaysPortableAndUnchanged) {
    TemporaryFolder root;
    const fs::path folder = root.path() / L"股票 😀";
    fs::create_directories(folder);
    std::ofstream(folder / L"Kestrum.旬.ini") << "[x]";
    // A folder named like the mark is no mark.
    fs::create_directory(folder / kInstallMarkFileName);
    const std::set<fs::path> before = namesIn(folder);

    // The UTF-8 path is built by hand so that a non-ASCII, emoji-bearing name goes through the
    // probe's UTF-8 interface.
    const std::string path = root.utf8Path() + "\\股票 😀";
    const WindowsInstallFacts facts = win32::probeInstallFacts(path);
    EXPECT_TRUE(facts.programFolderWritable);
    EXPECT_FALSE(facts.installMarkPresent);
    const InstallLayout layout = win32::probeInstallLayout(path);

    EXPECT_FALSE(layout.installed);
    EXPECT_EQ(layout.settingsFolder, path);
    EXPECT_EQ(layout.exportStartFolder, path);
    EXPECT_EQ(namesIn(folder), before) << "the writability probe leaves nothing behind";
}

}  // namespace
}  // namespace kestrum
