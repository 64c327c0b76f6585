// Both programs with the keyboard alone, through their real window definitions: the keys do
// what a click on their control does (nothing when the control takes no click), every control
// that acts can be reached with Tab, and the about window opens with F1 and closes with Esc.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/about/about_window_ids.h"
#include "common/charset.h"
#include "common/form/control_description.h"
#include "common/form/keyboard_focus.h"
#include "common/gbk_text.h"
#include "support/example_tables.h"
#include "support/program_harness.h"
#include "support/ranked_stocks.h"

namespace kestrum {
namespace {

// The controls a user must reach: whatever acts on a click, the radio buttons, the lists and
// the edit box. A label that only stands as a radio button's caption is reached through it.
std::vector<std::string> actingControls(const Form& form) {
    std::set<std::string> captions;
    for (const Control& control : form.controls())
        captions.insert(control.definition().labelledBy);
    std::vector<std::string> acting;
    for (const Control& control : form.controls()) {
        const ControlDefinition& d = control.definition();
        const bool acts = d.onLeftPressed || d.onLeftReleased || d.onRightPressed ||
                          !d.linkTarget.empty() || control.kind() == ControlKind::RadioButton ||
                          control.kind() == ControlKind::ListView ||
                          control.kind() == ControlKind::EditBox;
        if (acts && !captions.count(control.name()))
            acting.push_back(control.name());
    }
    return acting;
}

// The positions twenty presses of Tab pass through, from none.
std::vector<std::string> twentyTabs(const Form& form) {
    std::vector<std::string> visited;
    std::string focus;
    for (int press = 0; press < 20; ++press) {
        focus = nextFocus(form, focus, false);
        visited.push_back(focus);
    }
    return visited;
}

TEST(Keyboard, TabReachesEveryControlThatActsAndActingLabelsAreButtons) {
    for (const ProgramUnderTest& program : bothPrograms()) {
        SCOPED_TRACE(program.name);
        ScriptedServices services;
        MemoryFileSystem files;
        auto running = program.start(services, files);
        Form& form = running->form();
        form.fireCreated();
        for (const std::string& name : actingControls(form)) {
            EXPECT_TRUE(takesFocus(form, name)) << name;
            if (form.control(name).kind() == ControlKind::Label) {
                EXPECT_EQ(accessibleRole(form.control(name).definition()), AccessibleRole::Button)
                    << name;
            }
        }
        const std::vector<std::string> visited = twentyTabs(form);
        EXPECT_GE(std::set<std::string>(visited.begin(), visited.end()).size(), 10u);
        // In reading order: the bottom row ends the round.
        const std::vector<std::string> positions = focusPositions(form);
        EXPECT_EQ(positions.back(), program.ids.aboutLabel);
        EXPECT_EQ(positions[positions.size() - 2], program.ids.skinLabel);
        // The keys show in the tooltips of their controls.
        EXPECT_EQ(shownToolTip(form, form.control(program.ids.computeLabel)), gbk("计算 (F9)"));
        EXPECT_EQ(shownToolTip(form, form.control(program.ids.exportLabel)), gbk("导出 (Ctrl+S)"));
        EXPECT_EQ(shownToolTip(form, form.control(program.ids.aboutLabel)), gbk("关于 (F1)"));
    }
}

TEST(Keyboard, F1OpensTheAboutWindowWhereTabGoesThroughTheLinksAndEscClosesIt) {
    for (const ProgramUnderTest& program : bothPrograms()) {
        SCOPED_TRACE(program.name);
        ScriptedServices services;
        MemoryFileSystem files;
        auto running = program.start(services, files);
        Form& form = running->form();
        form.fireCreated();
        std::vector<std::string> aboutStops;
        bool closedByEsc = false;
        services.whileModalOpen = [&](Form& about) {
            aboutStops = focusPositions(about);
            EXPECT_TRUE(about.pressKey(Key::Escape));
            closedByEsc = about.closeRequested();
        };
        EXPECT_TRUE(form.pressKey(Key::F1));
        EXPECT_EQ(services.modalTitles, std::vector<std::string>{gbk("关于")});
        namespace about = about_window::ids;
        EXPECT_EQ(aboutStops, (std::vector<std::string>{
                                  std::string(about::donationLink), std::string(about::blogLink),
                                  std::string(about::updatesLink), std::string(about::helpLink)}));
        EXPECT_TRUE(closedByEsc);
        EXPECT_FALSE(form.closeRequested()) << "Esc does not close the main window";
    }
}

// kestrum_xun with a ranking in place; the choices made by keys or by clicks, then "计算" and
// "导出" by F9 and Ctrl+S or by clicks.
struct TenDayRun {
    ScriptedServices services;
    MemoryFileSystem files;
    tenday::TenDayProgram program{services, files};
    Form form{tenday::mainWindow(program), services};

