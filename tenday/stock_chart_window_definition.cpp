// The chart window of one stock, positions relative to the window.
#include "common/charset.h"
#include "common/form/form.h"
#include "tenday/stock_chart.h"
#include "tenday/stock_chart_window_ids.h"

namespace kestrum::tenday {

// Builds the chart window's definition; every handler captures the shared chart by value, so the
// one StockChart outlives whichever of the window's handlers runs last.
WindowDefinition stockChartWindow(const std::shared_ptr<StockChart>& chart) {
    namespace ids = stock_chart_ids;
    WindowDefinition window;
    window.title = stockChartTitle(chart->code, chart->name);
    window.x = 120;
    window.y = 100;
    window.width = 820;
    window.height = 520;
    // The created handler fills the window from the chart; it is run when the form is made, before
    // any pointer movement.
    window.onCreated = [chart](Form& form) { onStockChartCreated(*chart, form); };

    std::vector<ControlDefinition>& c = window.controls;
    c.push_back(makeControl(ControlKind::Label, std::string(ids::dayValues), 12, 6, 796, 28));
    // The drawing area uses the same width and height that the chart layout is sized for.
    c.push_back(makeControl(ControlKind::DrawingArea, std::string(ids::chart), 12, 38,
                            kStockChartWidth, kStockChartHeight));
    // Only the horizontal position matters, because the slot under the pointer is chosen by x
    // alone.
    c.back().onPointerMoved = [chart](Form& form, int x, int) {
        onStockChartPointerMoved(*chart, form, x);
    };
    // The export label sits 10 pixels below the chart, at 38 + 430 + 10 = 478, and exports when it
    // is pressed.
    c.push_back(makeControl(ControlKind::Label, std::string(ids::exportLabel), 12, 478, 88, 32,
                            gbk("导出")));
    c.back().toolTip = gbk("把图中各日的行情存为CSV文件，Excel可以打开");
    c.back().onLeftPressed = [chart](Form& form) { exportStockChart(*chart, form); };
    return window;
}

}  // namespace kestrum::tenday
