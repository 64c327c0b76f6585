/*
 * Checks the screening and the whole computation below the window. screenRecords keeps records by
 * their twenty-day change range and a net-inflow floor, in table order. computeOutcome parses the
 * fund-flow text, merges the period and forecast tables into its records, screens them and sorts
 * the result by smallest twenty-day change. It is also checked for giving the same order on every
 * fresh thread and for stopping early once cancelled.
 */
#include "daily/screening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "common/cancellation.h"
#include "common/charset.h"
#include "daily/computation.h"
#include "daily/table_join.h"

namespace kestrum {
namespace {

// Only code, net inflow and twenty-day change are set; every other field keeps its default, so
// screening sees nothing else.
DailyRecord stock(std::string code, float netInflow, float twentyDayChange) {
    DailyRecord record;
    record.code = std::move(code);
    record.netInflow = netInflow;
    record.twentyDayChange = twentyDayChange;
    return record;
}

// The expected flags show the inflow floor is strict (0.5 is out, 0.51 is in), 20 belongs to the
// middle range, and -0.0 counts as at most zero. The None range screens nothing whatever the
// record.
TEST(ScreenRecords, RangesAndInflowFloor) {
    struct Case {
        const char* name;
        float netInflow;
        float twentyDayChange;
        bool atMostZero, zeroToTwenty, aboveTwenty;
    };
    const Case cases[] = {
        {"zero change", 0.6f, 0.0f, true, false, false},
        {"negative change", 0.6f, -5.0f, true, false, false},
        {"just above zero", 0.6f, 0.01f, false, true, false},
        {"exactly twenty", 0.6f, 20.0f, false, true, false},
        {"just above twenty", 0.6f, 20.01f, false, false, true},
        {"inflow exactly 0.5", 0.5f, -1.0f, false, false, false},
        {"inflow 0.51", 0.51f, -1.0f, true, false, false},
        {"negative inflow", -3.0f, 30.0f, false, false, false},
        {"negative zero change", 1.0f, -0.0f, true, false, false},
    };
    for (const Case& c : cases) {
        // A one-record table, so each range gives a size of exactly 0 or 1.
        const DailyRecordTable table{stock("600000", c.netInflow, c.twentyDayChange)};
        EXPECT_EQ(screenRecords(table, TwentyDayRange::AtMostZero).size(), c.atMostZero ? 1u : 0u)
            << c.name;
        EXPECT_EQ(screenRecords(table, TwentyDayRange::ZeroToTwenty).size(),
                  c.zeroToTwenty ? 1u : 0u)
            << c.name;
        EXPECT_EQ(screenRecords(table, TwentyDayRange::AboveTwenty).size(), c.aboveTwenty ? 1u : 0u)
            << c.name;
        EXPECT_TRUE(screenRecords(table, TwentyDayRange::None).empty()) << c.name;
    }
}

// "b" falls below the inflow floor (0.1), so "a" and "c" are kept in their table positions, not
// re-sorted.
TEST(ScreenRecords, CopiesInTableOrder) {
    const DailyRecordTable table{stock("a", 1, -1), stock("b", 0.1f, -1), stock("c", 2, -3)};
    const DailyRecordTable result = screenRecords(table, TwentyDayRange::AtMostZero);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0], table[0]);
    EXPECT_EQ(result[1], table[2]);
}

// Runs on a fresh thread, as the worker does, so the sort's pivots start from state 1.
ComputationOutcome computeOnFreshThread(const ComputationInput& input) {
    ComputationOutcome outcome;
    // The join comes before the return, so the outcome captured by reference is written before it
    // is read.
    std::thread([&] { outcome = computeOutcome(input); }).join();
    return outcome;
}