    TenDayRun() {
        addSixRankedStocks(program);
        services.dialogAnswers = {"/data/export"};
    }
    std::string exported() { return files.files["/data/export"]; }
};

TEST(Keyboard, TenDayF9AndCtrlSDoWhatTheClicksDo) {
    namespace ids = tenday::ids;
    TenDayRun byMouse;
    byMouse.form.press(ids::batchSecondLabel);
    byMouse.form.press(ids::rangeAboveTwentyLabel);
    byMouse.form.press(ids::computeLabel);  // "计算" acts on its release
    byMouse.form.release(ids::computeLabel);
    byMouse.form.press(ids::exportLabel);
    byMouse.form.release(ids::exportLabel);

    TenDayRun byKeys;
    // What the arrow keys do in the groups: the next button of the group is pressed.
    byKeys.form.press(nextRadio(byKeys.form, ids::batchFirst, false));
    byKeys.form.press(nextRadio(byKeys.form, ids::rangeBelowZero, true));
    EXPECT_TRUE(byKeys.form.pressKey(Key::F9));
    EXPECT_TRUE(byKeys.form.pressKey(Key::CtrlS));

    EXPECT_EQ(codesIn(byKeys.form, ids::resultList),
              (std::vector<std::string>{"600002", "600003", "600005"}));
    EXPECT_EQ(codesIn(byKeys.form, ids::resultList), codesIn(byMouse.form, ids::resultList));
    EXPECT_FALSE(byKeys.exported().empty());
    EXPECT_EQ(byKeys.exported(), byMouse.exported());
}

class DailyKeys : public ::testing::Test {
  protected:
    DailyKeys() {
        files.files[kFlow] = readExampleTable("资金流向.txt");
        files.files[kPeriod] = readExampleTable("阶段统计.txt");
        files.files[kForecast] = readExampleTable("盈利预测.txt");
        form.fireCreated();
    }
    ~DailyKeys() override { services.pumpUiWork(); }

    bool idle() { return form.control(daily::ids::computeLabel).isEnabled(); }

    static constexpr const char* kFlow = "/data/flow.txt";
    static constexpr const char* kPeriod = "/data/period.txt";
    static constexpr const char* kForecast = "/data/forecast.txt";

    ScriptedServices services;
    MemoryFileSystem files;
    daily::DailyProgram program{services, files};
    Form form{daily::mainWindow(program), services};
};

TEST_F(DailyKeys, CtrlOOpensAllThreeTablesF9ComputesAndCtrlSExportsTheList) {
    namespace ids = daily::ids;
    services.severalFilesAnswers = {{kPeriod, kForecast, kFlow}};
    ASSERT_TRUE(form.pressKey(Key::CtrlO));
    ASSERT_EQ(services.dialogRequests.size(), 1u);
    EXPECT_TRUE(services.dialogRequests[0].multiSelect);
    EXPECT_EQ(program.fundFlowText, files.files[kFlow]);
    EXPECT_EQ(program.periodStatsText, files.files[kPeriod]);
    EXPECT_EQ(program.profitForecastText, files.files[kForecast]);

    form.press(ids::rangeAboveTwentyLabel);
    ASSERT_TRUE(form.pressKey(Key::F9));
    ASSERT_TRUE(services.pumpUiWorkUntil([this] { return idle(); }));
    const std::vector<ListRow> rows = form.control(ids::resultList).rows();
    ASSERT_FALSE(rows.empty());

    services.dialogAnswers = {"/data/export"};
    ASSERT_TRUE(form.pressKey(Key::CtrlS));
    std::string expected;
    for (const ListRow& row : rows)
        expected += row[0] + "\t" + row[1] + "\r\n";
    expected.resize(expected.size() - 2);
    EXPECT_EQ(files.files["/data/export"], expected);

    // A cancelled dialog changes nothing.
    const std::size_t requests = services.dialogRequests.size();
    services.severalFilesAnswers = {{}};
    form.pressKey(Key::CtrlO);
    EXPECT_EQ(services.dialogRequests.size(), requests + 1);
    EXPECT_EQ(program.fundFlowText, files.files[kFlow]);
}

TEST_F(DailyKeys, CtrlVPutsTheClipboardsTableWhereItsHeadingSays) {
    namespace ids = daily::ids;
    // The clipboard holds LF line ends; the table is stored with CR LF, as from its file.
    services.clipboard = replaceAll(files.files[kPeriod], "\r\n", "\n");
    ASSERT_TRUE(form.pressKey(Key::CtrlV));
    EXPECT_TRUE(program.periodStatsText == files.files[kPeriod]);
    EXPECT_TRUE(program.fundFlowText.empty());
    EXPECT_TRUE(program.profitForecastText.empty());
    EXPECT_TRUE(form.control(ids::tableTextBox).text() == files.files[kPeriod]);

    // A text that is no table is refused and replaces nothing; the status line says so.
    services.clipboard = gbk("明天记得看盘\r\n买 600000 一手\r\n");
    form.pressKey(Key::CtrlV);
    EXPECT_TRUE(program.periodStatsText == files.files[kPeriod]);
    EXPECT_NE(gbkToUtf8(form.control(ids::importStatus).caption()).find("剪贴板"),
              std::string::npos);
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(DailyKeys, F9WhileTheWorkerComputesIsIgnoredLikeAClick) {
    namespace ids = daily::ids;
    services.severalFilesAnswers = {{kFlow, kPeriod, kForecast}};
    form.pressKey(Key::CtrlO);
    // Counts the computations started: each empties the list first.
    struct Starts : FormObserver {
        void controlChanged(const Control& control, ControlChange change, int, int) override {
            if (control.name() == ids::resultList && change == ControlChange::RowsCleared)
                ++count;
        }
        void windowBackgroundChanged() override {}
        int count = 0;
    } starts;
    form.setObserver(&starts);
    form.pressKey(Key::F9);
    ASSERT_FALSE(idle());
    form.pressKey(Key::F9);
    form.click(ids::computeLabel);
    ASSERT_TRUE(services.pumpUiWorkUntil([this] { return idle(); }));
    EXPECT_EQ(starts.count, 1);
    EXPECT_TRUE(services.messages.empty());
    form.setObserver(nullptr);
}

}  // namespace
}  // namespace kestrum
