// Tables far beyond what an exporter writes, through kestrum_ri's real window on the Qt backend
// (offscreen): imported from a file with "资金流向" (until the window has painted it), then
// computed with "计算" (click to idle). Cases: one line of 1 MB, one line of 10 MB, and
// 1,000,000 rows (about 45 MB).
//
// Printed per case: import_ms, compute_ms, max_ui_gap_ms (the longest time the event loop did
// not turn during the computation), peak_mb (the process's peak resident memory above what it
// held before the case) and peak_per_text (that peak over the table's size); then, for a second
// "计算" on the same window, whose hand-over replaces the first one's records and rows,
// recompute_max_ui_gap_ms; and close_ms, the time the window's close takes when it comes
// during a third "计算" (the longest of closes at several moments of it: the worker must stop).
// click_ms and hand_over_ms: the longest the click on "计算" and the worker's hand-over held
// the user-interface thread. The *_cpu_ms gaps count the user-interface thread's processor time
// only, which other work on a busy machine does not lengthen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "bench/event_loop_gap_meter.h"
#include "bench/timed_qt_services.h"
#include "common/charset.h"
#include "common/form/form.h"
#include "daily/main_window.h"
#include "daily/main_window_ids.h"
#include "platform/qt/form_widget.h"
#include "platform/qt/qt_services.h"
#include "support/example_tables.h"
#include "support/memory_file_system.h"

namespace {

using namespace kestrum;
namespace ids = kestrum::daily::ids;

// Answers every open dialog with the next path set by the benchmark, and times the work the
// worker hands to the user-interface thread.
class AnsweringQtServices : public TimedQtServices {
  public:
    std::string runFileDialog(const FileDialogRequest& request) override {
        if (request.chosenPaths != nullptr)
            *request.chosenPaths = {answer};
        return answer;
    }
    std::string answer;
};

// Resident memory of this process in bytes: now, and at its peak since the last reset.
long long statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::atoll(line.c_str() + std::string(field).size());
    }
    return 0;
}
long long residentBytes() {
    return statusKilobytes("VmRSS:") * 1024;
}
long long peakResidentBytes() {
    return statusKilobytes("VmHWM:") * 1024;
}
void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A fund-flow heading and then sample rows joined by blanks instead of line ends, `bytes` long.
std::string oneLongLine(const std::string& sample, std::size_t bytes) {
    const std::size_t headingEnd = sample.find("\r\n") + 2;
    std::string rows = sample.substr(headingEnd);
    std::replace(rows.begin(), rows.end(), '\r', ' ');
    std::replace(rows.begin(), rows.end(), '\n', ' ');
    std::string text = sample.substr(0, headingEnd);
    while (text.size() < headingEnd + bytes)
        text += rows;
    text.resize(headingEnd + bytes);
    return text;
}

// The sample's heading and then its rows repeated until there are `count` rows.
std::string manyRows(const std::string& sample, std::size_t count) {
    const std::size_t headingEnd = sample.find("\r\n") + 2;
    const std::string rows = sample.substr(headingEnd);
    const auto rowsInSample = static_cast<std::size_t>(std::count(rows.begin(), rows.end(), '\n'));
    std::string text = sample.substr(0, headingEnd);
    text.reserve(headingEnd + rows.size() * (count / rowsInSample + 1));
    for (std::size_t made = 0; made < count; made += rowsInSample)
        text += rows;
    return text;
}

