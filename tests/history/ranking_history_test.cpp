// The ranking history in its SQLite file: what a load keeps, which load a day keeps, a stock's
// series, the trim to the last trading days, and files that are no history of ours.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <fstream>
#include <iterator>

#include "common/charset.h"
#include "common/history/ranking_history.h"
#include "history/history_fixtures.h"
#include "platform/sqlite/sqlite_ranking_history.h"
#include "support/scratch_folder.h"

namespace kestrum {
namespace {

using testing::beijingTime;
using testing::keptStock;
using testing::numberedRanking;
using testing::pathOfUtf8;
using testing::ScratchFolder;

// Greater than any day a load can have, so latestBefore(kLastDay) returns the newest kept load.
constexpr TradingDay kLastDay = 99991231;

// A missing file reads as an empty string, since the unopened stream yields no characters.
std::string fileBytes(const Utf8Path& path) {
    std::ifstream in(pathOfUtf8(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Overwrites bytes at offset `at` without truncating, so bytes past the written range stay.
// Opening with in|out fails on a missing file, hence the fallback that creates it.
void writeBytes(const Utf8Path& path, const std::string& bytes, std::streamoff at = 0) {
    std::fstream out(pathOfUtf8(path), std::ios::binary | std::ios::in | std::ios::out);
    if (!out.is_open())
        out.open(pathOfUtf8(path), std::ios::binary | std::ios::out);
    out.seekp(at);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Floats are compared exactly: a kept load must give back the very values it was given.
void expectSameStocks(const std::vector<KeptStock>& actual,
                      const std::vector<KeptStock>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].code, expected[i].code);
        EXPECT_EQ(actual[i].name, expected[i].name);
        EXPECT_EQ(actual[i].price, expected[i].price);
        EXPECT_EQ(actual[i].tenDayChange, expected[i].tenDayChange);
        EXPECT_EQ(actual[i].tenDayNetInflow, expected[i].tenDayNetInflow);
    }
}

class RankingHistoryTest : public ::testing::Test {
  protected:
    // Each call opens a new connection to the same file, so reopening checks what the file itself
    // holds.
    std::unique_ptr<RankingHistory> open() { return openRankingHistory(file_); }

    ScratchFolder folder_;
    // Initialised from folder_, which is declared first and is therefore ready when this runs;
    // swapping the two declarations would break this.
    Utf8Path file_ = folder_.utf8PathOf("Kestrum.旬.db");
};

TEST_F(RankingHistoryTest, KeepsALoadAndGivesItBackInRankingOrder) {
    KeptRanking ranking;
    ranking.dataTime = beijingTime(2024, 12, 11, 15, 0);
    ranking.stocks = {keptStock("600000", "浦发银行", 1234567890, 12.34f, -3.5f),
                      keptStock("000001", "平安银行", 98765432, 0.01f, 123.5f),
                      keptStock("300750", "宁德时代", 5000000, 1688.0f, 0.0f)};
    {
        auto history = open();
        ASSERT_TRUE(history);
        EXPECT_TRUE(history->keep(ranking));
    }
    auto history = open();  // the file holds it, not the connection
    ASSERT_TRUE(history);
    const std::optional<KeptRanking> kept = history->latestBefore(20241212);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->dataTime, ranking.dataTime);
    EXPECT_EQ(kept->day(), 20241211);
    expectSameStocks(kept->stocks, ranking.stocks);
    EXPECT_FALSE(history->latestBefore(20241211)) << "nothing before the only day";
    EXPECT_TRUE(history->takeSetAsideFile().empty());
}

TEST_F(RankingHistoryTest, ADayKeepsItsLatestLoad) {
    struct Case {
        const char* name;
        std::int64_t first;
        std::int64_t second;
        bool secondKept;  // as the day's load
    };
    // Each case keeps first, then second. For instance, 15:00 followed by 09:30 of the same day
    // leaves the 15:00 load, since an earlier load of the day does not replace a later one.
    const Case cases[] = {
        {"the same data time replaces", beijingTime(2024, 12, 11, 15),
         beijingTime(2024, 12, 11, 15), true},
        {"a later one of the day replaces", beijingTime(2024, 12, 11, 10),
         beijingTime(2024, 12, 11, 15), true},
        {"an earlier one of the day leaves it", beijingTime(2024, 12, 11, 15),
         beijingTime(2024, 12, 11, 9, 30), false},
        {"the day is Beijing's: 23:59 and 00:01 are two days", beijingTime(2024, 12, 11, 23, 59),
         beijingTime(2024, 12, 12, 0, 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case, so one case's loads cannot decide another's result.
        ScratchFolder folder;
        auto history = openRankingHistory(folder.utf8PathOf("h.db"));
        ASSERT_TRUE(history);
        KeptRanking first{c.first, {keptStock("600000", "甲", 900000000)}};
        KeptRanking second{
            c.second, {keptStock("600000", "乙", 700000000), keptStock("600001", "丙", 600000000)}};
        ASSERT_TRUE(history->keep(first));
        ASSERT_TRUE(history->keep(second));
        const std::optional<KeptRanking> last = history->latestBefore(kLastDay);
        ASSERT_TRUE(last);
        const KeptRanking& expected = c.secondKept ? second : first;
        EXPECT_EQ(last->dataTime, expected.dataTime);
        expectSameStocks(last->stocks, expected.stocks);
        const bool twoDays = first.day() != second.day();
        // latestBefore looks strictly earlier, so the second load's day finds the first load only
        // when the two fall on different days.
        EXPECT_EQ(history->latestBefore(second.day()).has_value(), twoDays);
    }
}

TEST_F(RankingHistoryTest, LatestBeforeADayPassesOverDaysWithoutALoad) {
    auto history = open();
    ASSERT_TRUE(history);
    // Friday and the next Tuesday (a holiday between).
    ASSERT_TRUE(history->keep(numberedRanking(beijingTime(2024, 12, 6), 3)));
    ASSERT_TRUE(history->keep(numberedRanking(beijingTime(2024, 12, 10), 4)));
    // latestBefore skips days without a load and never returns the given day itself, so asking
    // with the Tuesday gives the Friday.
    const struct {
        TradingDay day;
        TradingDay expected;  // 0: none
    } cases[] = {{20241206, 0},
                 {20241207, 20241206},
                 {20241210, 20241206},
                 {20241211, 20241210},
                 {kLastDay, 20241210}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        const std::optional<KeptRanking> kept = history->latestBefore(c.day);
        // A missing result maps to 0 so it can be compared with the none marker.
        EXPECT_EQ(kept ? kept->day() : 0, c.expected);
    }
}

TEST_F(RankingHistoryTest, SeriesHasTheStocksKeptDaysOldestFirst) {
    auto history = open();
    ASSERT_TRUE(history);
    // 600000 is out of the ranking on the second day and renamed on the third.
    ASSERT_TRUE(history->keep({beijingTime(2024, 12, 11),
                               {keptStock("600000", "浦发银行", 300000000, 8.5f, 1.5f),
                                keptStock("000001", "平安银行", 200000000)}}));
    ASSERT_TRUE(history->keep({beijingTime(2024, 12, 12), {keptStock("000001", "平安银行", 1)}}));
    ASSERT_TRUE(history->keep({beijingTime(2024, 12, 13, 14, 40),
                               {keptStock("000001", "平安银行", 2),
                                keptStock("600000", "ST浦发", -70000000, 7.25f, -12.0f)}}));

    // Only the two days on which 600000 was ranked appear, each with the name and figures kept
    // that day.
    const std::vector<StockDay> series = history->series("600000");
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0].day, 20241211);
    EXPECT_EQ(series[0].stock.name, gbk("浦发银行"));
    EXPECT_EQ(series[0].stock.price, 8.5f);
    EXPECT_EQ(series[0].stock.tenDayChange, 1.5f);
    EXPECT_EQ(series[0].stock.tenDayNetInflow, 300000000);
    EXPECT_EQ(series[1].day, 20241213);
    EXPECT_EQ(series[1].dataTime, beijingTime(2024, 12, 13, 14, 40));
    EXPECT_EQ(series[1].stock.code, "600000");
    EXPECT_EQ(series[1].stock.name, gbk("ST浦发"));
    EXPECT_EQ(series[1].stock.tenDayNetInflow, -70000000);
    // 000001 was kept on all three days.
    EXPECT_EQ(history->series("000001").size(), 3u);
    EXPECT_TRUE(history->series("999999").empty());
}

TEST_F(RankingHistoryTest, KeepsOnlyTheLastTradingDays) {
    auto history = open();
    ASSERT_TRUE(history);
    // Two days more than are kept, one a calendar day apart from the next.
    const int days = kKeptTradingDays + 2;
    const std::int64_t first = beijingTime(2023, 1, 1);
    // One load per calendar day, so every one of these days is a trading day of the history; the
    // trim then drops the two oldest.
    for (int i = 0; i < days; ++i)
        ASSERT_TRUE(history->keep(numberedRanking(first + std::int64_t{i} * 86400, 2)));
    // TradingDay is an integer, so third + 1 only has to be greater than the third day, not a real
    // date; latestBefore(third + 1) finds the third day as the oldest one left.
    const TradingDay third = tradingDayOf(first + std::int64_t{2} * 86400);
    EXPECT_FALSE(history->latestBefore(third)) << "the first two days are gone";
    const std::optional<KeptRanking> oldest = history->latestBefore(third + 1);
    ASSERT_TRUE(oldest);
    EXPECT_EQ(oldest->day(), third);
    const std::vector<StockDay> series = history->series("000001");
    // The series holds exactly kKeptTradingDays entries, one per kept day, starting at the third.
    ASSERT_EQ(series.size(), static_cast<std::size_t>(kKeptTradingDays));
    EXPECT_EQ(series.front().day, third);
}

TEST_F(RankingHistoryTest, KeepsNothingWithoutADayOrStocksAndACodeOnceAtItsFirstPlace) {
    auto history = open();
    ASSERT_TRUE(history);
    // A data time of 0 and a load without stocks are both refused, leaving the history empty.
    EXPECT_FALSE(history->keep({0, {keptStock("600000", "甲", 9000000)}}));
    EXPECT_FALSE(history->keep({beijingTime(2024, 12, 11), {}}));
    EXPECT_FALSE(history->latestBefore(kLastDay));

    // The ranking moved between two pages: a code came twice.
    ASSERT_TRUE(
        history->keep({beijingTime(2024, 12, 11),
                       {keptStock("600000", "甲", 900000000), keptStock("000001", "乙", 8000000),
                        keptStock("600000", "甲", 7000000)}}));
    // The repeated 600000 is kept once, at its first place with its first inflow of 900000000, so
    // 000001 stays second.
    const std::optional<KeptRanking> kept = history->latestBefore(kLastDay);
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->stocks.size(), 2u);
    EXPECT_EQ(kept->stocks[0].tenDayNetInflow, 900000000);
    EXPECT_EQ(kept->stocks[1].code, "000001");
}

TEST_F(RankingHistoryTest, OpensInAFolderOfAnyNameMadeWhenMissing) {
    // Two missing folder levels with mixed scripts, both to be made by the open.
    const Utf8Path file = folder_.utf8PathOf("历史 🙂 ทดสอบ/기록/Kestrum.旬.db");
    {
        auto history = openRankingHistory(file);
        ASSERT_TRUE(history);
        EXPECT_TRUE(std::filesystem::is_directory(pathOfUtf8(folderOfPath(file))));
        EXPECT_FALSE(history->latestBefore(kLastDay));
        // Opening makes the folder but no database file; the file appears with the first kept
        // load.
        EXPECT_FALSE(std::filesystem::exists(pathOfUtf8(file))) << "no file before a load is kept";
        ASSERT_TRUE(history->keep(numberedRanking(beijingTime(2024, 12, 11), 5)));
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(pathOfUtf8(file)));
    auto history = openRankingHistory(file);
    ASSERT_TRUE(history);
    const std::optional<KeptRanking> kept = history->latestBefore(kLastDay);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->stocks.size(), 5u);
}

