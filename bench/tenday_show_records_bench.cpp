// showRecords of 5,000 ten-day records into the left list of the real kestrum_xun window,
// on the Qt backend (offscreen), until the list has been painted; and into the form alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "common/charset.h"
#include "common/form/form.h"
#include "platform/qt/form_widget.h"
#include "platform/qt/qt_services.h"
#include "tenday/main_window_ids.h"
#include "tenday/show_records.h"

namespace {

using namespace kestrum;
namespace ids = kestrum::tenday::ids;

// Codes run 600000 to 604999. Price cycles through 97 steps of 0.37 from 12.34, change through 13
// whole steps from -3.5 to 8.5, and inflow falls by 699,000 a row, so row 4999 still has
// 5,699,000.
TenDayRecords fiveThousandRecords() {
    TenDayRecords records;
    for (int i = 0; i < 5000; ++i) {
        records.push_back({std::to_string(600000 + i), gbk("贵州茅台"),
                           12.34f + static_cast<float>(i % 97) * 0.37f,
                           -3.5f + static_cast<float>(i % 13),
                           3500000000LL - static_cast<std::int64_t>(i) * 699000LL});
    }
    return records;
}

}  // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a platform already set in the environment; it must come before the
    // QApplication is made, which reads it.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    QtServices services;
    // Built once and captured by reference in both benchmarks, so making the records is never
    // timed.
    const TenDayRecords records = fiveThousandRecords();

    // The form with its widgets shown, as in the program.
    benchmark::RegisterBenchmark("BM_ShowRecordsIntoQtListView",
                                 [&](benchmark::State& state) {
                                     WindowDefinition definition;
                                     ControlDefinition list =
                                         makeControl(ControlKind::ListView,
                                                     std::string(ids::quoteList), 7, 40, 544, 680);
                                     list.columns = {{gbk("代码"), 100},
                                                     {gbk("名称"), 120},
                                                     {gbk("价格"), 100},
                                                     {gbk("涨幅"), 80},
                                                     {gbk("净流入"), 120}};
                                     definition.width = 1140;
                                     definition.height = 762;
                                     definition.controls.push_back(list);
                                     Form form(definition, services);
                                     // Showing the widget and turning the event loop once before
                                     // the loop keeps the first show and layout out of the timed
                                     // iterations.
                                     FormWidget widget(form);
                                     widget.show();
                                     QApplication::processEvents();
                                     for (auto _ : state) {
                                         showRecords(form.control(ids::quoteList), records);
                                         // repaint paints at once rather than scheduling a paint,
                                         // so each iteration ends only after the list has been
                                         // drawn; processEvents then runs any events still posted.
                                         widget.repaint();
                                         QApplication::processEvents();
                                     }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    // The form's state alone, without widgets.
    benchmark::RegisterBenchmark("BM_ShowRecordsIntoForm", [&](benchmark::State& state) {
        WindowDefinition definition;
        ControlDefinition list =
            makeControl(ControlKind::ListView, std::string(ids::quoteList), 7, 40, 544, 680);
        list.columns = {{gbk("代码"), 100},
                        {gbk("名称"), 120},
                        {gbk("价格"), 100},
                        {gbk("涨幅"), 80},
                        {gbk("净流入"), 120}};
        // No window size and no widget here: only the form's own state is measured.
        definition.controls.push_back(list);
        Form form(definition, services);
        for (auto _ : state)
            showRecords(form.control(ids::quoteList), records);
    })->Unit(benchmark::kMillisecond);

    // Both benchmarks were registered with lambdas that capture main's locals by reference; those
    // stay valid because the benchmarks run here, before main returns.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
