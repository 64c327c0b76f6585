// kestrum_ri's real window on the Qt backend (offscreen):
// - filling the result list with 5,500 rows until it has been painted;
// - a whole "计算" on the three whole-market sample tables, click to idle, with the longest
//   time the user-interface thread went without turning its event loop (max_ui_gap_ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "bench/event_loop_gap_meter.h"
#include "bench/timed_qt_services.h"
#include "common/charset.h"
#include "common/form/form.h"
#include "daily/main_window.h"
#include "daily/main_window_ids.h"
#include "daily/result_list.h"
#include "platform/qt/form_widget.h"
#include "platform/qt/qt_services.h"
#include "support/example_tables.h"
#include "support/memory_file_system.h"

namespace {

using namespace kestrum;
namespace ids = kestrum::daily::ids;

// Builds the 5,500 display rows once, outside the timed loop, by turning each synthetic record
// into its row texts; every iteration of the list benchmark then shows the same vector.
std::vector<ResultRowTexts> wholeMarketRows() {
    std::vector<ResultRowTexts> rows;
    for (const DailyRecord& record : syntheticResultRecords(5500))
        rows.push_back(resultRowTexts(record));
    return rows;
}

// Members are built in declaration order (files, program, form, widget), so each one exists before
// the next takes it; reordering the fields would hand program a file system not yet constructed.
struct ShownDailyWindow {
    explicit ShownDailyWindow(QtServices& services)
        : program(services, files), form(daily::mainWindow(program), services), widget(form) {
        // The window is created, shown and its pending events drained here, so none of that
        // start-up is counted in the timed loops.
        form.fireCreated();
        widget.show();
        QApplication::processEvents();
    }
    MemoryFileSystem files{"/tmp"};
    daily::DailyProgram program;
    Form form;
    FormWidget widget;
};

}  // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a QT_QPA_PLATFORM the caller already set; otherwise the offscreen
    // platform lets the benchmark run without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    TimedQtServices services;

    benchmark::RegisterBenchmark("BM_ShowResultRowsIntoQtListView",
                                 [&](benchmark::State& state) {
                                     ShownDailyWindow window(services);
                                     const std::vector<ResultRowTexts> rows = wholeMarketRows();
                                     // Each iteration fills the list, forces a synchronous repaint
                                     // and drains the events, so the time reaches until the rows
                                     // have been painted.
                                     for (auto _ : state) {
                                         daily::showResultRows(window.form, rows);
                                         window.widget.repaint();
                                         QApplication::processEvents();
                                     }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    benchmark::RegisterBenchmark(
        "BM_ComputeClickToIdleOnQt",
        [&](benchmark::State& state) {
            ShownDailyWindow window(services);
            window.program.fundFlowText = readExampleTable("资金流向.txt");
            window.program.periodStatsText = readExampleTable("阶段统计.txt");
            window.program.profitForecastText = readExampleTable("盈利预测.txt");
            window.form.control(ids::tableTextBox).setText(window.program.profitForecastText);
            // An empty fund-flow table is taken as the sample files being absent; the benchmark
            // stops with an error before any iteration is timed.
            if (window.program.fundFlowText.empty()) {
                state.SkipWithError("sample tables not found");
                return;
            }
            EventLoopGapMeter gaps;
            double longestClickMs = 0;
            double longestClickCpuMs = 0;
            for (auto _ : state) {
                gaps.start();
                QElapsedTimer click;
                timespec cpuBefore{};
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuBefore);
                click.start();
                // The press can return while the computation still runs; click_ms and click_cpu_ms
                // cover only the time the press itself held the thread.
                window.form.press(ids::computeLabel);
                longestClickMs = std::max(longestClickMs, click.nsecsElapsed() / 1e6);
                timespec cpuAfter{};
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuAfter);
                // Whole seconds and nanoseconds are combined so a rollover works out: 1 s
                // 900,000,000 ns before and 2 s 100,000,000 ns after gives 1000 − 800 = 200 ms.
                longestClickCpuMs =
                    std::max(longestClickCpuMs, (cpuAfter.tv_sec - cpuBefore.tv_sec) * 1e3 +
                                                    (cpuAfter.tv_nsec - cpuBefore.tv_nsec) / 1e6);
                // WaitForMoreEvents blocks until an event arrives instead of spinning; the
                // computation counts as finished once the compute label is enabled again.
                while (!window.form.control(ids::computeLabel).isEnabled())
                    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
                // The meter stops only at idle, and because it lives outside the loop, maxGapMs is
                // the longest gap over every iteration.
                gaps.stop();
            }
            // Each counter is a maximum over all iterations, not a mean.
            state.counters["max_ui_gap_ms"] = gaps.maxGapMs;
            state.counters["click_ms"] = longestClickMs;
            state.counters["click_cpu_ms"] = longestClickCpuMs;
            state.counters["hand_over_ms"] = services.longestHandOverMs;
            // The row count after the last computation shows that the computation filled the list.
            state.counters["rows"] = window.form.control(ids::resultList).rowCount();
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    // The same ticking with nothing to compute: the gaps the machine itself causes.
    benchmark::RegisterBenchmark(
        "BM_IdleEventLoopOnQt",
        [&](benchmark::State& state) {
            // Runs the event loop for 40 ms spells with no work, giving the gap floor to compare
            // with the compute benchmark.
            EventLoopGapMeter gaps;
            for (auto _ : state) {
                gaps.start();
                QElapsedTimer spell;
                spell.start();
                while (spell.elapsed() < 40)
                    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
                gaps.stop();
            }
            state.counters["max_ui_gap_ms"] = gaps.maxGapMs;
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    // Initialize comes after registration so that command-line filters apply to the registered
    // benchmarks.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
