// The chart window of one stock: the series it is drawn from, the values of the day under the
// pointer, and the days exported as CSV.
#include "tenday/stock_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "common/charset.h"
#include "common/form/form.h"
#include "support/memory_file_system.h"
#include "support/scripted_services.h"
#include "tenday/stock_chart_window_ids.h"

namespace kestrum {
namespace {

namespace ids = tenday::stock_chart_ids;

// Every day belongs to stock 600000, and its name is stored as gbk() gives it.
StockDay day(TradingDay date, const char* name, float price, float change, std::int64_t inflow) {
    return {date, 0, {"600000", gbk(name), price, change, inflow}};
}

// Sets up a chart as the window expects it: the layout comes from the days' series at the chart's
// fixed size, and the pointer starts on the last day (-1 when there are none). The export folder
// is where the save dialog opens, and files may be null when nothing is exported.
std::shared_ptr<tenday::StockChart> chartOf(std::vector<StockDay> days, FileSystem* files) {
    auto chart = std::make_shared<tenday::StockChart>();
    chart->code = "600000";
    chart->name = gbk("浦发银行");
    chart->days = std::move(days);
    chart->layout = layOutBarLineChart(tenday::stockChartSeries(chart->days),
                                       tenday::kStockChartWidth, tenday::kStockChartHeight);
    chart->pointedSlot = static_cast<int>(chart->days.size()) - 1;
    chart->files = files;
    chart->exportFolder = "/home/li";
    return chart;
}

TEST(StockChart, SeriesIsInflowInYiAndPriceByDay) {
    const BarLineSeries series = tenday::stockChartSeries(
        {day(20241210, "甲", 12.5f, 1, 150000000),
         day(20241211, "甲", std::numeric_limits<float>::quiet_NaN(), 1, -25000000)});
    // Dates show as month-day, and inflow is divided into 亿: 150000000 becomes 1.5 and -25000000
    // becomes -0.25.
    EXPECT_EQ(series.slotLabels, (std::vector<std::string>{"12-10", "12-11"}));
    EXPECT_EQ(series.bars, (std::vector<double>{1.5, -0.25}));
    EXPECT_EQ(series.line[0], 12.5);
    EXPECT_TRUE(std::isnan(series.line[1])) << "a day without a price has no point";
}

TEST(StockChart, PointerShowsTheValuesOfItsDay) {
    ScriptedServices services;
    auto chart = chartOf({day(20241210, "浦发银行", 12.5f, -3.5f, 150000000),
                          day(20241211, "浦发银行", 12.75f, -2.0f, -25000000),
                          day(20241212, "浦发银行", 13.0f, 1.5f, 30000000)},
                         nullptr);
    Form form(tenday::stockChartWindow(chart), services);
    form.fireCreated();
    const Control& values = form.control(ids::dayValues);
    // The caption starts on the last day, with inflow in 万: 30000000 is 3000万.
    EXPECT_EQ(gbkToUtf8(values.caption()), "2024-12-12  十日净流入 3000万  价格 13  十日涨幅 1.5");
    const BarLineChart& layout = chart->layout;
    // This is the horizontal middle of the second day's bar, where the pointer is moved next.
    const int secondDay = layout.bars[1].x + layout.bars[1].width / 2;

    form.movePointer(ids::chart, secondDay, 100);
    EXPECT_EQ(gbkToUtf8(values.caption()),
              "2024-12-11  十日净流入 -2500万  价格 12.75  十日涨幅 -2");
    bool pointerAtSecondDay = false;
    // The pointer is drawn as a vertical line with both ends at the pointed x, in the look's
    // pointer colour.
    for (const DrawingItem& item : form.control(ids::chart).drawing().items) {
        if (const auto* line = std::get_if<DrawnLine>(&item))
            pointerAtSecondDay =
                pointerAtSecondDay || (line->x1 == secondDay && line->x2 == secondDay &&
                                       line->colour == ChartLook{}.pointer);
    }
    EXPECT_TRUE(pointerAtSecondDay);

    form.movePointer(ids::chart, 2, 100);  // left of the plot: the pointed day stays
    EXPECT_EQ(gbkToUtf8(values.caption()),
              "2024-12-11  十日净流入 -2500万  价格 12.75  十日涨幅 -2");
}

TEST(StockChart, CsvIsUtf8WithAMarkAndKeepsFieldsWhole) {
    const std::string csv = tenday::stockChartCsv(
        {day(20241210, "浦发银行", 12.5f, -3.5f, 150000000),
         day(20241211, "A,\"B\"", std::numeric_limits<float>::quiet_NaN(), 0, -1),
         day(20241212, "=HYPERLINK(1)", 1.5f, 20, 0)});
    // Expects a UTF-8 byte order mark before the header, CRLF line ends, dates as YYYY-MM-DD and
    // GBK names turned into UTF-8. A NaN price becomes an empty field, and a field with a comma or
    // quotes is wrapped in quotes with inner quotes doubled. A leading = gets an apostrophe in
    // front.
    EXPECT_EQ(csv,
              "\xEF\xBB\xBF"
              "日期,代码,名称,价格,十日涨幅,十日净流入\r\n"
              "2024-12-10,600000,浦发银行,12.5,-3.5,150000000\r\n"
              "2024-12-11,600000,\"A,\"\"B\"\"\",,0,-1\r\n"
              "2024-12-12,600000,'=HYPERLINK(1),1.5,20,0\r\n");
}

TEST(StockChart, ExportWritesTheShownDaysWhereTheUserChooses) {
    ScriptedServices services;
    MemoryFileSystem files;
    auto chart = chartOf({day(20241210, "浦发银行", 12.5f, -3.5f, 150000000)}, &files);
    Form form(tenday::stockChartWindow(chart), services);
    form.fireCreated();

    services.dialogAnswers = {"/home/li/浦发.csv"};
    form.press(ids::exportLabel);
    ASSERT_EQ(services.dialogRequests.size(), 1u);
    // The dialog suggests the stock code plus 走势.csv and opens in the chart's export folder, and
    // the file holds exactly the CSV of the shown days.
    EXPECT_EQ(services.dialogRequests[0].defaultFileName, "600000走势.csv");
    EXPECT_EQ(services.dialogRequests[0].initialDirectory, "/home/li");
    EXPECT_EQ(files.files["/home/li/浦发.csv"], tenday::stockChartCsv(chart->days));
    EXPECT_TRUE(services.messages.empty());

    // With writes refused, the export tells the user with one message.
    files.refuseAllWrites = true;
    services.dialogAnswers = {"/home/li/again.csv"};
    form.press(ids::exportLabel);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(gbkToUtf8(services.messages[0].text), "写出走势数据到磁盘失败？");

    // A cancelled dialog returns an empty name, and no new message follows.
    services.dialogAnswers = {""};  // cancelled
    form.press(ids::exportLabel);
    EXPECT_EQ(services.messages.size(), 1u);
}

TEST(StockChart, WithoutKeptDaysTheChartSaysSoAndThereIsNothingToExport) {
    ScriptedServices services;
    MemoryFileSystem files;
    auto chart = chartOf({}, &files);
    Form form(tenday::stockChartWindow(chart), services);
    form.fireCreated();
    // With no days the caption is empty, export is disabled and the plot draws a text saying so;
    // pressing export then opens no dialog.
    EXPECT_EQ(gbkToUtf8(form.control(ids::dayValues).caption()), "");
    EXPECT_FALSE(form.control(ids::exportLabel).isEnabled());
    bool told = false;
    for (const DrawingItem& item : form.control(ids::chart).drawing().items) {
        if (const auto* text = std::get_if<DrawnText>(&item))
            told = told || gbkToUtf8(text->text) == "没有保存过这只股票的行情";
    }
    EXPECT_TRUE(told);
    form.press(ids::exportLabel);
    EXPECT_TRUE(services.dialogRequests.empty());
}

}  // namespace
}  // namespace kestrum
