// The daily main window's handlers, driven through the real window definition with scripted
// services: imports, "计算" and its worker, the result list and its headings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "common/charset.h"
#include "common/form/form.h"
#include "common/gbk_text.h"
#include "daily/main_window.h"
#include "daily/main_window_ids.h"
#include "support/memory_file_system.h"
#include "support/scripted_services.h"

namespace kestrum {
namespace {

namespace ids = daily::ids;

using Texts = std::vector<std::string>;

// The message expected when "计算" is pressed before all three tables are imported; the refusal test
// checks it word for word.
const std::string kMissingImports =
    gbk("先依次选择左侧三个按钮加入东方财富PC版内导出的数据\r\n具体看右下方 关于 里的的帮助文件");

// One stock's values across the three tables. An empty twentyDay leaves the stock out of the
// period table, which the screening then treats as a change of 0.
struct Stock {
    std::string code;
    std::string inflow;  // with unit, GBK
    std::string twentyDay;
    std::string reports;
};

// A heading line, then one row per stock with the name "名"+code, price 10 and change -1.5%; the
// row test expects these back as "10" and "-1.5", the percent sign dropped.
std::string fundFlowTable(const std::vector<Stock>& stocks) {
    std::string text = gbk("序号 代码 名称 最新 涨幅% 主力净流入\r\n");
    for (const Stock& s : stocks)
        text += "1 " + s.code + " " + gbk("名") + s.code + " 10 -1.5% " + s.inflow + "\r\n";
    return text;
}

// Stocks with no twenty-day value get no row, and each value written gains a "%" suffix.
std::string periodTable(const std::vector<Stock>& stocks) {
    std::string text = gbk("序号 代码 名称 a b c d e f 二十日涨跌幅\r\n");
    for (const Stock& s : stocks) {
        if (!s.twentyDay.empty())
            text += "1 " + s.code + " n 0 0 0 0 0 0 " + s.twentyDay + "%\r\n";
    }
    return text;
}

std::string forecastTable(const std::vector<Stock>& stocks) {
    std::string text = gbk("序号 代码 名称 a b c d 研报数\r\n");
    for (const Stock& s : stocks)
        text += "1 " + s.code + " n 0 0 0 0 " + s.reports + "\r\n";
    return text;
}

// Records every change the form reports, as "control:change".
class ChangeLog : public FormObserver {
  public:
    // Each entry is the control's name and the change's numeric value, the same text entry()
    // builds, so tests compare whole sequences.
    void controlChanged(const Control& control, ControlChange change, int, int) override {
        if (change == ControlChange::CellText || change == ControlChange::RowAppended)
            return;  // a fill row by row shows as its clearing
        entries.push_back(control.name() + ":" + std::to_string(static_cast<int>(change)));
    }
    void windowBackgroundChanged() override {}
    Texts entries;
};

// Builds the expected text in the very format ChangeLog records.
std::string entry(std::string_view name, ControlChange change) {
    return std::string(name) + ":" + std::to_string(static_cast<int>(change));
}

// Scripted services that also count the calls from other threads waiting for this one.
class CountingServices : public ScriptedServices {
  public:
    // Counts a hand-over only when it comes from a thread other than the one that built these
    // services. The closing test polls this count to know the worker has reached its hand-over
    // before it closes the window.
    void runOnUiThread(const std::function<void()>& work) override {
        if (std::this_thread::get_id() != uiThread)
            ++waitingHandOvers;
        ScriptedServices::runOnUiThread(work);
    }
    // Captured at construction; the fixture is built on the test thread, which is the one that
    // pumps user-interface work.
    const std::thread::id uiThread = std::this_thread::get_id();
    std::atomic<int> waitingHandOvers{0};
};

// Members are built in declaration order: services and files first, then the program from both,
// then the form from the program. The constructor points the services at the file system before
// firing the window's creation.
class DailyWindow : public ::testing::Test {
  protected:
    DailyWindow() {
        services.files = &files;
        form.fireCreated();
    }

    // Runs before any member is destroyed, so the form, program, file system and services all
    // still exist while that work runs.
    ~DailyWindow() override {
        // A worker left waiting for the user-interface thread ends before the services go.
        services.pumpUiWork();
    }

    Control& control(std::string_view name) { return form.control(name); }
    // The compute label's enabled state is the busy flag: disabled from the click until the
    // worker's result has been handed back.
    bool idle() { return control(ids::computeLabel).isEnabled(); }

