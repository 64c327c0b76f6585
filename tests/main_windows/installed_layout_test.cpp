// Both main windows under an installed layout: settings in the user's configuration folder,
// the help file in the shared data folder, the dialogs' start folders, and nothing written
// beside the program.
#include <gtest/gtest.h>

#include "common/about/about_window_ids.h"
#include "support/program_harness.h"
#include "support/settings_text.h"

namespace kestrum {
namespace {

// Folder given to the file system as the program's own; installed mode must neither read settings
// from it nor write under /usr.
const Utf8Path kProgramFolder = "/usr/bin";
const Utf8Path kHome = "/home/李";
const Utf8Path kConfigFolder = "/home/李/.config/kestrum";
const Utf8Path kDataFolder = "/usr/share/kestrum";

// The layout main() uses when installed: settings in the config folder, help from the data folder,
// the export dialog starting at home and the open dialog at the data folder.
InstallLayout installed() {
    InstallLayout layout;
    layout.installed = true;
    layout.settingsFolder = kConfigFolder;
    layout.dataFolder = kDataFolder;
    layout.exportStartFolder = kHome;
    layout.openStartFolder = kDataFolder;
    return layout;
}

// Runs `check` on each program's window with the layout set the way main() sets it.
template <class Check>
void forBothPrograms(const InstallLayout& layout, Check check) {
    // Generic lambda that takes a typed null pointer only to name the program type for
    // Running<Program>; the pointer is never dereferenced.
    auto run = [&](const ProgramUnderTest& program, auto* type) {
        using Program = std::remove_pointer_t<decltype(type)>;
        SCOPED_TRACE(program.name);
        ScriptedServices services;
        MemoryFileSystem files(kProgramFolder);
        Running<Program> running(services, files);
        // The layout is set after construction but before any form event, so the created handler
        // already reads settings with it.
        running.program().layout = layout;
        check(program, running, services, files);
    };
    run(tenDayProgram(), static_cast<tenday::TenDayProgram*>(nullptr));
    run(dailyProgram(), static_cast<daily::DailyProgram*>(nullptr));
}

// Prefix test via rfind at position 0. Appending "/" keeps a sibling such as /usrx from matching
// /usr.
bool anythingWrittenUnder(const MemoryFileSystem& files, const Utf8Path& folder) {
    for (const auto& [path, bytes] : files.files)
        if (path.rfind(folder + "/", 0) == 0)
            return true;
    return false;
}

TEST(InstalledLayout, SettingsAreReadAndWrittenInTheConfigFolderOnly) {
    forBothPrograms(installed(), [](const ProgramUnderTest& program, RunningProgram& running,
                                    ScriptedServices&, MemoryFileSystem& files) {
        const Utf8Path besideProgram = kProgramFolder + "/" + program.settingsFile;
        const Utf8Path inConfig = kConfigFolder + "/" + program.settingsFile;
        // A file left beside the program is neither read nor written in installed mode.
        files.files[besideProgram] = settingsText("5");
        files.files[inConfig] = settingsText("2");

        // Reads skin 2 from the config copy, not the 5 beside the program. The skin press then
        // changes it, and the destroying event saves 1 to the config file alone.
        running.form().fireCreated();
        EXPECT_EQ(running.skin().skinNumber(), 2);
        running.form().press(program.ids.skinLabel);
        running.form().fireDestroying();

        EXPECT_EQ(files.files[inConfig], settingsText("1"));
        EXPECT_EQ(files.files[besideProgram], settingsText("5"));
    });
}

TEST(InstalledLayout, NoSettingsFolderMeansSkinOneAndNothingWritten) {
    InstallLayout layout = installed();
    // With the settings folder cleared, the file beside the program is still ignored. The skin
    // stays 1, and writeCount stays at zero even after a change and a close.
    layout.settingsFolder.clear();
    forBothPrograms(layout, [](const ProgramUnderTest& program, RunningProgram& running,
                               ScriptedServices&, MemoryFileSystem& files) {
        files.files[kProgramFolder + "/" + program.settingsFile] = settingsText("2");

        running.form().fireCreated();
        EXPECT_EQ(running.skin().skinNumber(), 1);
        running.form().press(program.ids.skinLabel);
        running.form().fireDestroying();

        EXPECT_EQ(files.writeCount, 0);
    });
}

TEST(InstalledLayout, ExportStartsInTheHomeFolderAndHelpComesFromTheDataFolder) {
    forBothPrograms(installed(), [](const ProgramUnderTest& program, RunningProgram& running,
                                    ScriptedServices& services, MemoryFileSystem& files) {
        Control& list = running.form().control(program.ids.resultList);
        // A single row is enough for the export dialog to open.
        list.setCell(list.appendRow(), 0, "600000");

        running.form().press(program.ids.exportLabel);
        ASSERT_EQ(services.dialogRequests.size(), 1u);
        EXPECT_EQ(services.dialogRequests[0].initialDirectory, kHome);

        // The about window presses its help link while open, and the document opened must come
        // from the data folder.
        services.whileModalOpen = [](Form& about) { about.press(about_window::ids::helpLink); };
        running.form().press(program.ids.aboutLabel);
        ASSERT_FALSE(services.openedDocuments.empty());
        EXPECT_EQ(services.openedDocuments.back(), kDataFolder + "/Dovralin 说明.CHM");
        EXPECT_FALSE(anythingWrittenUnder(files, "/usr"));
    });
}

TEST(InstalledLayout, DailyOpenDialogStartsInTheExamplesThenWhereTheLastTableWas) {
    // expectedStarts lists the initial directory of each of the three open dialogs, in order.
    struct Case {
        const char* name;
        InstallLayout layout;
        std::vector<Utf8Path> expectedStarts;  // of three opens: picked, cancelled, picked
    };
    const Case cases[] = {
        {"installed", installed(), {kDataFolder, "/home/李/下载", "/home/李/下载"}},
        {"portable",
         portableLayout("/opt/kestrum"),
         {"/opt/kestrum", "/opt/kestrum", "/opt/kestrum"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServices services;
        MemoryFileSystem files(c.layout.installed ? kProgramFolder : "/opt/kestrum");
        const Utf8Path table = "/home/李/下载/资金流向.txt";
        files.files[table] = "head\r\nrow";
        // Three answers: the table picked, an empty answer that cancels, then the table again.
        // Installed mode starts in the data folder, then in the picked table's folder, and the
        // cancel keeps it. Portable mode always starts in the program folder.
        services.dialogAnswers = {table, "", table};
        Running<daily::DailyProgram> running(services, files);
        running.program().layout = c.layout;

        // Each import label opens one dialog, using the answers in order.
        for (std::string_view label : {daily::ids::fundFlowImport, daily::ids::periodStatsImport,
                                       daily::ids::profitForecastImport})
            running.form().press(label);

        ASSERT_EQ(services.dialogRequests.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(services.dialogRequests[i].initialDirectory, c.expectedStarts[i]) << i;
    }
}

}  // namespace
}  // namespace kestrum
