#include "common/platform/install_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kestrum {
namespace {

TEST(InstallLayout, ChoosesEachFolderFromTheFacts) {
    struct Case {
        const char* name;
        InstallFacts facts;
        InstallLayout expected;
    };
    const std::nullopt_t unset = std::nullopt;
    const Utf8Path build = "/home/li/股票/build/tenday";
    const Case cases[] = {
        {"build folder: portable whatever the environment",
         {build, true, false, "/home/li/.cfg", "/home/li"},
         {false, build, build, build, build}},
        {"installed in /usr/bin, no XDG_CONFIG_HOME",
         {"/usr/bin", false, true, unset, "/home/li"},
         {true, "/home/li/.config/kestrum", "/usr/share/kestrum", "/home/li",
          "/usr/share/kestrum"}},
        {"installed, XDG_CONFIG_HOME wins over HOME",
         {"/usr/bin", false, true, "/home/li/.cfg", "/home/li"},
         {true, "/home/li/.cfg/kestrum", "/usr/share/kestrum", "/home/li", "/usr/share/kestrum"}},
        {"installed and run by the superuser: data beside decides, not writability",
         {"/usr/bin", true, true, unset, "/root"},
         {true, "/root/.config/kestrum", "/usr/share/kestrum", "/root", "/usr/share/kestrum"}},
        {"other prefix",
         {"/opt/kestrum/bin", false, true, unset, "/home/li"},
         {true, "/home/li/.config/kestrum", "/opt/kestrum/share/kestrum", "/home/li",
          "/opt/kestrum/share/kestrum"}},
        {"read-only copy without installed data keeps its data beside it",
         {"/media/cd", false, false, unset, "/home/li"},
         {true, "/home/li/.config/kestrum", "/media/cd", "/home/li", "/media/cd"}},
        {"empty XDG_CONFIG_HOME is ignored",
         {"/usr/bin", false, true, "", "/home/li"},
         {true, "/home/li/.config/kestrum", "/usr/share/kestrum", "/home/li",
          "/usr/share/kestrum"}},
        {"relative XDG_CONFIG_HOME is ignored",
         {"/usr/bin", false, true, "cfg", "/home/li"},
         {true, "/home/li/.config/kestrum", "/usr/share/kestrum", "/home/li",
          "/usr/share/kestrum"}},
        {"trailing separators are dropped",
         {"/usr/bin/", false, true, "/home/li/.cfg/", "/home/li/"},
         {true, "/home/li/.cfg/kestrum", "/usr/share/kestrum", "/home/li", "/usr/share/kestrum"}},
        {"home is the root folder",
         {"/usr/bin", false, true, unset, "/"},
         {true, "/.config/kestrum", "/usr/share/kestrum", "/", "/usr/share/kestrum"}},
        {"no HOME and no XDG_CONFIG_HOME: nowhere to keep settings",
         {"/usr/bin", false, true, unset, unset},
         {true, "", "/usr/share/kestrum", "", "/usr/share/kestrum"}},
        {"relative HOME counts as none",
         {"/usr/bin", false, true, unset, "li"},
         {true, "", "/usr/share/kestrum", "", "/usr/share/kestrum"}},
        {"Chinese home and config folder",
         {"/usr/bin", false, true, "/家/李/配置", "/家/李"},
         {true, "/家/李/配置/kestrum", "/usr/share/kestrum", "/家/李", "/usr/share/kestrum"}},
    };
    for (const Case& c : cases) {
        const InstallLayout layout = installLayout(c.facts);
        EXPECT_EQ(layout.installed, c.expected.installed) << c.name;
        EXPECT_EQ(layout.settingsFolder, c.expected.settingsFolder) << c.name;
        EXPECT_EQ(layout.dataFolder, c.expected.dataFolder) << c.name;
        EXPECT_EQ(layout.exportStartFolder, c.expected.exportStartFolder) << c.name;
        EXPECT_EQ(layout.openStartFolder, c.expected.openStartFolder) << c.name;
    }
}

TEST(InstallLayout, RecordsGoBesideTheSettingsOrToTheUsersDataFolder) {
    const std::nullopt_t unset = std::nullopt;
    const struct {
        const char* name;
        InstallFacts facts;
        Utf8Path expected;
    } cases[] = {
        {"portable: beside the program",
         {"/home/li/股票", true, false, unset, "/home/li", "/d"},
         "/home/li/股票"},
        {"installed: XDG_DATA_HOME",
         {"/usr/bin", false, true, unset, "/home/li", "/home/li/数据/"},
         "/home/li/数据/kestrum"},
        {"installed: without XDG_DATA_HOME under HOME",
         {"/usr/bin", false, true, unset, "/home/li"},
         "/home/li/.local/share/kestrum"},
        {"installed: a relative XDG_DATA_HOME counts as none",
         {"/usr/bin", false, true, unset, "/home/li", "data"},
         "/home/li/.local/share/kestrum"},
        {"installed: neither", {"/usr/bin", false, true, unset, unset, unset}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(installLayout(c.facts).userDataFolder, c.expected) << c.name;
}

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