    // Pastes fund flow, period and forecast tables in that order, so the forecast text is the last
    // one shown in the edit box.
    void importAll(const std::vector<Stock>& stocks) {
        paste(ids::fundFlowImport, fundFlowTable(stocks));
        paste(ids::periodStatsImport, periodTable(stocks));
        paste(ids::profitForecastImport, forecastTable(stocks));
    }

    // A right click on an import label takes its text from the clipboard.
    void paste(std::string_view label, const std::string& text) {
        services.clipboard = text;
        form.rightPress(label);
    }

    // Clicks "计算" and lets the worker's hand-over run.
    void compute() {
        form.press(ids::computeLabel);
        // The result reaches the window only through work handed to the user-interface thread, so
        // the label re-enables only while that work is pumped.
        ASSERT_TRUE(services.pumpUiWorkUntil([this] { return idle(); }));
    }

    // Reads one column top to bottom, in the list's current sort order.
    Texts column(int index) {
        Texts texts;
        const Control& list = control(ids::resultList);
        for (int row = 0; row < list.rowCount(); ++row)
            texts.push_back(list.cell(row, index));
        return texts;
    }

    CountingServices services;
    MemoryFileSystem files;
    daily::DailyProgram program{services, files};
    Form form{daily::mainWindow(program), services};
};

// Only two tables are imported here, so the click is refused with a message and the label never
// leaves idle.
TEST_F(DailyWindow, RefusesToComputeWithoutAllThreeTables) {
    paste(ids::fundFlowImport, fundFlowTable({{"600000", gbk("1亿"), "", "0"}}));
    paste(ids::periodStatsImport, periodTable({}));
    form.press(ids::computeLabel);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, kMissingImports);
    EXPECT_EQ(services.messages[0].caption, gbk("信息："));
    EXPECT_TRUE(idle());
    EXPECT_EQ(control(ids::computeLabel).caption(), gbk("计算"));