TEST_F(RankingHistoryTest, NoHistoryWhereItsFolderCannotBeMade) {
    // A regular file named occupied takes the place of the folder, so the history cannot be placed
    // there.
    writeBytes(folder_.utf8PathOf("occupied"), "a file where the folder should be");
    EXPECT_FALSE(openRankingHistory(folder_.utf8PathOf("occupied/Kestrum.旬.db")));
}

TEST_F(RankingHistoryTest, GarbageOverTheFileIsSetAsideOnceAndANewHistoryStarts) {
    {
        auto history = open();
        ASSERT_TRUE(history);
        ASSERT_TRUE(history->keep(numberedRanking(beijingTime(2024, 12, 10), 50)));
    }
    std::string garbage;
    // Bytes from i * 7 + 3 converted to char: 10000 bytes that do not form a SQLite file.
    for (int i = 0; i < 10000; ++i)
        garbage.push_back(static_cast<char>(i * 7 + 3));
    // The file is emptied first because writeBytes does not truncate; otherwise database bytes
    // past the garbage would remain.
    std::filesystem::resize_file(pathOfUtf8(file_), 0);
    writeBytes(file_, garbage);
    // A name already taken by an earlier set-aside file is passed over.
    writeBytes(setAsidePath(file_, 1), "an earlier one");

    auto history = open();
    ASSERT_TRUE(history);
    const Utf8Path setAside = history->takeSetAsideFile();
    // Number 1 is taken, so the damaged file goes to number 2.
    EXPECT_EQ(setAside, setAsidePath(file_, 2));
    EXPECT_EQ(fileBytes(setAside), garbage) << "kept as it was";
    EXPECT_EQ(fileBytes(setAsidePath(file_, 1)), "an earlier one");
    EXPECT_TRUE(history->takeSetAsideFile().empty()) << "told once";
    EXPECT_FALSE(history->latestBefore(kLastDay)) << "a new history";
    ASSERT_TRUE(history->keep(numberedRanking(beijingTime(2024, 12, 11), 7)));
    // Closes the connection so the next open reads the new file afresh.
    history.reset();

    history = open();
    ASSERT_TRUE(history);
    EXPECT_TRUE(history->takeSetAsideFile().empty());
    const std::optional<KeptRanking> kept = history->latestBefore(kLastDay);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->stocks.size(), 7u);
}

