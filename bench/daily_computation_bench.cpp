// The whole work of one "计算" on the three whole-market sample tables (about 5,500 rows
// each): parse, join by code, screen and sort, and, after it, the result list's texts. Beside
// it, in the same run, its floor: the same tables split with string_view and read with
// std::from_chars, joined through a hash map and sorted with std::sort, a reader that knows
// nothing of GBK, full-width digits or the rounding of 万 amounts. The program prints the
// ratio of the two (the least processor time of each over its repetitions; target: at most
// 1.5). For comparison, the join that searches the fund-flow records linearly for every row.
//
//     build/default/bench/daily_computation_bench --benchmark_repetitions=9
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "daily/computation.h"
#include "daily/result_rows.h"
#include "daily/table_join.h"
#include "daily/table_text.h"
#include "support/example_tables.h"

namespace {

using namespace kestrum;

const ComputationInput& wholeMarket() {
    static const ComputationInput input = [] {
        ComputationInput in;
        in.fundFlowText = readExampleTable("资金流向.txt");
        in.periodStatsText = readExampleTable("阶段统计.txt");
        in.profitForecastText = readExampleTable("盈利预测.txt");
        in.range = TwentyDayRange::AtMostZero;
        return in;
    }();
    return input;
}

void BM_ComputeWholeMarket(benchmark::State& state) {
    const ComputationInput& input = wholeMarket();
    if (input.fundFlowText.empty()) {
        state.SkipWithError("sample tables not found");
        return;
    }
    std::size_t results = 0;
    for (auto _ : state) {
        PivotRandom = 1;  // as on a fresh worker thread
        const ComputationOutcome outcome = computeOutcome(input);
        results = outcome.resultRecords.size();
        benchmark::DoNotOptimize(outcome);
    }
    state.counters["results"] = static_cast<double>(results);
}
BENCHMARK(BM_ComputeWholeMarket)->Unit(benchmark::kMillisecond);

// --- the floor ---

struct BaselineRecord {
    std::string code;
    std::string name;
    float price = 0;
    float change = 0;
    float netInflow = 0;
    float twentyDayChange = 0;
    int reportCount = 0;
};

// Calls fn(fields) for every line after the first, with its first `columns` space-separated
// fields; lines with fewer are skipped. Lines end at LF, a CR before it is dropped.
template <std::size_t columns, typename Fn>
void forEachRow(std::string_view text, Fn fn) {
    std::string_view fields[columns];
    const char* p = text.data();
    const char* const end = p + text.size();
    const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', text.size()));
    while (lineEnd != nullptr && lineEnd + 1 < end) {
        p = lineEnd + 1;
        lineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* stop = lineEnd != nullptr ? lineEnd : end;
        if (stop > p && stop[-1] == '\r')
            --stop;
        std::size_t found = 0;
        while (p < stop && found < columns) {
            while (p < stop && *p == ' ')
                ++p;
            const char* start = p;
            while (p < stop && *p != ' ')
                ++p;
            if (p > start)
                fields[found++] = std::string_view(start, static_cast<std::size_t>(p - start));
        }
        if (found == columns)
            fn(fields);
    }
}

float leadingFloat(std::string_view field) {
    float value = 0;
    std::from_chars(field.data(), field.data() + field.size(), value);
    return value;
}

float amountInYi(std::string_view field) {
    static const std::string yi = gbk("亿");
    static const std::string wan = gbk("万");
    if (field.ends_with(yi))
        return leadingFloat(field);
    if (field.ends_with(wan))
        return leadingFloat(field) / 10000.0f;
    return 0;
}

std::vector<BaselineRecord> splitAndFromChars(const ComputationInput& input) {
    std::vector<BaselineRecord> records;
    forEachRow<6>(input.fundFlowText, [&](const std::string_view* f) {
        records.push_back({std::string(f[1]), std::string(f[2]), leadingFloat(f[3]),
                           leadingFloat(f[4]), amountInYi(f[5])});
    });
    std::unordered_map<std::string_view, BaselineRecord*> byCode;
    byCode.reserve(records.size());
    for (BaselineRecord& record : records)
        byCode.try_emplace(record.code, &record);
    forEachRow<10>(input.periodStatsText, [&](const std::string_view* f) {
        if (auto found = byCode.find(f[1]); found != byCode.end())
            found->second->twentyDayChange = leadingFloat(f[9]);
    });
    forEachRow<8>(input.profitForecastText, [&](const std::string_view* f) {
        if (auto found = byCode.find(f[1]); found != byCode.end())
            std::from_chars(f[7].data(), f[7].data() + f[7].size(), found->second->reportCount);
    });
    std::vector<BaselineRecord> selected;
    for (const BaselineRecord& record : records) {
        if (record.netInflow > 0.5f && record.twentyDayChange <= 0)
            selected.push_back(record);
    }
    std::sort(selected.begin(), selected.end(),
              [](const auto& a, const auto& b) { return a.twentyDayChange < b.twentyDayChange; });
    return selected;
}

void BM_SplitAndFromCharsFloor(benchmark::State& state) {
    const ComputationInput& input = wholeMarket();
    std::size_t results = 0;
    for (auto _ : state) {
        const std::vector<BaselineRecord> selected = splitAndFromChars(input);
        results = selected.size();
        benchmark::DoNotOptimize(selected);
    }
    state.counters["results"] = static_cast<double>(results);
}
BENCHMARK(BM_SplitAndFromCharsFloor)->Unit(benchmark::kMillisecond);

// --- for comparison ---

void BM_ResultRowTexts(benchmark::State& state) {
    PivotRandom = 1;
    const ComputationOutcome outcome = computeOutcome(wholeMarket());
    for (auto _ : state) {
        std::vector<ResultRowTexts> rows;
        rows.reserve(outcome.resultRecords.size());
        for (const DailyRecord& record : outcome.resultRecords)
            rows.push_back(resultRowTexts(record));
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_ResultRowTexts)->Unit(benchmark::kMicrosecond);

void BM_JoinIndexed(benchmark::State& state) {
    const ComputationInput& input = wholeMarket();
    for (auto _ : state) {
        DailyRecordTable records;
        parseFundFlowTable(input.fundFlowText, records);
        mergePeriodStatsTable(input.periodStatsText, records);
        mergeProfitForecastTable(input.profitForecastText, records);
        benchmark::DoNotOptimize(records);
    }
}
BENCHMARK(BM_JoinIndexed)->Unit(benchmark::kMillisecond);

void BM_JoinLinear(benchmark::State& state) {
    const ComputationInput& input = wholeMarket();
    for (auto _ : state) {
        DailyRecordTable records;
        parseFundFlowTable(input.fundFlowText, records);
        mergeLinearly(input.periodStatsText, kPeriodStatsColumns, records,
                      [](DailyRecord& r, const auto& f) { r.twentyDayChange = textToFloat(f[9]); });
        mergeLinearly(input.profitForecastText, kProfitForecastColumns, records,
                      [](DailyRecord& r, const auto& f) { r.reportCount = textToInt(f[7]); });
        benchmark::DoNotOptimize(records);
    }
}
BENCHMARK(BM_JoinLinear)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's least processor time per iteration over its repetitions (the run
// that other work on the machine disturbed least), to print the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            const double seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            const auto [entry, added] = cpuSeconds.try_emplace(run.run_name.function_name, seconds);
            if (!added)
                entry->second = std::min(entry->second, seconds);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpuSeconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto ours = reporter.cpuSeconds.find("BM_ComputeWholeMarket");
    const auto floor = reporter.cpuSeconds.find("BM_SplitAndFromCharsFloor");
    if (ours != reporter.cpuSeconds.end() && floor != reporter.cpuSeconds.end() &&
        floor->second > 0)
        std::printf("daily computation / split-and-from_chars floor: %.2f (target <= 1.5)\n",
                    ours->second / floor->second);
    return 0;
}
