// A chart of one value as bars and another as a line over the same run of slots (days), laid
// out in pixels: the plot area, both axes with their ticks, each bar's rectangle, each
// point, and which slots carry their label under the plot. The bars' axis always holds 0:
// positive bars stand on the zero line, negative ones hang below it. Its ticks are on the
// left and lay the grid; the line's axis has its ticks on the right.
//
//     BarLineChart chart = layOutBarLineChart({labels, inflows, prices}, 796, 430);
//     form.control(ids::chart).setDrawing(drawBarLineChart(chart, slotAt(chart, x), look));
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/chart/value_axis.h"
#include "common/form/drawing.h"

namespace kestrum {

struct BarLineSeries {
    std::vector<std::string> slotLabels;  // GBK, one per slot ("12-11")
    std::vector<double> bars;             // one per slot
    std::vector<double> line;             // one per slot; NaN leaves the slot without a point
};

struct ChartBar {
    int x = 0, y = 0, width = 0, height = 0;  // height 0 for a value of 0
    bool negative = false;
};

struct ChartPoint {
    int x = 0, y = 0;
};

struct SlotLabel {
    int slot = 0;
    int x = 0;  // the slot's centre
    std::string text;
};

struct BarLineChart {
    int width = 0, height = 0;
    // The plot area: x from plotLeft up to plotRight, y from plotTop down to plotBottom
    // (both ends inside).
    int plotLeft = 0, plotTop = 0, plotRight = 0, plotBottom = 0;
    double slotWidth = 0;
    ValueAxis barAxis;           // ticks with their y
    ValueAxis lineAxis;          // ticks with their y; no ticks when no slot has a line value
    int zeroY = 0;               // where the bars' value 0 is
    std::vector<ChartBar> bars;  // one per slot
    std::vector<std::optional<ChartPoint>> points;  // one per slot
    std::vector<SlotLabel> slotLabels;              // the labelled slots, the last one always
};

// Room for the tick labels left and right, the axis titles above and the slot labels below.
inline constexpr int kChartLeftMargin = 56;
inline constexpr int kChartRightMargin = 56;
inline constexpr int kChartTopMargin = 28;
inline constexpr int kChartBottomMargin = 26;
// The width a slot label needs; labels further apart than this do not touch.
inline constexpr int kSlotLabelWidth = 44;

// Slots beyond the shortest of the three lists are left out.
BarLineChart layOutBarLineChart(const BarLineSeries& series, int width, int height);

// The slot whose column holds x; -1 outside the plot area or when there are no slots.
int slotAt(const BarLineChart& chart, int x);

struct ChartLook {
    Colour background = 0x000000;
    Colour grid = 0x303030;
    Colour zeroLine = 0x909090;
    Colour text = 0xC0C0C0;
    Colour positiveBar = 0x3C3CE6;  // red (0x00BBGGRR)
    Colour negativeBar = 0x50B428;  // green
    Colour line = 0x00D7FF;         // gold
    Colour pointer = 0xB4B4B4;
    int fontHeight = 12;
    std::string barTitle;   // GBK, over the left ticks
    std::string lineTitle;  // GBK, over the right ticks
    std::string emptyText;  // GBK, in the middle when there are no slots
};

// The chart as a picture; pointedSlot (or -1) gets an upright line through its centre.
Drawing drawBarLineChart(const BarLineChart& chart, int pointedSlot, const ChartLook& look);

}  // namespace kestrum
