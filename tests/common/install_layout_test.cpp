/*
 * Tests how the six folders of an InstallLayout are chosen from facts about where the program lies
 * and what the environment gives, once for Unix-style facts and once for Windows facts, plus the
 * mapping from a programs folder to its shared data folder. A program folder that is writable and
 * has neither installed data beside it nor an install mark runs portable, with every folder equal
 * to it. Otherwise settings go under the config or roaming folder, export starts at home or
 * Documents, and user data goes under the data home or local AppData. An empty or relative input
 * counts as absent, and the folders built from it come out empty.
 */
#include "common/platform/install_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kestrum {
namespace {

// Compares field by field, so a failure reports which folder differs together with the case name.
void expectLayout(const InstallLayout& layout, const InstallLayout& expected, const char* name) {
    EXPECT_EQ(layout.installed, expected.installed) << name;
    EXPECT_EQ(layout.settingsFolder, expected.settingsFolder) << name;
    EXPECT_EQ(layout.dataFolder, expected.dataFolder) << name;
    EXPECT_EQ(layout.exportStartFolder, expected.exportStartFolder) << name;
    EXPECT_EQ(layout.openStartFolder, expected.openStartFolder) << name;
    EXPECT_EQ(layout.userDataFolder, expected.userDataFolder) << name;
}

// Worked: with no XDG variables, settings fall back to HOME + "/.config/kestrum" and user data to
// HOME + "/.local/share/kestrum", while data and open come from the share folder beside /usr/bin.
// The third fact, share/kestrum being present, decides installed even when the folder is writable,
// as for the superuser. A read-only folder without it is installed but keeps data and open at the
// program folder. A root HOME gives "/.config/kestrum" with no doubled separator, and no usable
// HOME leaves settings, export and user data empty.
TEST(InstallLayout, ChoosesEachFolderFromTheFacts) {
    struct Case {
        const char* name;
        InstallFacts
            facts;  // folder, writable, share/kestrum, XDG_CONFIG_HOME, HOME, XDG_DATA_HOME
        InstallLayout expected;  // installed, settings, data, export, open, user data
    };
    // Gives the cases a short way to leave an optional fact unset, which the tests keep apart from
    // an empty string.
    const std::nullopt_t unset = std::nullopt;
    // Non-ASCII path components check that UTF-8 paths come through byte for byte.
    const Utf8Path build = "/home/li/股票/build/tenday";
    const Utf8Path share = "/usr/share/kestrum";
    const Utf8Path userData = "/home/li/.local/share/kestrum";
    const Case cases[] = {
        {"build folder: portable whatever the environment",
         {build, true, false, "/home/li/.cfg", "/home/li", "/home/li/.data"},
         {false, build, build, build, build, build}},
        {"installed in /usr/bin, no XDG variables",
         {"/usr/bin", false, true, unset, "/home/li", unset},
         {true, "/home/li/.config/kestrum", share, "/home/li", share, userData}},
        {"installed, the XDG variables win over HOME",
         {"/usr/bin", false, true, "/home/li/.cfg", "/home/li", "/home/li/.data"},
         {true, "/home/li/.cfg/kestrum", share, "/home/li", share, "/home/li/.data/kestrum"}},
        {"installed and run by the superuser: data beside decides, not writability",
         {"/usr/bin", true, true, unset, "/root", unset},
         {true, "/root/.config/kestrum", share, "/root", share, "/root/.local/share/kestrum"}},
        {"other prefix",
         {"/opt/kestrum/bin", false, true, unset, "/home/li", unset},
         {true, "/home/li/.config/kestrum", "/opt/kestrum/share/kestrum", "/home/li",
          "/opt/kestrum/share/kestrum", userData}},
        {"read-only copy without installed data keeps its data beside it",
         {"/media/cd", false, false, unset, "/home/li", unset},
         {true, "/home/li/.config/kestrum", "/media/cd", "/home/li", "/media/cd", userData}},
        {"empty XDG variables are ignored",
         {"/usr/bin", false, true, "", "/home/li", ""},
         {true, "/home/li/.config/kestrum", share, "/home/li", share, userData}},
        {"relative XDG variables are ignored",
         {"/usr/bin", false, true, "cfg", "/home/li", "data"},
         {true, "/home/li/.config/kestrum", share, "/home/li", share, userData}},
        {"trailing separators are dropped",
         {"/usr/bin/", false, true, "/home/li/.cfg/", "/home/li/", "/home/li/.data//"},
         {true, "/home/li/.cfg/kestrum", share, "/home/li", share, "/home/li/.data/kestrum"}},
        {"home is the root folder",
         {"/usr/bin", false, true, unset, "/", unset},
         {true, "/.config/kestrum", share, "/", share, "/.local/share/kestrum"}},
        {"no HOME and no XDG variables: nowhere to keep settings or data",
         {"/usr/bin", false, true, unset, unset, unset},
         {true, "", share, "", share, ""}},
        {"relative HOME counts as none",
         {"/usr/bin", false, true, unset, "li", unset},
         {true, "", share, "", share, ""}},
        {"Chinese home and config folder",
         {"/usr/bin", false, true, "/家/李/配置", "/家/李", unset},
         {true, "/家/李/配置/kestrum", share, "/家/李", share, "/家/李/.local/share/kestrum"}},
    };
    for (const Case& c : cases)
        expectLayout(installLayout(c.facts), c.expected, c.name);
}

// The install mark takes the place of the share/kestrum check: writable and unmarked means
// portable, while marked means installed whatever the writability. Settings are roaming +
// "\Kestrum", user data local + "\Kestrum", and export starts at Documents. Trailing backslashes
// are dropped except at a drive root, where "D:\" keeps its separator, and a network-share path
// keeps its leading double backslash.
TEST(InstallLayout, WindowsChoosesEachFolderFromTheFacts) {
    struct Case {
        const char* name;
        WindowsInstallFacts facts;  // folder, writable, marked, roaming, local AppData, documents
        InstallLayout expected;     // installed, settings, data, export, open, user data
    };
    const Utf8Path roaming = "C:\\Users\\李\\AppData\\Roaming";
    const Utf8Path local = "C:\\Users\\李\\AppData\\Local";
    const Utf8Path documents = "C:\\Users\\李\\Documents";
    const Utf8Path settings = roaming + "\\Kestrum";
    const Utf8Path userData = local + "\\Kestrum";
    const Utf8Path programFiles = "C:\\Program Files\\Kestrum";
    const Utf8Path perUser = local + "\\Programs\\Kestrum";
    // A space, Chinese characters and an emoji in one path cover UTF-8 text that needs more than
    // one byte per character.
    const Utf8Path unzipped = "D:\\股票 😀\\Kestrum-1.0.0";
    const Case cases[] = {
        {"unzipped into a writable folder: portable",
         {unzipped, true, false, roaming, local, documents},
         {false, unzipped, unzipped, unzipped, unzipped, unzipped}},
        {"installed for all users: marked, not writable",
         {programFiles, false, true, roaming, local, documents},
         {true, settings, programFiles, documents, programFiles, userData}},
        {"installed and run as administrator: the mark decides, not writability",
         {programFiles, true, true, roaming, local, documents},
         {true, settings, programFiles, documents, programFiles, userData}},
        {"installed for one user under the local AppData",
         {perUser, true, true, roaming, local, documents},
         {true, settings, perUser, documents, perUser, userData}},
        {"unmarked folder that cannot be written (a CD, a locked-down folder)",
         {"E:\\Kestrum", false, false, roaming, local, documents},
         {true, settings, "E:\\Kestrum", documents, "E:\\Kestrum", userData}},
        {"known folders unknown: nowhere to keep settings",
         {programFiles, false, true, "", "", ""},
         {true, "", programFiles, "", programFiles, ""}},
        {"relative known folders count as unknown",
         {programFiles, false, true, "AppData", "Local", "Documents"},
         {true, "", programFiles, "", programFiles, ""}},
        {"trailing separators are dropped",
         {programFiles, false, true, roaming + "\\", local + "\\\\", documents + "\\"},
         {true, settings, programFiles, documents, programFiles, userData}},
        {"documents at the root of a drive keep the drive's separator",
         {programFiles, false, true, roaming, local, "D:\\"},
         {true, settings, programFiles, "D:\\", programFiles, userData}},
        {"roaming profile on a network share",
         {programFiles, false, true, "\\\\server\\profiles\\li", local, documents},
         {true, "\\\\server\\profiles\\li\\Kestrum", programFiles, documents, programFiles,
          userData}},
    };
    for (const Case& c : cases)
        expectLayout(windowsInstallLayout(c.facts), c.expected, c.name);
}

// The last folder is replaced by share/kestrum after any trailing separator is dropped:
// "/usr/local/bin/" gives "/usr/local/share/kestrum", and "/bin" gives "/share/kestrum".
TEST(InstallLayout, SharedDataLiesBesideTheProgramsFolder) {
    struct Case {
        const char* name;
        std::string programFolder;
        std::string expected;
    };
    const Case cases[] = {
        {"usr", "/usr/bin", "/usr/share/kestrum"},
        {"trailing separator", "/usr/local/bin/", "/usr/local/share/kestrum"},
        {"top-level folder", "/bin", "/share/kestrum"},
        {"Chinese folder names", "/程序/目录/bin", "/程序/目录/share/kestrum"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sharedDataFolder(c.programFolder), c.expected) << c.name;
}

}  // namespace
}  // namespace kestrum
