// The chart model as numbers: round axes, where bars and points land, which slots are
// labelled, which slot the pointer is over, and what the picture holds.
#include "common/chart/bar_line_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kestrum {
namespace {

// NaN stands for a missing value. In a price series it breaks the line, and as an axis bound it
// makes niceAxis fall back to 0 to 1.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// Gathers tick labels in order so a whole axis compares as one vector.
std::vector<std::string> labelsOf(const ValueAxis& axis) {
    std::vector<std::string> labels;
    for (const AxisTick& tick : axis.ticks)
        labels.push_back(tick.label);
    return labels;
}

TEST(NiceAxis, SpansTheValuesInRoundSteps) {
    using Labels = std::vector<std::string>;
    const struct {
        const char* name;
        double low, high;
        int wanted;
        Labels expected;
    } cases[] = {
        {"inflows around zero",
         -0.37,
         2.6,
         6,
         {"-0.5", "0.0", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0"}},
        {"steps of 2.5 need a decimal", 0, 10, 4, {"0.0", "2.5", "5.0", "7.5", "10.0"}},
        {"large values", 0, 93, 5, {"0", "20", "40", "60", "80", "100"}},
        {"a price range", 11.82, 13.41, 6, {"11.5", "12.0", "12.5", "13.0", "13.5"}},
        {"falling only", -7.5, 0, 3, {"-7.5", "-5.0", "-2.5", "0.0"}},
        {"bounds swapped", 10, 0, 2, {"0", "5", "10"}},
        {"one value gets room around it", 12.3, 12.3, 6, {"9", "10", "11", "12", "13", "14", "15"}},
        {"zero alone gives 0 to 1", 0, 0, 2, {"0.0", "0.5", "1.0"}},
        {"no number gives 0 to 1", kNoValue, 3, 1, {"0", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ValueAxis axis = niceAxis(c.low, c.high, c.wanted);
        EXPECT_EQ(labelsOf(axis), c.expected);
        // The covering check is skipped when a bound is NaN, since min and max against NaN mean
        // nothing. The 1e-12 slack allows for rounding in the axis bounds.
        if (std::isfinite(c.low)) {
            EXPECT_LE(axis.minimum, std::min(c.low, c.high) + 1e-12);
            EXPECT_GE(axis.maximum, std::max(c.low, c.high) - 1e-12);
        }
    }
}

TEST(NiceAxis, LabelsNeverShowMinusZero) {
    // Rounding -0.0004 to two places would print "-0.00"; the sign must be dropped, as it is for
    // -0.0.
    EXPECT_EQ(axisLabel(-0.0, 1), "0.0");
    EXPECT_EQ(axisLabel(-0.0004, 2), "0.00");
    EXPECT_EQ(axisLabel(-0.5, 1), "-0.5");
    EXPECT_EQ(axisLabel(12.25, 2), "12.25");
}

// Three days in a 400 x 300 area: inflows 2, -1 and 0.5 (亿), prices 10, 11, 10.5.
BarLineChart threeDays() {
    // Shared fixture: a positive bar, a negative bar and a small positive bar, with prices whose
    // highest point falls on the middle day.
    return layOutBarLineChart({{"12-09", "12-10", "12-11"}, {2, -1, 0.5}, {10, 11, 10.5}}, 400,
                              300);
}

// Plot edges are inclusive pixels, so the right and bottom edges are the size less the margin,
// less one more.
TEST(BarLineChart, PutsBarsOnTheZeroLineAndPointsOnTheirOwnAxis) {
    const BarLineChart chart = threeDays();
    EXPECT_EQ(chart.plotLeft, kChartLeftMargin);
    EXPECT_EQ(chart.plotRight, 400 - kChartRightMargin - 1);
    EXPECT_EQ(chart.plotTop, kChartTopMargin);
    EXPECT_EQ(chart.plotBottom, 300 - kChartBottomMargin - 1);
    // Bars: -1 to 2 in steps of 1 over the 245 pixels from top to bottom; zero is a third of
    // them above the bottom.
    EXPECT_EQ(chart.barAxis.minimum, -1);
    EXPECT_EQ(chart.barAxis.maximum, 2);
    EXPECT_EQ(chart.barAxis.ticks.size(), 4u);
    EXPECT_EQ(chart.barAxis.ticks.front().y, chart.plotBottom);
    EXPECT_EQ(chart.barAxis.ticks.back().y, chart.plotTop);
    // Zero sits a third of the bar range (1 out of -1 to 2) above the bottom. A third of 245
    // pixels is 81.7, rounded to 82; the literal takes the bottom as 273, which puts zero at 191.
    EXPECT_EQ(chart.zeroY, 273 - 82);

    ASSERT_EQ(chart.bars.size(), 3u);
    // The slot width is a double: the inclusive pixel count of the plot divided by the three days.
    const double slot = (chart.plotRight - chart.plotLeft + 1) / 3.0;
    EXPECT_DOUBLE_EQ(chart.slotWidth, slot);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ChartBar& bar = chart.bars[static_cast<std::size_t>(i)];
        const double centre = chart.plotLeft + (i + 0.5) * slot;
        EXPECT_NEAR(bar.x + bar.width / 2.0, centre, 1.0) << "centred on its slot";
        EXPECT_EQ(bar.width, 40) << "six tenths of the slot, at most 40";
        ASSERT_TRUE(chart.points[static_cast<std::size_t>(i)]);
        // A price point's x is the slot centre rounded to a whole pixel; the bar centre only has
        // to be within a pixel of it.
        EXPECT_EQ(chart.points[static_cast<std::size_t>(i)]->x, std::lround(centre));
    }
    // 2 stands from the top of the plot down to the zero line; -1 hangs to its bottom.
    EXPECT_FALSE(chart.bars[0].negative);
    EXPECT_EQ(chart.bars[0].y, chart.plotTop);
    EXPECT_EQ(chart.bars[0].y + chart.bars[0].height, chart.zeroY);
    EXPECT_TRUE(chart.bars[1].negative);
    EXPECT_EQ(chart.bars[1].y, chart.zeroY);
    EXPECT_EQ(chart.bars[1].y + chart.bars[1].height, chart.plotBottom);
    // 0.5 is a quarter of the 2 that fills the space above zero, so its bar is a quarter of that
    // height.
    EXPECT_NEAR(chart.bars[2].height, (chart.zeroY - chart.plotTop) / 4.0, 1.0);

    // Prices 10 to 11 on an axis of their own: the highest price is the highest point.
    EXPECT_LE(chart.lineAxis.minimum, 10);
    EXPECT_GE(chart.lineAxis.maximum, 11);
    // Screen y grows downward, so the highest price (11, on day 1) has the smallest y, then 10.5,
    // then 10.
    EXPECT_LT(chart.points[1]->y, chart.points[2]->y);
    EXPECT_LT(chart.points[2]->y, chart.points[0]->y);
    for (const auto& point : chart.points) {
        EXPECT_GE(point->y, chart.plotTop);
        EXPECT_LE(point->y, chart.plotBottom);
    }
}

// Casting the slot width to int keeps each probe inside its slot. The +1 past a boundary keeps
// clear of the fractional edge between slots.
TEST(BarLineChart, FindsTheSlotUnderThePointer) {
    const BarLineChart chart = threeDays();
    const int slot = static_cast<int>(chart.slotWidth);
    const struct {
        int x;
        int expected;
    } cases[] = {{chart.plotLeft - 1, -1},       {chart.plotLeft, 0},
                 {chart.plotLeft + slot - 1, 0}, {chart.plotLeft + slot + 1, 1},
                 {chart.plotRight, 2},           {chart.plotRight + 1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(slotAt(chart, c.x), c.expected) << "x " << c.x;
}

TEST(BarLineChart, LabelsSlotsApartEndingWithTheLatest) {
    // 500 days over 796 pixels gives slots narrower than two pixels; this tests label thinning and
    // the one-pixel minimum bar width.
    for (const int days : {1, 7, 60, 500}) {
        SCOPED_TRACE(days);
        BarLineSeries series;
        for (int i = 0; i < days; ++i) {
            series.slotLabels.push_back("d" + std::to_string(i));
            // Sine values give inflows of both signs, so bars hang both above and below the zero
            // line.
            series.bars.push_back(std::sin(i) * 3);
            series.line.push_back(10 + i % 7);
        }
        const BarLineChart chart = layOutBarLineChart(series, 796, 430);
        ASSERT_EQ(chart.bars.size(), static_cast<std::size_t>(days));
        ASSERT_FALSE(chart.slotLabels.empty());
        // The latest day is always labelled; earlier labels are thinned so that neighbours are at
        // least kSlotLabelWidth apart.
        EXPECT_EQ(chart.slotLabels.back().slot, days - 1);
        EXPECT_EQ(chart.slotLabels.back().text, "d" + std::to_string(days - 1));
        for (std::size_t i = 1; i < chart.slotLabels.size(); ++i)
            EXPECT_GE(chart.slotLabels[i].x - chart.slotLabels[i - 1].x, kSlotLabelWidth);
        for (const ChartBar& bar : chart.bars) {
            EXPECT_GE(bar.width, 1);
            EXPECT_GE(bar.x, chart.plotLeft - 1);
            // Bars may reach a pixel or two past the plot edges from rounding at narrow slots.
            EXPECT_LE(bar.x + bar.width, chart.plotRight + 2);
        }
    }
}

TEST(BarLineChart, DaysWithoutAPriceBreakTheLine) {
    const BarLineChart chart =
        layOutBarLineChart({{"a", "b", "c", "d"}, {1, 1, 1, 1}, {10, kNoValue, 11, 12}}, 400, 300);
    ASSERT_EQ(chart.points.size(), 4u);
    EXPECT_FALSE(chart.points[1]);
    const Drawing drawing = drawBarLineChart(chart, -1, ChartLook{});
    int lineSegments = 0, dots = 0;
    for (const DrawingItem& item : drawing.items) {
        if (const auto* line = std::get_if<DrawnLine>(&item);
            line && line->colour == ChartLook{}.line)
            ++lineSegments;
        if (const auto* dot = std::get_if<DrawnRectangle>(&item);
            dot && dot->width == 3 && dot->colour == ChartLook{}.line)
            ++dots;
    }
    EXPECT_EQ(lineSegments, 1) << "c to d";
    EXPECT_EQ(dots, 2) << "a and c start a run";
}

TEST(BarLineChart, PictureHoldsBarsInTheirColoursThePointerAndTheTexts) {
    const BarLineChart chart = threeDays();
    ChartLook look;
    look.barTitle = "inflow";
    look.lineTitle = "price";
    const Drawing drawing = drawBarLineChart(chart, 1, look);
    std::vector<DrawnRectangle> bars;
    std::vector<std::string> texts;
    bool pointer = false;
    for (const DrawingItem& item : drawing.items) {
        // Rectangles wider than 3 are bars, which separates them from the 3-pixel price dots.
        if (const auto* rectangle = std::get_if<DrawnRectangle>(&item);
            rectangle && rectangle->width > 3)
            bars.push_back(*rectangle);
        if (const auto* text = std::get_if<DrawnText>(&item))
            texts.push_back(text->text);
        if (const auto* line = std::get_if<DrawnLine>(&item);
            line && line->colour == look.pointer) {
            pointer = true;
            EXPECT_EQ(line->x1, chart.bars[1].x + chart.bars[1].width / 2);
            EXPECT_EQ(line->x1, line->x2);
        }
    }
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0].colour, look.positiveBar);
    EXPECT_EQ(bars[1].colour, look.negativeBar);
    EXPECT_EQ(bars[2].colour, look.positiveBar);
    EXPECT_TRUE(pointer);
    // "-1" and "2" are bar-axis labels; the step of 1 makes them whole numbers.
    for (const char* expected : {"inflow", "price", "12-09", "12-10", "12-11", "-1", "2"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
}

TEST(BarLineChart, WithoutDaysShowsItsEmptyText) {
    ChartLook look;
    look.emptyText = "none kept";
    // With no days the layout holds no bars, slotAt finds no slot anywhere, and the picture shows
    // the look's empty text.
    const BarLineChart chart = layOutBarLineChart({}, 400, 300);
    EXPECT_TRUE(chart.bars.empty());
    EXPECT_EQ(slotAt(chart, 200), -1);
    const Drawing drawing = drawBarLineChart(chart, 0, look);
    bool shown = false;
    for (const DrawingItem& item : drawing.items) {
        if (const auto* text = std::get_if<DrawnText>(&item))
            shown = shown || text->text == "none kept";
    }
    EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace kestrum
