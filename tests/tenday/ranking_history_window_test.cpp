// The ten-day main window with its ranking history: a load is kept, a start without network
// shows and screens the kept ranking, new entries are marked after "计算", a damaged history
// file is told once, and a right-click or Enter on a row opens the stock's chart window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/charset.h"
#include "common/form/form.h"
#include "common/history/ranking_history.h"
#include "common/number_text.h"
#include "history/history_fixtures.h"
#include "support/memory_file_system.h"
#include "support/scratch_folder.h"
#include "support/scripted_services.h"
#include "tenday/main_window.h"
#include "tenday/main_window_ids.h"
#include "tenday/new_entries.h"
#include "tenday/show_records.h"
#include "tenday/stock_chart.h"
#include "tenday/stock_chart_window_ids.h"

namespace kestrum {
namespace {

namespace ids = tenday::ids;
namespace chart_ids = tenday::stock_chart_ids;
using testing::beijingTime;
using testing::ScratchFolder;

struct Row {
    const char* code;
    const char* name;  // UTF-8, as the service sends it
    double price;
    double change;
    std::int64_t inflow;
};

// The ranking as one page; a last row below the minimum ends the load there.
std::string rankingPage(const std::vector<Row>& rows, std::int64_t dataTime) {
    std::string json =
        R"({"rc":0,"data":{"total":)" + std::to_string(rows.size() + 1) + R"(,"diff":[)";
    for (const Row& row : rows) {
        json += R"({"f12":")" + std::string(row.code) + R"(","f14":")" + row.name + R"(","f2":)" +
                doubleToText(row.price) + R"(,"f160":)" + doubleToText(row.change) + R"(,"f174":)" +
                std::to_string(row.inflow) + R"(,"f124":)" + std::to_string(dataTime) + "},";
    }
    json += R"({"f12":"999999","f14":"x","f2":1,"f160":1,"f174":1,"f124":)" +
            std::to_string(dataTime) + "}]}}";
    return json;
}

// Serves one ranking, or cannot be reached.
class RankingTransport : public HttpTransport {
  public:
    explicit RankingTransport(const std::string* page) : page_(page) {}
    HttpReply exchange(const HttpExchange&) override {
        if (page_ == nullptr)
            return {"", "", 0, HttpOutcome::NoConnection};
        return {*page_, "", 200};
    }

  private:
    const std::string* page_;
};

// 800M at the top: "第一" is (400M, 800M].
const std::vector<Row> kDayOne = {{"600000", "浦发银行", 12.5, -3.5, 800000000},
                                  {"000001", "平安银行", 10.25, -1.5, 600000000},
                                  {"300750", "宁德时代", 168.0, 12.0, 500000000},
                                  {"600519", "贵州茅台", 1688.0, -0.5, 300000000},
                                  {"000002", "万科A", 8.0, -2.0, 9000000}};
// The next day: 平安银行 left "第一", 宁德时代 fell into "<0", 贵州茅台 rose into "第一".
const std::vector<Row> kDayTwo = {{"600519", "贵州茅台", 1700.0, -1.0, 900000000},
                                  {"600000", "浦发银行", 12.75, -2.0, 700000000},
                                  {"300750", "宁德时代", 160.0, -4.0, 460000000},
                                  {"000001", "平安银行", 10.0, -1.0, 100000000}};

class RankingHistoryWindow : public ::testing::Test {
  protected:
    // A program that keeps its history in the scratch folder and reaches the ranking `page`
    // (none: no connection); its window created, so the ranking is loaded.
    struct Run {
        ScriptedServices services;
        MemoryFileSystem files;
        tenday::TenDayProgram program{services, files};
        std::unique_ptr<Form> form;
        const std::string* page = nullptr;