    // All three imported, but the edit box emptied by hand.
    paste(ids::profitForecastImport, forecastTable({}));
    // All three tables are now imported, yet an empty edit box still brings a second refusal
    // message.
    control(ids::tableTextBox).setText("");
    form.press(ids::computeLabel);
    EXPECT_EQ(services.messages.size(), 2u);
    EXPECT_TRUE(idle());
}

// Clicking shows the busy state in a fixed order: disable, clear, caption. The end reverses it:
// fill, enable, caption. A second click while busy adds no entry, and B (-2) comes before A (-1).
TEST_F(DailyWindow, BusyStateAndItsEndInOrder) {
    importAll({{"A", gbk("1亿"), "-1", "0"}, {"B", gbk("2亿"), "-2", "0"}});
    ChangeLog log;
    form.setObserver(&log);
    form.press(ids::computeLabel);
    EXPECT_FALSE(idle());
    EXPECT_EQ(control(ids::computeLabel).caption(), gbk("   计算..."));
    form.press(ids::computeLabel);  // ignored while busy
    EXPECT_EQ(log.entries, (Texts{entry(ids::computeLabel, ControlChange::Enabled),
                                  entry(ids::resultList, ControlChange::RowsCleared),
                                  entry(ids::computeLabel, ControlChange::Caption)}));
    log.entries.clear();
    ASSERT_TRUE(services.pumpUiWorkUntil([this] { return idle(); }));
    EXPECT_EQ(log.entries, (Texts{entry(ids::resultList, ControlChange::RowsReplaced),
                                  entry(ids::computeLabel, ControlChange::Enabled),
                                  entry(ids::computeLabel, ControlChange::Caption)}));
    EXPECT_EQ(control(ids::computeLabel).caption(), gbk("计算"));
    EXPECT_EQ(column(0), (Texts{"B", "A"}));
    EXPECT_TRUE(services.messages.empty());
    form.setObserver(nullptr);
}

// Worked through the default-range case: HALF at 0.5亿 fails the strict floor, while JUSTOVER's
// 5100万 is 0.51亿 and passes. NEGATIVE has negative inflow, and NOPERIOD has no period row, so its
// change is 0 and it joins ZERO at most zero.
TEST_F(DailyWindow, ScreensByRangeAndInflow) {
    const std::vector<Stock> stocks = {
        {"ZERO", gbk("0.6亿"), "0", "0"},       {"TWENTY", gbk("0.6亿"), "20", "0"},
        {"ABOVE", gbk("0.6亿"), "20.01", "0"},  {"HALF", gbk("0.5亿"), "-3", "0"},
        {"JUSTOVER", gbk("5100万"), "-4", "0"}, {"NOPERIOD", gbk("3亿"), "", "0"},
        {"NEGATIVE", gbk("-2亿"), "-9", "0"},
    };
    importAll(stocks);
    struct Case {
        std::string_view rangeLabel;
        Texts codes;
    };
    const Case cases[] = {
        {ids::rangeBelowZeroLabel, {"JUSTOVER", "ZERO", "NOPERIOD"}},
        {ids::rangeZeroToTwentyLabel, {"TWENTY"}},
        {ids::rangeAboveTwentyLabel, {"ABOVE"}},
    };
    // The range label is pressed before each computation; the range in force at the click decides
    // the screen.
    for (const Case& c : cases) {
        form.press(c.rangeLabel);
        compute();
        // ZERO and NOPERIOD share the key 0: their order is the sort's, not the table's.
        EXPECT_THAT(column(0), ::testing::UnorderedElementsAreArray(c.codes)) << c.rangeLabel;
    }
}

// 000001's change of 5 lies outside the default at-most-zero range, so one row remains. The
// twenty-day change is shown as "-12.3457", six significant digits, and the inflow keeps its unit.
TEST_F(DailyWindow, RowsShowTheNumberTexts) {
    importAll({{"600000", gbk("2.34亿"), "-12.3456789", "3"}, {"000001", gbk("1亿"), "5", "0"}});
    compute();
    ASSERT_EQ(control(ids::resultList).rowCount(), 1);
    EXPECT_EQ(
        control(ids::resultList).rows()[0],
        (Texts{"600000", gbk("名") + "600000", "10", "-1.5", "2.34" + gbk("亿"), "-12.3457", "3"}));
}

// Computing sorts by twenty-day change ascending, the report and inflow headings sort by
// descending value, and repeating the twenty-day heading keeps ascending order instead of
// flipping.
TEST_F(DailyWindow, OrdersBySmallestTwentyDayChangeAndHeadingsResort) {
    importAll({{"A", gbk("1.5亿"), "-3", "3"},
               {"B", gbk("0.8亿"), "-12", "0"},
               {"C", gbk("12.25亿"), "-0.2", "7"},
               {"D", gbk("0.9亿"), "-4.1", "0"}});
    compute();
    EXPECT_EQ(column(5), (Texts{"-12", "-4.1", "-3", "-0.2"}));

    form.press(ids::reportCountSortHeading);
    EXPECT_EQ(column(6), (Texts{"7", "3", "0", "0"}));
    form.press(ids::netInflowSortHeading);
    EXPECT_EQ(column(4), (Texts{"12.25" + gbk("亿"), "1.5" + gbk("亿"), "0.9" + gbk("亿"),
                                "0.8" + gbk("亿")}));
    for (int click = 0; click < 2; ++click) {
        form.press(ids::twentyDayChangeSortHeading);
        EXPECT_EQ(column(5), (Texts{"-12", "-4.1", "-3", "-0.2"})) << click;
    }
}

// The results are those of the last computation, even when it screened nothing: no heading
// click and no export brings an earlier result back.
TEST_F(DailyWindow, TooFewFundFlowRowsGiveAnEmptyResult) {
    importAll({{"A", gbk("1亿"), "-3", "0"}, {"B", gbk("2亿"), "-1", "0"}});
    compute();
    ASSERT_EQ(column(0), (Texts{"A", "B"}));

    // A one-row fund-flow table holds fewer than two records, so the computation screens nothing
    // and clears the earlier result; headings and export find nothing to show.
    paste(ids::fundFlowImport, fundFlowTable({{"C", gbk("9亿"), "", "0"}}));
    compute();
    EXPECT_EQ(control(ids::resultList).rowCount(), 0);
    EXPECT_EQ(program.fundFlowRecords.size(), 1u);
    EXPECT_TRUE(program.resultRecords.empty());
    for (std::string_view heading : {ids::twentyDayChangeSortHeading, ids::netInflowSortHeading,
                                     ids::reportCountSortHeading}) {
        form.press(heading);
        EXPECT_EQ(control(ids::resultList).rowCount(), 0) << heading;
    }
    services.dialogAnswers = {"/data/export.txt"};
    form.press(ids::exportLabel);
    // A missing export file counts as empty, so either no file or an empty one passes.
    EXPECT_EQ(files.files.count("/data/export.txt") ? files.files["/data/export.txt"] : "", "");
}

// With no result records, a heading click rebuilds the list from them and so removes the row
// appended by hand.
TEST_F(DailyWindow, HeadingOnAnEmptyResultEmptiesTheList) {
    control(ids::resultList).appendRow();
    form.press(ids::reportCountSortHeading);
    EXPECT_EQ(control(ids::resultList).rowCount(), 0);
}

// Pressing the range label only changes the checked box; the list keeps A until the next
// computation uses the new range and shows B (30).
TEST_F(DailyWindow, RangeLabelAloneLeavesTheList) {
    importAll({{"A", gbk("1亿"), "-3", "0"}, {"B", gbk("2亿"), "30", "0"}});
    compute();
    form.press(ids::rangeAboveTwentyLabel);
    EXPECT_EQ(column(0), (Texts{"A"}));
    EXPECT_TRUE(control(ids::rangeAboveTwenty).isChecked());
    EXPECT_FALSE(control(ids::rangeBelowZero).isChecked());
    compute();
    EXPECT_EQ(column(0), (Texts{"B"}));
}

TEST_F(DailyWindow, ImportFromFile) {
    const std::string flow = fundFlowTable({{"600000", gbk("1亿"), "", "0"}});
    // Bytes after a zero byte must not reach the table.
    files.files["/data/flow.txt"] = flow + std::string("\0tail", 5);
    services.dialogAnswers = {"/data/flow.txt"};
    form.press(ids::fundFlowImport);
    ASSERT_EQ(services.dialogRequests.size(), 1u);
    const FileDialogRequest& request = services.dialogRequests[0];
    EXPECT_EQ(request.kind, FileDialogRequest::Kind::Open);
    EXPECT_EQ(request.title, gbk("打开文件"));
    EXPECT_EQ(request.filterPieces, (Texts{gbk("文本文件"), "*.txt"}));
    EXPECT_EQ(request.initialDirectory, files.programFolder());
    EXPECT_EQ(request.owner, &form);
    EXPECT_TRUE(request.multiSelect);
    EXPECT_EQ(program.fundFlowText, flow);  // up to the first zero byte
    EXPECT_EQ(control(ids::tableTextBox).text(), flow);

    // A cancelled dialog changes nothing.
    form.press(ids::fundFlowImport);
    EXPECT_EQ(program.fundFlowText, flow);
    EXPECT_EQ(control(ids::tableTextBox).text(), flow);

    // A file that cannot be read, or a UTF-16 one (cut at its first zero byte), is refused:
    // the table and the edit box keep what they had, and no message box comes up.
    files.files["/data/utf16.txt"] = std::string(
        "\xFF\xFE"
        "a\0b\0",
        6);
    // Importing into the forecast slot fails for both paths: the fund-flow text and edit box stay
    // as they were, the forecast stays empty, and the status names the last refused file.
    for (const char* path : {"/data/missing.txt", "/data/utf16.txt"}) {
        services.dialogAnswers = {path};
        form.press(ids::profitForecastImport);
        EXPECT_EQ(program.fundFlowText, flow) << path;
        EXPECT_TRUE(program.profitForecastText.empty()) << path;
        EXPECT_EQ(control(ids::tableTextBox).text(), flow) << path;
        EXPECT_NE(control(ids::importStatus).caption().find(gbk("未导入")), std::string::npos)
            << path;
    }
    EXPECT_EQ(gbkToUtf8(control(ids::importStatus).caption()),
              "“utf16.txt”未导入：认不出标题行，也没有数据行");
    services.dialogAnswers = {"/data/missing.txt"};
    form.press(ids::profitForecastImport);
    EXPECT_EQ(gbkToUtf8(control(ids::importStatus).caption()),
              "“missing.txt”未导入：读不出这个文件");
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(DailyWindow, ImportFromClipboard) {
    const std::string period = periodTable({{"600000", "", "4.5", ""}});
    std::string mixed = period;
    // Only the heading's CR is removed, giving a LF ending there and a CR LF after the row.
    mixed.erase(mixed.find("\r\n"), 1);  // LF after the heading, CR LF after the row
    paste(ids::periodStatsImport, mixed);
    // Each line end once CR LF: the CR LF after the row does not become CR CR LF.
    EXPECT_EQ(program.periodStatsText, period);
    EXPECT_EQ(control(ids::tableTextBox).text(), program.periodStatsText);
    // An empty clipboard is refused and keeps the table.
    paste(ids::periodStatsImport, "");
    EXPECT_EQ(program.periodStatsText, period);
    EXPECT_EQ(control(ids::tableTextBox).text(), program.periodStatsText);

    // Lone CRs (an old Mac editor) too; blank lines stay, none is added.
    std::string crOnly = replaceAll(period, "\r\n", "\r") + "\r\r";
    paste(ids::periodStatsImport, crOnly);
    EXPECT_EQ(program.periodStatsText, period + "\r\n\r\n");
}

TEST_F(DailyWindow, ClipboardAndFileImportsGiveTheSameResult) {
    const std::vector<Stock> stocks = {{"A", gbk("1亿"), "-3", "2"}, {"B", gbk("2亿"), "-1", "5"}};
    importAll(stocks);
    compute();
    const auto fromCrLf = control(ids::resultList).rows();
    // Text with LF line ends on the clipboard becomes CR LF.
    std::string lf = fundFlowTable(stocks);
    // Removing every CR leaves LF-only text, which must give the same rows as the CR LF table.
    std::erase(lf, '\r');
    paste(ids::fundFlowImport, lf);
    compute();
    EXPECT_EQ(control(ids::resultList).rows(), fromCrLf);
}

// C and D would also pass the at-most-zero screen, and the new range would exclude A and B; seeing
// A and B proves the worker used the texts and range taken at the click.
TEST_F(DailyWindow, ComputesOnTheTextsOfTheClick) {
    importAll({{"A", gbk("1亿"), "-3", "0"}, {"B", gbk("2亿"), "-1", "0"}});
    form.press(ids::computeLabel);
    // Imports and range changes during the computation apply to the next one.
    paste(ids::fundFlowImport,
          fundFlowTable({{"C", gbk("1亿"), "", "0"}, {"D", gbk("1亿"), "", "0"}}));
    form.press(ids::rangeZeroToTwentyLabel);
    ASSERT_TRUE(services.pumpUiWorkUntil([this] { return idle(); }));
    EXPECT_EQ(column(0), (Texts{"A", "B"}));
}

TEST_F(DailyWindow, ThreadThatCannotStartReturnsToIdleAndTellsTheUser) {
    importAll({{"A", gbk("1亿"), "-3", "0"}, {"B", gbk("2亿"), "-1", "0"}});
    // A starter that throws makes the thread fail to start; the click must then end in the idle
    // state with one message.
    program.worker.setThreadStarter([](const std::function<void()>&) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    form.press(ids::computeLabel);
    EXPECT_TRUE(idle());
    EXPECT_EQ(control(ids::computeLabel).caption(), gbk("计算"));
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].caption, gbk("信息："));
}

TEST_F(DailyWindow, ClosingWhileTheResultWaitsDropsIt) {
    importAll({{"A", gbk("1亿"), "-3", "0"}, {"B", gbk("2亿"), "-1", "0"}});
    std::promise<void> ended;
    std::future<void> workerEnded = ended.get_future();
    // The promise is set only after the worker's body returns, which happens once its hand-over
    // has run.
    program.worker.setThreadStarter([&ended](std::function<void()> body) {
        return std::thread([&ended, body = std::move(body)] {
            body();
            ended.set_value();
        });
    });
    form.press(ids::computeLabel);
    // The worker waits for its hand-over to be taken; the window closes first.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls for up to ten seconds until the worker is waiting on its hand-over, so the close comes
    // after it.
    while (services.waitingHandOvers == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(services.waitingHandOvers, 1);
    form.fireDestroying();
    EXPECT_EQ(services.pumpUiWork(), 1);  // the hand-over runs, and does nothing
    EXPECT_EQ(workerEnded.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // The hand-over ran after the close and filled nothing, and the label was never re-enabled.
    EXPECT_EQ(control(ids::resultList).rowCount(), 0);
    EXPECT_FALSE(idle());
}

TEST_F(DailyWindow, ClosingWaitsForARunningComputation) {
    importAll({{"A", gbk("1亿"), "-3", "0"}, {"B", gbk("2亿"), "-1", "0"}});
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Each thread holds its own copy of the shared future, so the worker blocks until release
    // without touching the test's promise.
    program.worker.setThreadStarter([released](std::function<void()> body) {
        return std::thread([released, body = std::move(body)] {
            released.wait();  // the computation is still running when the window closes
            body();
        });
    });
    form.press(ids::computeLabel);
    // fireDestroying blocks the test thread, so the release has to come from another thread;
    // without it the close would never return.
    std::thread releaser([&release] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release.set_value();
    });
    form.fireDestroying();  // returns only once the worker has ended
    releaser.join();
    // The worker saw the window closed and handed nothing over, so no UI work is left to run.
    EXPECT_EQ(services.pumpUiWork(), 0);  // nothing was handed over
    EXPECT_EQ(control(ids::resultList).rowCount(), 0);
}

}  // namespace
}  // namespace kestrum
