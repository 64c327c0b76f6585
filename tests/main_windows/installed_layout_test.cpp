// Both main windows under an installed layout: settings in the user's configuration folder,
// the help file in the shared data folder, the dialogs' start folders, and nothing written
// beside the program.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "common/about/about_window_ids.h"
#include "common/charset.h"
#include "common/form/form.h"
#include "daily/main_window.h"
#include "daily/main_window_ids.h"
#include "support/memory_file_system.h"
#include "support/scripted_services.h"
#include "tenday/main_window.h"
#include "tenday/main_window_ids.h"

namespace kestrum {
namespace {

const std::string kProgramFolder = "/usr/bin";
const std::string kConfigFolder = gbk("/home/李/.config/kestrum");
const std::string kDataFolder = "/usr/share/kestrum";
const std::string kHome = gbk("/home/李");

InstallLayout installed() {
    InstallLayout layout;
    layout.installed = true;
    layout.settingsFolder = kConfigFolder;
    layout.dataFolder = kDataFolder;
    layout.exportStartFolder = kHome;
    layout.openStartFolder = kDataFolder;
    return layout;
}

std::string settingsText(const std::string& value) {
    return "[" + gbk("设置") + "]\r\n" + gbk("颜色") + "=" + value + "\r\n";
}

// One program with its window, its layout set the way main() sets it.
struct Window {
    virtual ~Window() = default;
    virtual Form& form() = 0;
    virtual int skinNumber() = 0;
};

template <class Program>
struct WindowOf : Window {
    WindowOf(ScriptedServices& services, MemoryFileSystem& files, const InstallLayout& layout)
        : program(services, files),
          window((program.layout = layout, mainWindow(program)), services) {}
    Form& form() override { return window; }
    int skinNumber() override { return program.skin.skinNumber(); }
    Program program;
    Form window;
};

struct ProgramCase {
    const char* name;
    std::string settingsFile;
    std::string_view skinLabel;
    std::string_view exportLabel;
    std::string_view aboutLabel;
    std::string_view resultList;
    std::function<std::unique_ptr<Window>(ScriptedServices&, MemoryFileSystem&,
                                          const InstallLayout&)>
        start;
};

template <class Program>
std::unique_ptr<Window> startWith(ScriptedServices& services, MemoryFileSystem& files,
                                  const InstallLayout& layout) {
    return std::make_unique<WindowOf<Program>>(services, files, layout);
}

std::vector<ProgramCase> bothPrograms() {
    return {{"kestrum_xun", gbk("Kestrum.旬.ini"), tenday::ids::skinLabel, tenday::ids::exportLabel,
             tenday::ids::aboutLabel, tenday::ids::resultList, startWith<tenday::TenDayProgram>},
            {"kestrum_ri", gbk("Kestrum.日.ini"), daily::ids::skinLabel, daily::ids::exportLabel,
             daily::ids::aboutLabel, daily::ids::resultList, startWith<daily::DailyProgram>}};
}

bool anythingWrittenUnder(const MemoryFileSystem& files, const std::string& folder) {
    for (const auto& [path, bytes] : files.files)
        if (path.rfind(folder + "/", 0) == 0)
            return true;
    return false;
}

TEST(InstalledLayout, SettingsAreReadAndWrittenInTheConfigFolderOnly) {
    for (const ProgramCase& program : bothPrograms()) {
        SCOPED_TRACE(program.name);
        ScriptedServices services;
        MemoryFileSystem files(kProgramFolder);
        const std::string configPath = kConfigFolder + "/" + program.settingsFile;
        // A stale file beside the program must not be read in installed mode.
        files.files[kProgramFolder + "/" + program.settingsFile] = settingsText("5");
        files.files[configPath] = settingsText("2");
        auto window = program.start(services, files, installed());

        window->form().fireCreated();
        EXPECT_EQ(window->skinNumber(), 2);
        window->form().press(program.skinLabel);
        window->form().fireDestroying();

        EXPECT_EQ(files.files[configPath], settingsText("1"));
        EXPECT_EQ(files.files[kProgramFolder + "/" + program.settingsFile], settingsText("5"));
    }
}

TEST(InstalledLayout, NoSettingsFolderMeansSkinOneAndNothingWritten) {
    for (const ProgramCase& program : bothPrograms()) {
        SCOPED_TRACE(program.name);
        ScriptedServices services;
        MemoryFileSystem files(kProgramFolder);
        files.files[kProgramFolder + "/" + program.settingsFile] = settingsText("2");
        InstallLayout layout = installed();
        layout.settingsFolder.clear();
        auto window = program.start(services, files, layout);

        window->form().fireCreated();
        EXPECT_EQ(window->skinNumber(), 1);
        window->form().press(program.skinLabel);
        window->form().fireDestroying();

        EXPECT_EQ(files.writeCount, 0);
    }
}

TEST(InstalledLayout, ExportStartsInTheHomeFolderAndHelpComesFromTheDataFolder) {
    for (const ProgramCase& program : bothPrograms()) {
        SCOPED_TRACE(program.name);
        ScriptedServices services;
        MemoryFileSystem files(kProgramFolder);
        auto window = program.start(services, files, installed());
        Control& list = window->form().control(program.resultList);
        list.setCell(list.appendRow(), 0, "600000");

        window->form().press(program.exportLabel);
        ASSERT_EQ(services.dialogRequests.size(), 1u);
        EXPECT_EQ(services.dialogRequests[0].initialDirectory, kHome);

        services.whileModalOpen = [](Form& about) { about.press(about_window::ids::helpLink); };
        window->form().press(program.aboutLabel);
        ASSERT_FALSE(services.openedDocuments.empty());
        EXPECT_EQ(services.openedDocuments.back(), kDataFolder + "/" + gbk("Dovralin 说明.CHM"));
        EXPECT_FALSE(anythingWrittenUnder(files, "/usr"));
    }
}

TEST(InstalledLayout, DailyOpenDialogStartsInTheExamplesThenWhereTheLastTableWas) {
    struct Case {
        const char* name;
        InstallLayout layout;
        std::vector<std::string> expectedStarts;  // of three opens: one picked, one cancelled
    };
    const Case cases[] = {
        {"installed", installed(), {kDataFolder, gbk("/home/李/下载"), gbk("/home/李/下载")}},
        {"portable",
         portableLayout("/opt/kestrum"),
         {"/opt/kestrum", "/opt/kestrum", "/opt/kestrum"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServices services;
        MemoryFileSystem files(c.layout.installed ? kProgramFolder : "/opt/kestrum");
        const std::string table = gbk("/home/李/下载/资金流向.txt");
        files.files[table] = "head\r\nrow";
        services.dialogAnswers = {table, "", table};
        daily::DailyProgram program(services, files);
        program.layout = c.layout;
        Form form(daily::mainWindow(program), services);

        for (std::string_view label : {daily::ids::fundFlowImport, daily::ids::periodStatsImport,
                                       daily::ids::profitForecastImport})
            form.press(label);

        ASSERT_EQ(services.dialogRequests.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(services.dialogRequests[i].initialDirectory, c.expectedStarts[i]) << i;
        EXPECT_EQ(program.fundFlowText, "head\r\nrow");
    }
}

}  // namespace
}  // namespace kestrum