void importAndCompute(benchmark::State& state, AnsweringQtServices& services,
                      const std::string& table) {
    const std::string flow = readExampleTable("资金流向.txt");
    if (flow.empty()) {
        state.SkipWithError("sample tables not found");
        return;
    }
    double importMs = 0;
    double computeMs = 0;
    double maxGapMs = 0;
    double recomputeMaxGapMs = 0;
    double maxGapCpuMs = 0;
    double recomputeMaxGapCpuMs = 0;
    double clickMs = 0;
    double closeMs = 0;
    int closeAfterMs = 0;
    long long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto files = std::make_unique<MemoryFileSystem>("/tmp");
        files->files["/tmp/period.txt"] = readExampleTable("阶段统计.txt");
        files->files["/tmp/forecast.txt"] = readExampleTable("盈利预测.txt");
        files->files["/tmp/table.txt"] = table;
        {
            daily::DailyProgram program(services, *files);
            Form form(daily::mainWindow(program), services);
            FormWidget widget(form);
            services.registerWindow(form, &widget);
            form.fireCreated();
            widget.show();
            QApplication::processEvents();
            services.answer = "/tmp/period.txt";
            form.press(ids::periodStatsImport);
            services.answer = "/tmp/forecast.txt";
            form.press(ids::profitForecastImport);
            QApplication::processEvents();
            const long long before = residentBytes();
            resetPeakResident();
            state.ResumeTiming();

            QElapsedTimer timer;
            timer.start();
            services.answer = "/tmp/table.txt";
            form.press(ids::fundFlowImport);
            widget.repaint();
            QApplication::processEvents();
            importMs = std::max(importMs, timer.nsecsElapsed() / 1e6);

            EventLoopGapMeter gaps;
            gaps.start();
            timer.restart();
            form.press(ids::computeLabel);
            clickMs = std::max(clickMs, timer.nsecsElapsed() / 1e6);
            while (!form.control(ids::computeLabel).isEnabled())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            widget.repaint();
            QApplication::processEvents();
            computeMs = std::max(computeMs, timer.nsecsElapsed() / 1e6);
            gaps.stop();
            maxGapMs = std::max(maxGapMs, gaps.maxGapMs);
            maxGapCpuMs = std::max(maxGapCpuMs, gaps.maxGapCpuMs);
            peak = std::max(peak, peakResidentBytes() - before);

            state.PauseTiming();
            EventLoopGapMeter recomputeGaps;
            recomputeGaps.start();
            form.press(ids::computeLabel);
            while (!form.control(ids::computeLabel).isEnabled())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            widget.repaint();
            QApplication::processEvents();
            recomputeGaps.stop();
            recomputeMaxGapMs = std::max(recomputeMaxGapMs, recomputeGaps.maxGapMs);
            recomputeMaxGapCpuMs = std::max(recomputeMaxGapCpuMs, recomputeGaps.maxGapCpuMs);

            // Closed some way into a third computation.
            form.press(ids::computeLabel);
            QElapsedTimer into;
            into.start();
            while (into.elapsed() < closeAfterMs)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            closeAfterMs = closeAfterMs * 3 + 400;
            QElapsedTimer closing;
            closing.start();
            services.unregisterWindow(form);
            form.fireDestroying();
            closeMs = std::max(closeMs, closing.nsecsElapsed() / 1e6);
        }
        files.reset();
        state.ResumeTiming();
    }
    state.counters["import_ms"] = importMs;
    state.counters["compute_ms"] = computeMs;
    state.counters["max_ui_gap_ms"] = maxGapMs;
    state.counters["recompute_max_ui_gap_ms"] = recomputeMaxGapMs;
    state.counters["max_ui_gap_cpu_ms"] = maxGapCpuMs;
    state.counters["recompute_max_ui_gap_cpu_ms"] = recomputeMaxGapCpuMs;
    state.counters["close_ms"] = closeMs;
    state.counters["click_ms"] = clickMs;
    state.counters["hand_over_ms"] = services.longestHandOverMs;
    state.counters["table_mb"] = static_cast<double>(table.size()) / 1e6;
    state.counters["peak_mb"] = static_cast<double>(peak) / 1e6;
    state.counters["peak_per_text"] = static_cast<double>(peak) / static_cast<double>(table.size());
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    AnsweringQtServices services;
    const std::string sample = readExampleTable("资金流向.txt");

    struct Case {
        const char* name;
        std::string table;
    };
    static const Case cases[] = {
        {"BM_ImportAndCompute/OneLineOf1MB", oneLongLine(sample, 1'000'000)},
        {"BM_ImportAndCompute/OneLineOf10MB", oneLongLine(sample, 10'000'000)},
        {"BM_ImportAndCompute/Rows1000000", manyRows(sample, 1'000'000)},
    };
    for (const Case& c : cases) {
        benchmark::RegisterBenchmark(c.name,
                                     [&services, &c](benchmark::State& state) {
                                         importAndCompute(state, services, c.table);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
