/*
 * Builds and drives the chart window of one stock. stockChartOf takes the code's saved days from
 * the ranking history and lays them out as bars of ten-day inflow in yi beside a price line,
 * pointing at the last day. onStockChartCreated colours the window from the skin and shows the
 * pointed day, and each pointer move over a new slot shows and redraws that day. exportStockChart
 * writes the days as CSV through a save dialog. openStockChart builds the chart from a list row's
 * first two cells and runs it modally.
 */
#include "tenday/stock_chart.h"

#include <cmath>
#include <limits>

#include "common/charset.h"
#include "common/export/list_exporter.h"
#include "common/file_dialog.h"
#include "common/file_system.h"
#include "common/form/form.h"
#include "common/number_text.h"
#include "common/skin/skin_table.h"
#include "tenday/main_window.h"
#include "tenday/stock_chart_window_ids.h"

namespace kestrum::tenday {
namespace {

namespace ids = stock_chart_ids;

// Bars are in yi: an inflow of 250000000 yuan draws as a bar of 2.5.
constexpr double kYuanPerYi = 100000000.0;

// A non-finite price or change gives empty text, so the caption and the CSV show nothing rather
// than an infinity.
std::string numberText(float value) {
    return std::isfinite(value) ? singleToText(value) : std::string();
}

// A CSV field: quoted when it holds a separator, a quote or a line break; a text that a
// spreadsheet would take for a formula gets a leading apostrophe.
std::string csvField(std::string text) {
    // The apostrophe comes before the quoting check, so "=a,b" ends up as "'=a,b" inside quotes.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string::npos)
        text.insert(0, 1, '\'');
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        // A quote inside the field is doubled: a"b becomes "a""b".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// The file name offered for the export: the code's letters and digits only, since the code
// comes from the quote service.
std::string exportFileName(const std::string& code) {
    std::string safe;
    for (const char c : code) {
        // Only ASCII letters and digits are kept; a code with none leaves just the GBK suffix.
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            safe += c;
    }
    return safe + gbk("走势.csv");
}

}  // namespace

std::string stockChartTitle(const std::string& code, const std::string& name) {
    return code + " " + name + " " + gbk("走势");
}

BarLineSeries stockChartSeries(const std::vector<StockDay>& days) {
    BarLineSeries series;
    for (const StockDay& day : days) {
        series.slotLabels.push_back(monthDayText(day.day));
        series.bars.push_back(static_cast<double>(day.stock.tenDayNetInflow) / kYuanPerYi);
        // A non-finite price enters the line as NaN.
        series.line.push_back(std::isfinite(day.stock.price)
                                  ? static_cast<double>(day.stock.price)
                                  : std::numeric_limits<double>::quiet_NaN());
    }
    return series;
}

StockChart stockChartOf(RankingHistory* history, const std::string& code, const std::string& name) {
    StockChart chart;
    chart.code = code;
    chart.name = name;
    // Without a history there are no days, and the layout is made from empty series.
    if (history)
        chart.days = history->series(code);
    chart.layout =
        layOutBarLineChart(stockChartSeries(chart.days), kStockChartWidth, kStockChartHeight);
    // -1 when there are no days; onStockChartCreated checks this before showing a day.
    chart.pointedSlot = static_cast<int>(chart.days.size()) - 1;
    return chart;
}

Drawing stockChartDrawing(const StockChart& chart) {
    ChartLook look;
    const SkinColours skin = SkinTable::colours(chart.skinNumber);
    look.background = skin.windowBackground;
    // A skin whose info text colour is 0 leaves the look's own text colour.
    if (skin.infoText != 0)
        look.text = skin.infoText;
    look.barTitle = gbk("十日净流入（亿）");
    look.lineTitle = gbk("价格");
    look.emptyText = gbk("没有保存过这只股票的行情");
    return drawBarLineChart(chart.layout, chart.pointedSlot, look);
}

std::string stockDayText(const StockDay& day) {
    return isoDateText(day.day) + gbk("  十日净流入 ") + formatAmount(day.stock.tenDayNetInflow) +
           gbk("  价格 ") + numberText(day.stock.price) + gbk("  十日涨幅 ") +
           numberText(day.stock.tenDayChange);
}

std::string stockChartCsv(const std::vector<StockDay>& days) {
    // Starts with the UTF-8 byte-order mark; codes and names are turned from GBK to UTF-8 to match
    // it, and the inflow is written as a plain integer, unlike the amount in the caption.
    std::string csv = "\xEF\xBB\xBF日期,代码,名称,价格,十日涨幅,十日净流入\r\n";
    for (const StockDay& day : days) {
        csv += isoDateText(day.day) + "," + csvField(gbkToUtf8(day.stock.code)) + "," +
               csvField(gbkToUtf8(day.stock.name)) + "," + numberText(day.stock.price) + "," +
               numberText(day.stock.tenDayChange) + "," + int64ToText(day.stock.tenDayNetInflow) +
               "\r\n";
    }
    return csv;
}

void onStockChartCreated(StockChart& chart, Form& form) {
    const SkinColours skin = SkinTable::colours(chart.skinNumber);
    form.setBackgroundColour(skin.windowBackground);
    Control& values = form.control(ids::dayValues);
    values.setBackgroundColour(skin.infoBackground);
    values.setTextColour(skin.infoText);
    Control& exportLabel = form.control(ids::exportLabel);
    exportLabel.setBackgroundColour(skin.actionBackground);
    exportLabel.setTextColour(skin.actionText);
    // With no days the export label is disabled, and exportStockChart also returns early then.
    exportLabel.setEnabled(!chart.days.empty());
    if (chart.pointedSlot >= 0)
        values.setCaption(stockDayText(chart.days[static_cast<std::size_t>(chart.pointedSlot)]));
    form.control(ids::chart).setDrawing(stockChartDrawing(chart));
}

void onStockChartPointerMoved(StockChart& chart, Form& form, int x) {
    const int slot = slotAt(chart.layout, x);
    // A position outside every slot, or the slot already shown, changes nothing and draws nothing.
    if (slot < 0 || slot == chart.pointedSlot)
        return;
    chart.pointedSlot = slot;
    form.control(ids::dayValues)
        .setCaption(stockDayText(chart.days[static_cast<std::size_t>(slot)]));
    form.control(ids::chart).setDrawing(stockChartDrawing(chart));
}

void exportStockChart(StockChart& chart, Form& form) {
    if (chart.days.empty() || chart.files == nullptr)
        return;
    Services& services = form.services();
    SaveFileOptions options;
    options.owner = &form;
    options.initialDirectory = chart.exportFolder;
    options.defaultFileName = pathFromGbk(exportFileName(chart.code));
    options.filter = gbk("CSV文件（Excel可打开）|*.csv");
    const Utf8Path path = FileDialog(services, *chart.files).save(options);
    // An empty path ends the export without writing.
    if (path.empty())
        return;
    const std::string csv = stockChartCsv(chart.days);
    bool written = false;
    services.runInBackground(
        form, [&] { written = chart.files->writeFile(path, csv); }, [] {});
    // The message shows whenever written is still false once runInBackground returns.
    if (!written)
        services.messageBox(gbk("写出走势数据到磁盘失败？"));
}

void openStockChart(TenDayProgram& program, Form& form, std::string_view listName, int row) {
    const Control& list = form.control(listName);
    // Cells 0 and 1 of the row are read as code and name; the window gets the chart through a
    // shared pointer.
    auto chart = std::make_shared<StockChart>(
        stockChartOf(program.history.get(), list.cell(row, 0), list.cell(row, 1)));
    chart->skinNumber = program.skin.skinNumber();
    chart->files = &program.files;
    chart->exportFolder = program.layout.exportStartFolder;
    program.services.runModal(stockChartWindow(chart));
}

RowHandler openStockChartOfRow(TenDayProgram& program, std::string_view listName) {
    // The list name is copied into the handler so it does not depend on the caller's view; program
    // is held by reference and must outlive the handler.
    return [&program, listName = std::string(listName)](Form& form, int row) {
        openStockChart(program, form, listName, row);
    };
}

}  // namespace kestrum::tenday
