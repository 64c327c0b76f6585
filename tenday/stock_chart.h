// The chart of one stock over the kept trading days: its ten-day inflow as bars (in 亿,
// negative below the zero line), its price as a line, the values of the day under the pointer
// above the chart, and the days exported as a CSV file that spreadsheet programs open.
// Opened by a right-click, or Enter, on a row of either list of the main window.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/chart/bar_line_chart.h"
#include "common/form/window_definition.h"
#include "common/history/ranking_history.h"
#include "common/path_text.h"

namespace kestrum {
class FileSystem;
class Form;
namespace tenday {

struct TenDayProgram;

// The chart area's size in the window.
inline constexpr int kStockChartWidth = 796;
inline constexpr int kStockChartHeight = 430;

// One open chart window's state, shared by its handlers.
struct StockChart {
    std::string code;  // GBK
    std::string name;  // GBK
    std::vector<StockDay> days;
    BarLineChart layout;
    int pointedSlot = -1;
    std::int32_t skinNumber = 1;
    FileSystem* files = nullptr;
    Utf8Path exportFolder;
};

// "600000 浦发银行 走势"
std::string stockChartTitle(const std::string& code, const std::string& name);

// Bars in 亿, prices, "MM-DD" labels.
BarLineSeries stockChartSeries(const std::vector<StockDay>& days);

// The chart of the stock's kept days (none without a history), laid out for the window.
StockChart stockChartOf(RankingHistory* history, const std::string& code, const std::string& name);

// The picture with the slot under the pointer marked.
Drawing stockChartDrawing(const StockChart& chart);

// "2024-12-11  十日净流入 1.23亿  价格 12.34  十日涨幅 -3.5"
std::string stockDayText(const StockDay& day);

// The days as CSV: UTF-8 with a byte-order mark, a heading line, CR LF line ends; a code or
// name that could start a spreadsheet formula is written as text.
std::string stockChartCsv(const std::vector<StockDay>& days);

WindowDefinition stockChartWindow(const std::shared_ptr<StockChart>& chart);

// Handlers of the chart window.
void onStockChartCreated(StockChart& chart, Form& form);
void onStockChartPointerMoved(StockChart& chart, Form& form, int x);
void exportStockChart(StockChart& chart, Form& form);

// Opens the chart window of the stock in a row of a list (its code in column 0, its name in
// column 1) and returns when it is closed.
void openStockChart(TenDayProgram& program, Form& form, std::string_view listName, int row);
RowHandler openStockChartOfRow(TenDayProgram& program, std::string_view listName);

}  // namespace tenday
}  // namespace kestrum