        Run(const Utf8Path& historyFile, const std::string* servedPage) : page(servedPage) {
            program.history = openRankingHistory(historyFile);
            program.newHttpTransport = [this] { return std::make_unique<RankingTransport>(page); };
            program.quoteBase = "http://127.0.0.1:1";
            form = std::make_unique<Form>(tenday::mainWindow(program), services);
            form->fireCreated();
        }
        std::string status() const { return gbkToUtf8(form->control(ids::statusLine).caption()); }
    };

    ScratchFolder folder_;
    const Utf8Path historyFile_ = folder_.utf8PathOf("Kestrum.旬.db");
    const std::string dayOne_ = rankingPage(kDayOne, beijingTime(2024, 12, 11, 15, 0));
    const std::string dayTwo_ = rankingPage(kDayTwo, beijingTime(2024, 12, 12, 15, 0));
};

std::vector<std::string> column(const Control& list, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < list.rowCount(); ++row)
        texts.push_back(gbkToUtf8(list.cell(row, column)));
    return texts;
}

TEST_F(RankingHistoryWindow, AStartWithoutNetworkShowsTheKeptRankingAndScreensIt) {
    {
        Run online(historyFile_, &dayOne_);
        EXPECT_EQ(online.status(), "共5只股票  数据时间 12-11 15:00");
    }
    Run offline(historyFile_, nullptr);
    EXPECT_EQ(offline.status(),
              "未能载入行情：无法连接行情服务器；显示 12-11 15:00 保存的行情，共5只");
    const Control& left = offline.form->control(ids::quoteList);
    EXPECT_EQ(column(left, 0),
              (std::vector<std::string>{"600000", "000001", "300750", "600519", "000002"}));
    EXPECT_EQ(gbkToUtf8(left.cell(0, 1)), "浦发银行");
    EXPECT_EQ(gbkToUtf8(left.cell(0, 2)), "12.5");
    EXPECT_EQ(gbkToUtf8(left.cell(0, 3)), "-3.5");
    EXPECT_EQ(gbkToUtf8(left.cell(0, 4)), "8亿");

    offline.form->release(ids::computeLabel);  // "第一" and "<0"
    EXPECT_EQ(column(offline.form->control(ids::resultList), 0),
              (std::vector<std::string>{"600000", "000001"}));

    // The network is back: F5 loads, shows and keeps the new ranking.
    offline.page = &dayTwo_;
    offline.form->pressKey(Key::F5);
    EXPECT_EQ(offline.status(), "共4只股票  数据时间 12-12 15:00");
    EXPECT_EQ(offline.form->control(ids::resultList).rowCount(), 0);
    EXPECT_EQ(offline.program.history->latestBefore(99991231)->day(), 20241212);
}

TEST_F(RankingHistoryWindow, WithoutAKeptRankingOrAHistoryTheStartIsAsBefore) {
    Run nothingKept(historyFile_, nullptr);
    EXPECT_EQ(nothingKept.status(), "未能载入行情：无法连接行情服务器");
    EXPECT_EQ(nothingKept.form->control(ids::quoteList).rowCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(testing::pathOfUtf8(historyFile_)))
        << "no file while nothing is kept";

    // No history at all (its folder could not be made): loads are shown, nothing more.
    std::ofstream(testing::pathOfUtf8(folder_.utf8PathOf("occupied"))) << "a file";
    Run noHistory(folder_.utf8PathOf("occupied/Kestrum.旬.db"), &dayOne_);
    EXPECT_FALSE(noHistory.program.history);
    EXPECT_EQ(noHistory.status(), "共5只股票  数据时间 12-11 15:00");
}

TEST_F(RankingHistoryWindow, NewEntriesAreMarkedWithoutChangingTheListsTexts) {
    { Run first(historyFile_, &dayOne_); }
    Run second(historyFile_, &dayTwo_);
    Form& form = *second.form;
    Control& right = form.control(ids::resultList);
    form.release(ids::computeLabel);  // "第一" (450M, 900M] and "<0"
    ASSERT_EQ(column(right, 0), (std::vector<std::string>{"600519", "600000", "300750"}));

    // 600000 was in "第一" and "<0" on 12-11; 贵州茅台 was in "第二", 宁德时代 in "0-20".
    const RowStyle marked{tenday::newEntryColour(1), tenday::newEntryToolTip(20241211)};
    EXPECT_EQ(right.rowStyle(0), marked);
    EXPECT_EQ(right.rowStyle(1), RowStyle{});
    EXPECT_EQ(right.rowStyle(2), marked);
    EXPECT_EQ(gbkToUtf8(right.rowStyle(0).toolTip), "新进入（上一交易日 12-11 不在此列）");
    // The texts are the same as without marks, and so is the export.
    Control plain(form, right.definition());
    showRecords(plain, second.program.screenedRecords);
    EXPECT_EQ(right.rows(), plain.rows());

    // "涨幅▼" reorders the rows: the marks go with their stocks.
    form.release(ids::changeSortHeading);
    ASSERT_EQ(column(right, 0), (std::vector<std::string>{"300750", "600000", "600519"}));
    EXPECT_EQ(right.rowStyle(0), marked);
    EXPECT_EQ(right.rowStyle(1), RowStyle{});
    EXPECT_EQ(right.rowStyle(2), marked);
    // Another skin: the marks take its colour.
    form.press(ids::skinLabel);
    EXPECT_EQ(right.rowStyle(0).textColour, tenday::newEntryColour(2));
    EXPECT_EQ(right.rowStyle(1), RowStyle{});
}

TEST_F(RankingHistoryWindow, NothingIsMarkedWithoutAnEarlierDay) {
    Run only(historyFile_, &dayOne_);
    only.form->release(ids::computeLabel);
    const Control& right = only.form->control(ids::resultList);
    ASSERT_EQ(right.rowCount(), 2);
    EXPECT_EQ(right.rowStyle(0), RowStyle{});
    EXPECT_EQ(right.rowStyle(1), RowStyle{});
}

TEST_F(RankingHistoryWindow, ADamagedHistoryFileIsToldOnceAndLoadsGoOn) {
    std::ofstream(testing::pathOfUtf8(historyFile_), std::ios::binary)
        << "this is no database, just text written over it";
    Run run(historyFile_, &dayOne_);
    EXPECT_EQ(run.status(),
              "共5只股票  数据时间 12-11 15:00；行情历史文件已损坏，另存为Kestrum.旬.损坏1.db");
    run.form->pressKey(Key::F5);
    EXPECT_EQ(run.status(), "共5只股票  数据时间 12-11 15:00");
    EXPECT_EQ(run.program.history->latestBefore(99991231)->stocks.size(), 5u);
}

TEST_F(RankingHistoryWindow, ARightClickOrEnterOnARowOpensTheStocksChart) {
    { Run first(historyFile_, &dayOne_); }
    Run second(historyFile_, &dayTwo_);
    Form& form = *second.form;
    std::vector<std::string> values;
    std::size_t bars = 0;
    second.services.whileModalOpen = [&](Form& chart) {
        values.push_back(gbkToUtf8(chart.control(chart_ids::dayValues).caption()));
        for (const DrawingItem& item : chart.control(chart_ids::chart).drawing().items) {
            if (const auto* bar = std::get_if<DrawnRectangle>(&item); bar && bar->width > 3)
                ++bars;
        }
    };
    form.rightClickRow(ids::quoteList, 1);  // 浦发银行, kept on both days
    form.release(ids::computeLabel);
    form.activateRow(ids::resultList, 0);  // 贵州茅台
    ASSERT_EQ(second.services.modalTitles.size(), 2u);
    EXPECT_EQ(gbkToUtf8(second.services.modalTitles[0]), "600000 浦发银行 走势");
    EXPECT_EQ(gbkToUtf8(second.services.modalTitles[1]), "600519 贵州茅台 走势");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0], "2024-12-12  十日净流入 7亿  价格 12.75  十日涨幅 -2");
    EXPECT_EQ(bars, 4u) << "two kept days for each";
}

}  // namespace
}  // namespace kestrum
