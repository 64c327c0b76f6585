// The ranking history at its full size (500 kept trading days of 5,300 stocks, about 2.65
// million stock rows, in a file on disk): keeping one more load of 5,300 stocks, which writes
// it, trims the oldest day and commits; and opening the chart of a stock kept on all 500 days,
// as the user-interface thread does it: the series read from the file, laid out and drawn,
// and then the chart window built and painted on the Qt backend (offscreen).
//
// Budgets: a keep at most 30 ms, a chart opened within 16 ms. Each benchmark prints its time
// and its share of the budget ("budget_share", 1.0 = the whole budget).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "common/charset.h"
#include "common/form/form.h"
#include "common/history/ranking_history.h"
#include "history/history_fixtures.h"
#include "platform/qt/form_widget.h"
#include "platform/qt/qt_services.h"
#include "support/scratch_folder.h"
#include "tenday/stock_chart.h"
#include "tenday/stock_chart_window_ids.h"

namespace {

using namespace kestrum;

constexpr int kStocks = 5300;
constexpr double kKeepBudgetMs = 30;
constexpr double kChartBudgetMs = 16;
constexpr std::int64_t kDay = 86400;
const std::int64_t kFirstDay = testing::beijingTime(2023, 1, 3);

// Times the measured part of each iteration itself, for the share of the budget.
class BudgetClock {
  public:
    explicit BudgetClock(double budgetMs) : budgetMs_(budgetMs) {}
    void start() { started_ = std::chrono::steady_clock::now(); }
    void stop() {
        totalMs_ +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_)
                .count();
    }
    void report(benchmark::State& state) const {
        const double meanMs = totalMs_ / static_cast<double>(state.iterations());
        state.counters["mean_ms"] = meanMs;
        state.counters["budget_share"] = meanMs / budgetMs_;
    }

  private:
    double budgetMs_;
    double totalMs_ = 0;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    QtServices services;
    benchmark::Initialize(&argc, argv);

    testing::ScratchFolder folder;
    std::unique_ptr<RankingHistory> history =
        openRankingHistory(folder.utf8PathOf("Kestrum.旬.db"));
    if (!history) {
        std::fprintf(stderr, "the history could not be opened\n");
        return 1;
    }
    std::fprintf(stderr, "filling the history with %d days of %d stocks...\n", kKeptTradingDays,
                 kStocks);
    for (int day = 0; day < kKeptTradingDays; ++day)
        history->keep(testing::numberedRanking(kFirstDay + day * kDay, kStocks));

    int nextDay = kKeptTradingDays;
    benchmark::RegisterBenchmark("BM_KeepALoadOf5300Stocks",
                                 [&](benchmark::State& state) {
                                     BudgetClock clock(kKeepBudgetMs);
                                     for (auto _ : state) {
                                         state.PauseTiming();
                                         const KeptRanking load = testing::numberedRanking(
                                             kFirstDay + nextDay++ * kDay, kStocks);
                                         state.ResumeTiming();
                                         clock.start();
                                         const bool kept = history->keep(load);
                                         clock.stop();
                                         if (!kept)
                                             state.SkipWithError("the load was not kept");
                                     }
                                     clock.report(state);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(30)
        ->UseRealTime();

    // A stock in every kept load: "000001" is first in each.
    const std::string code = "000001";
    const std::string name = gbk("股票");
    benchmark::RegisterBenchmark("BM_OpenA500DayChartModel",
                                 [&](benchmark::State& state) {
                                     BudgetClock clock(kChartBudgetMs);
                                     for (auto _ : state) {
                                         clock.start();
                                         tenday::StockChart chart =
                                             tenday::stockChartOf(history.get(), code, name);
                                         benchmark::DoNotOptimize(tenday::stockChartDrawing(chart));
                                         clock.stop();
                                         if (chart.days.size() != kKeptTradingDays)
                                             state.SkipWithError("not 500 days");
                                     }
                                     clock.report(state);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    benchmark::RegisterBenchmark("BM_OpenA500DayChartWindow",
                                 [&](benchmark::State& state) {
                                     BudgetClock clock(kChartBudgetMs);
                                     for (auto _ : state) {
                                         clock.start();
                                         auto chart = std::make_shared<tenday::StockChart>(
                                             tenday::stockChartOf(history.get(), code, name));
                                         Form form(tenday::stockChartWindow(chart), services);
                                         FormWidget widget(form);
                                         form.fireCreated();
                                         widget.show();
                                         widget.repaint();
                                         QApplication::processEvents();
                                         clock.stop();
                                     }
                                     clock.report(state);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
