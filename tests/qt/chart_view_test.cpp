// The chart window and the marked rows on the Qt backend: the chart as QPainter paints it,
// compared with its drawing; the pointer telling the form its moves; a list row's own colour
// and tip; and a right-click or Enter on a row reaching the form.
#include <gtest/gtest.h>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTreeView>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/charset.h"
#include "platform/qt/form_widget.h"
#include "qt_test_support.h"
#include "support/drawing_check.h"
#include "support/row_events_window.h"
#include "support/scripted_services.h"
#include "tenday/stock_chart.h"
#include "tenday/stock_chart_window_ids.h"

namespace kestrum {
namespace {

namespace ids = tenday::stock_chart_ids;

// Sixty trading days of a stock whose inflow swings between +3 and -2 亿.
std::shared_ptr<tenday::StockChart> sixtyDays() {
    // Builds a chart whose 60 slots have day numbers, varying prices and a sine-shaped inflow, and
    // lays it out at the fixed chart size.
    auto chart = std::make_shared<tenday::StockChart>();
    chart->code = "600000";
    chart->name = gbk("浦发银行");
    for (int i = 0; i < 60; ++i) {
        // Within each block of 28 slots the day number rises by one, and it jumps by 100 at each
        // new block. For example, i = 30 gives the base + 100 + 2.
        const TradingDay day = 20241001 + (i / 28) * 100 + i % 28;
        // At i = 0 the inflow is 0.5 × 1e8 = 50,000,000.
        const auto inflow = static_cast<std::int64_t>((0.5 + 2.5 * std::sin(i / 6.0)) * 1e8);
        // The price `10 + (i % 9) / 4` runs from 10.0 to 12.0 in steps of 0.25.
        chart->days.push_back(
            {day, 0, {chart->code, chart->name, 10.0f + static_cast<float>(i % 9) / 4, 1, inflow}});
    }
    // The layout uses the same width and height that the chart widget is expected to have. So the
    // layout's bar x values are widget pixels.
    chart->layout = layOutBarLineChart(tenday::stockChartSeries(chart->days),
                                       tenday::kStockChartWidth, tenday::kStockChartHeight);
    // Starting at the last slot, 59, makes the later move to slot 9 a visible change.
    chart->pointedSlot = 59;
    return chart;
}

// The chart window of sixty days, shown.
struct ShownChart {
    // Before any widget.
    QApplication& application = testApplication();
    ScriptedServices services;
    std::shared_ptr<tenday::StockChart> chart = sixtyDays();
    Form form{tenday::stockChartWindow(chart), services};
    FormWidget widget{form};
    // Runs last among the members, because members are built in declaration order. By then the
    // form and widget exist, so the created event, the show and one event turn happen on a
    // complete window.
    bool shown = [this] {
        form.fireCreated();
        widget.show();
        QApplication::processEvents();
        return true;
    }();
};

// Packs a pixel into a `Colour` with red in the low byte and blue in bits 16–23. The lambda holds
// `image` by reference, so the image must outlive every call.
testing::PixelReader readerOf(const QImage& image) {
    return [&image](int x, int y) {
        const QRgb pixel = image.pixel(x, y);
        return static_cast<Colour>(qRed(pixel) | (qGreen(pixel) << 8) | (qBlue(pixel) << 16));
    };
}

TEST(ChartView, PaintsTheDrawingOfTheChart) {
    SKIP_GRABS_UNDER_THREAD_SANITIZER();
    ShownChart shown;
    QWidget* area = shown.widget.widgetOf(ids::chart);
    ASSERT_NE(area, nullptr);
    // Equal sizes let the drawing's coordinates be read as the grab's pixels one to one.
    EXPECT_EQ(area->size(), QSize(tenday::kStockChartWidth, tenday::kStockChartHeight));
    const QImage image = area->grab().toImage();
    // Only when the variable is set is the grab saved, so a person can look at it.
    if (const char* folder = std::getenv("KESTRUM_SCREENSHOT_DIR"))
        image.save(QString::fromUtf8(folder) + QStringLiteral("/chart_qt.png"));
    const Drawing& drawing = shown.form.control(ids::chart).drawing();
    const testing::DrawingComparison comparison =
        testing::compareDrawing(drawing, image.width(), image.height(), readerOf(image));
    // Over half of the pixels must take part, at most 1% of them may differ, and each text box
    // must have ink in it.
    EXPECT_GT(comparison.compared, image.width() * image.height() / 2);
    EXPECT_LE(comparison.mismatchShare(), 0.01);
    EXPECT_EQ(comparison.inkedTextBoxes, comparison.textBoxes);

    // The comparison sees a wrong picture: the same chart with its bars the other way round.
    Drawing flipped = drawing;
    // Swaps the positive and negative colours of every rectangle wider than 3 px, leaving narrower
    // ones alone. The result has the same shapes but the wrong colours, and the comparison must
    // then report over 5% mismatch.
    for (DrawingItem& item : flipped.items) {
        if (auto* bar = std::get_if<DrawnRectangle>(&item); bar && bar->width > 3)
            bar->colour = bar->colour == ChartLook{}.positiveBar ? ChartLook{}.negativeBar
                                                                 : ChartLook{}.positiveBar;
    }
    EXPECT_GT(testing::compareDrawing(flipped, image.width(), image.height(), readerOf(image))
                  .mismatchShare(),
              0.05);
}

TEST(ChartView, PointerMovesPointAnotherDay) {
    ShownChart shown;
    // `bars[9]` is the tenth slot. The pointer moves to the horizontal middle of its bar, at
    // height 200.
    const ChartBar& tenth = shown.chart->layout.bars[9];
    QMouseEvent move(QEvent::MouseMove, QPointF(tenth.x + tenth.width / 2.0, 200),
                     QPointF(tenth.x + tenth.width / 2.0, 200), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // `sendEvent` is synchronous, so the checks right after it already see the pointed slot and
    // the day text.
    QApplication::sendEvent(shown.widget.widgetOf(ids::chart), &move);
    EXPECT_EQ(shown.chart->pointedSlot, 9);
    EXPECT_EQ(shown.form.control(ids::dayValues).caption(),
              tenday::stockDayText(shown.chart->days[9]));
}

TEST(ListRowsView, ShowTheirOwnColourAndTipAndTakeRightClicksAndEnter) {
    testApplication();
    ScriptedServices services;
    testing::RowEvents rows;
    Form form(rows.window(300, 200, 0, 0), services);
    FormWidget widget(form);
    widget.show();
    Control& list = form.control("list");
    list.setListColours(0x000000, 0x2A69FF, 0x2A69FF);
    list.replaceRows({{"600000", gbk("甲")}, {"000001", gbk("乙")}, {"300750", gbk("丙")}});
    QApplication::processEvents();
    // The style is set after the view has shown its rows, so the model must report a change to
    // rows that already exist.
    list.setRowStyle(1, {0x8B0000, gbk("新进入")});

    auto* view = qobject_cast<QTreeView*>(widget.widgetOf("list"));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    // The row colour 0x8B0000 comes out as `QColor(0, 0, 0x8B)`: blue in the high byte and red in
    // the low byte, the same layout `readerOf` uses.
    EXPECT_EQ(model->data(model->index(1, 1), Qt::ForegroundRole).value<QColor>(),
              QColor(0, 0, 0x8B));
    EXPECT_EQ(model->data(model->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));
    EXPECT_EQ(model->data(model->index(1, 0), Qt::ToolTipRole).toString(),
              QStringLiteral("新进入"));
    // A row without a tip gives an invalid variant, not an empty string.
    EXPECT_FALSE(model->data(model->index(2, 0), Qt::ToolTipRole).isValid());
    EXPECT_EQ(model->data(model->index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("乙"));

    // A menu at the centre of the third row must give "right 2". A second menu at (5, 190), below
    // the three rows, must give no event, since only one "right" is expected.
    const QRect third = view->visualRect(model->index(2, 0));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, third.center(),
                           view->viewport()->mapToGlobal(third.center()));
    QApplication::sendEvent(view->viewport(), &menu);
    QContextMenuEvent belowRows(QContextMenuEvent::Mouse, QPoint(5, 190),
                                view->viewport()->mapToGlobal(QPoint(5, 190)));
    QApplication::sendEvent(view->viewport(), &belowRows);
    view->setCurrentIndex(model->index(1, 0));
    QTest::keyClick(view, Qt::Key_Return);
    // Return and keypad Enter on current row 1 each give "enter 1".
    QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(rows.events, (std::vector<std::string>{"right 2", "enter 1", "enter 1"}));
}

}  // namespace
}  // namespace kestrum
