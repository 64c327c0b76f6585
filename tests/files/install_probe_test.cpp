/*
 * Tests how the install probe classifies a program folder, using a fresh temporary root per test
 * with a home folder inside it. probeInstallLayout is expected to treat a bin folder whose prefix
 * holds share/kestrum as installed. In that case it puts settings and user data under the home
 * folder and creates both. A writable folder without that data stays portable, and nothing is
 * created in home. probeInstallFacts is checked on a read-only folder from a child process, with a
 * writable control folder probed in the same child.
 */
#include "platform/files/install_probe.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/without_file_privileges.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;

class InstallProbeTest : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable array,
        // not a string literal.
        char pattern[] = "/tmp/kestrum_probe_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        home_ = root_ / "家";
        fs::create_directories(home_);
    }
    void TearDown() override {
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root_);
    }
    // The Utf8Path is taken from the native narrow string, so the non-ASCII folder names reach the
    // probe byte for byte.
    static Utf8Path pathOf(const fs::path& path) { return path.string(); }

    fs::path root_;
    fs::path home_;
};

TEST_F(InstallProbeTest, InstalledTreeKeepsSettingsInANewConfigFolder) {
    const fs::path bin = root_ / "前缀" / "bin";
    fs::create_directories(bin);
    fs::create_directories(root_ / "前缀" / "share" / "kestrum");

    const InstallLayout layout = probeInstallLayout(pathOf(bin), std::nullopt, pathOf(home_));

    EXPECT_TRUE(layout.installed);
    EXPECT_EQ(layout.settingsFolder, pathOf(home_ / ".config" / "kestrum"));
    EXPECT_TRUE(fs::is_directory(home_ / ".config" / "kestrum"));
    EXPECT_EQ(layout.userDataFolder, pathOf(home_ / ".local" / "share" / "kestrum"));
    EXPECT_TRUE(fs::is_directory(home_ / ".local" / "share" / "kestrum"));
    EXPECT_EQ(layout.dataFolder, pathOf(root_ / "前缀" / "share" / "kestrum"));
}

TEST_F(InstallProbeTest, WritableFolderWithoutInstalledDataStaysPortable) {
    const fs::path build = root_ / "build" / "tenday";
    fs::create_directories(build);

    const InstallLayout layout = probeInstallLayout(pathOf(build), std::nullopt, pathOf(home_));

    EXPECT_FALSE(layout.installed);
    EXPECT_EQ(layout.settingsFolder, pathOf(build));
    EXPECT_FALSE(fs::exists(home_ / ".config"));
    EXPECT_FALSE(fs::exists(home_ / ".local"));
}

TEST_F(InstallProbeTest, ReadOnlyFolderIsSeenAsNotWritable) {
    const fs::path copy = root_ / "copy";
    fs::create_directories(copy);
    // Owner read and execute only: the folder can be listed and entered, but nothing can be
    // created in it.
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_exec);

    // As a user meets the folder; the writable one beside it shows the probe can say yes.
    const std::string seen = inChildWithoutFilePrivileges([&] {
        const InstallFacts facts = probeInstallFacts(pathOf(copy), std::nullopt, pathOf(home_));
        const InstallFacts control = probeInstallFacts(pathOf(home_), std::nullopt, pathOf(home_));
        return std::string(facts.programFolderWritable ? "writable" : "read-only") +
               (facts.sharedDataPresent ? ", shared data" : ", no shared data") + "; beside it " +
               (control.programFolderWritable ? "writable" : "read-only");
    });
    // Write permission comes back before TearDown removes the tree.
    fs::permissions(copy, fs::perms::owner_all);

    EXPECT_EQ(seen, "read-only, no shared data; beside it writable");
}

}  // namespace
}  // namespace kestrum