TEST_F(RankingHistoryTest, AnotherProgramsDatabaseIsSetAsideUntouched) {
    // A valid SQLite database with another program's table, made directly with the SQLite API at
    // the history's path.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes(text); INSERT INTO notes VALUES('mine');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    auto history = open();
    ASSERT_TRUE(history);
    const Utf8Path setAside = history->takeSetAsideFile();
    // It is moved aside as number 1, and a new history starts at the path.
    ASSERT_EQ(setAside, setAsidePath(file_, 1));
    EXPECT_TRUE(history->keep(numberedRanking(beijingTime(2024, 12, 11), 3)));

    // The set-aside database still opens and holds its row unchanged.
    ASSERT_EQ(sqlite3_open(setAside.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT text FROM notes", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "mine");
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

TEST_F(RankingHistoryTest, DamageFoundInUseSetsTheFileAsideAndKeepsTheLoadInANewOne) {
    {
        auto history = open();
        ASSERT_TRUE(history);
        // Five loads of 400 stocks grow the file past eight 4096-byte pages, as checked below.
        for (unsigned day = 2; day <= 6; ++day)
            ASSERT_TRUE(history->keep(numberedRanking(beijingTime(2024, 12, day), 400)));
    }
    // The header page and the table definitions stay; the pages of the rows do not.
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(pathOfUtf8(file_)));
    ASSERT_GT(size, 8u * 4096);
    // The first two 4096-byte pages stay; every byte after them is overwritten with one fill
    // value.
    constexpr std::size_t kKeptBytes = std::size_t{2} * 4096;
    writeBytes(file_, std::string(size - kKeptBytes, '\x5A'),
               static_cast<std::streamoff>(kKeptBytes));

    auto history = open();
    ASSERT_TRUE(history);
    // Opening does not report the damage; it comes out during the keep below.
    EXPECT_TRUE(history->takeSetAsideFile().empty()) << "the damage is not seen yet";
    const KeptRanking load = numberedRanking(beijingTime(2024, 12, 9), 20);
    // The keep still succeeds: the damaged file is set aside whole, at its full size, and the load
    // goes into a new file.
    EXPECT_TRUE(history->keep(load));
    EXPECT_EQ(history->takeSetAsideFile(), setAsidePath(file_, 1));
    EXPECT_EQ(fileBytes(setAsidePath(file_, 1)).size(), size);
    const std::optional<KeptRanking> kept = history->latestBefore(kLastDay);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->day(), 20241209);
    // Nothing comes before the load's day, because the old loads went with the damaged file.
    EXPECT_FALSE(history->latestBefore(20241209)) << "the new history holds that load alone";
}

// The mark goes before the last extension of the file name only. A dot in a folder name, or a name
// that starts with a dot, gives no extension, so in those cases the mark is appended.
TEST(SetAsidePath, PutsTheMarkBeforeTheExtension) {
    // Paths are built with the platform separator so the cases hold on any platform.
    const std::string s(1, kPathSeparator);
    const struct {
        Utf8Path file;
        int number;
        Utf8Path expected;
    } cases[] = {
        {s + "a" + s + "Kestrum.旬.db", 1, s + "a" + s + "Kestrum.旬.损坏1.db"},
        {s + "a.b" + s + "history", 2, s + "a.b" + s + "history.损坏2"},
        {s + "a" + s + ".db", 3, s + "a" + s + ".db.损坏3"},
        {"Kestrum.旬.db", 12, "Kestrum.旬.损坏12.db"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(setAsidePath(c.file, c.number), c.expected) << c.file;
}

}  // namespace
}  // namespace kestrum