// Worked through: C has 0.5亿, not above the floor, and is dropped. D's 9000万 becomes 0.9, and with
// no period row its change is 0. This gives B (-9), A (-2), D (0), and B takes its report count of
// 4 from the forecast table.
TEST(ComputeOutcome, JoinsScreensAndSortsBySmallestTwentyDayChange) {
    ComputationInput input;
    input.fundFlowText = gbk("head\r\n") + "1 A a 1 1 " + gbk("2亿") + "\r\n" + "2 B b 1 1 " +
                         gbk("3亿") + "\r\n" + "3 C c 1 1 " + gbk("0.5亿") + "\r\n" + "4 D d 1 1 " +
                         gbk("9000万") + "\r\n";
    input.periodStatsText = "head\r\n1 A a 0 0 0 0 0 0 -2%\r\n1 B b 0 0 0 0 0 0 -9%\r\n";
    input.profitForecastText = "head\r\n1 B b 0 0 0 0 4\r\n";
    input.range = TwentyDayRange::AtMostZero;
    const ComputationOutcome outcome = computeOnFreshThread(input);
    EXPECT_TRUE(outcome.screened);
    EXPECT_EQ(outcome.fundFlowRecords.size(), 4u);
    ASSERT_EQ(outcome.resultRecords.size(), 3u);
    EXPECT_EQ(outcome.resultRecords[0].code, "B");
    EXPECT_EQ(outcome.resultRecords[0].reportCount, 4);
    EXPECT_EQ(outcome.resultRecords[1].code, "A");
    EXPECT_EQ(outcome.resultRecords[2].code, "D");  // absent from the period table: change 0
    EXPECT_EQ(outcome.resultRecords[2].netInflow, 0.9f);
}

// With a single fund-flow record nothing is screened: screened is false and the result is empty,
// yet the parsed record is still returned.
TEST(ComputeOutcome, FewerThanTwoRecordsScreenNothing) {
    ComputationInput input;
    input.fundFlowText = gbk("head\r\n1 A a 1 1 2亿\r\n");
    input.periodStatsText = "head\r\n";
    input.profitForecastText = "head\r\n";
    input.range = TwentyDayRange::AtMostZero;
    const ComputationOutcome outcome = computeOnFreshThread(input);
    EXPECT_FALSE(outcome.screened);
    EXPECT_EQ(outcome.fundFlowRecords.size(), 1u);
    EXPECT_TRUE(outcome.resultRecords.empty());
}

// All 40 records share key 0, so only the sort's own draws decide their order; two fresh threads
// must agree, and C0 not staying first shows the ties were moved.
TEST(ComputeOutcome, RepeatsTheSameOrderOnEveryFreshThread) {
    ComputationInput input;
    std::string fundFlow = "head\r\n";
    for (int i = 0; i < 40; ++i)
        fundFlow += "1 C" + std::to_string(i) + " n 1 1 " + gbk("1亿") + "\r\n";
    input.fundFlowText = fundFlow;
    input.periodStatsText = "head\r\n";  // every change 0: equal keys
    input.profitForecastText = "head\r\n";
    input.range = TwentyDayRange::AtMostZero;
    const DailyRecordTable first = computeOnFreshThread(input).resultRecords;
    EXPECT_EQ(computeOnFreshThread(input).resultRecords, first);
    EXPECT_NE(first[0].code, "C0");  // equal keys were permuted by the draws
}

// A computation cancelled (the window closing) stops within a few thousand rows of each table
// instead of reading them to the end: 100,000 rows, cancelled before the start.
TEST(ComputeOutcome, CancelledComputationStopsEarlyInEveryStep) {
    ComputationInput input;
    std::string flowRows, periodRows, forecastRows;
    for (int i = 0; i < 100000; ++i) {
        const std::string code = std::to_string(100000 + i);
        flowRows += "1 " + code + " n 1 1 " + gbk("1亿") + "\r\n";
        periodRows += "1 " + code + " n 0 0 0 0 0 0 -1\r\n";
        forecastRows += "1 " + code + " n 0 0 0 0 3\r\n";
    }
    input.fundFlowText = "head\r\n" + flowRows;
    input.range = TwentyDayRange::AtMostZero;
    // Cancelled before the call, so each step may read at most a bounded number of rows before it
    // notices.
    Cancellation cancelled;
    cancelled.cancel();

    ComputationOutcome outcome = computeOutcome(input, &cancelled);
    EXPECT_LE(outcome.fundFlowRecords.size(), 4096u);
    EXPECT_FALSE(outcome.screened);

    // The merges, on a whole fund-flow table.
    DailyRecordTable records;
    // Parsed without a cancellation so the merges below start from all 100,000 records.
    parseFundFlowTable(input.fundFlowText.get(), records);
    ASSERT_EQ(records.size(), 100000u);
    mergePeriodStatsTable("head\r\n" + periodRows, records, &cancelled);
    mergeProfitForecastTable("head\r\n" + forecastRows, records, &cancelled);
    // Every period row has -1 and every forecast row 3, so any record a merge reached is non-zero
    // here; at most 4096 may be.
    const auto merged = std::count_if(records.begin(), records.end(), [](const DailyRecord& r) {
        return r.twentyDayChange != 0 || r.reportCount != 0;
    });
    EXPECT_LE(merged, 4096);
}

}  // namespace
}  // namespace kestrum
