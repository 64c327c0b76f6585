/*
 * Turns a bar series and a line series into pixel geometry, and that geometry into a Drawing.
 * layOutBarLineChart sets the plot area, builds both axes with niceAxis and maps values to y with
 * pixelOf. It also fills one bar and one optional point per slot and picks the labelled slots.
 * drawBarLineChart only reads that result, and slotAt maps a mouse x back to a slot with the same
 * slotWidth.
 */
#include "common/chart/bar_line_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrum {
namespace {

// About one tick every 60 pixels of height.
constexpr int kPixelsPerTick = 60;

// The axis minimum maps to bottom and the maximum to top. For an axis 0 to 100 with top 28 and
// bottom 403, the value 50 gives 403 - 0.5 × 375 = 215.5, rounded to 216. A zero span puts every
// value at bottom.
int pixelOf(const ValueAxis& axis, double value, int top, int bottom) {
    const double span = axis.maximum - axis.minimum;
    const double fraction = span > 0 ? (value - axis.minimum) / span : 0;
    return static_cast<int>(std::lround(bottom - fraction * (bottom - top)));
}

void placeTicks(ValueAxis& axis, int top, int bottom) {
    for (AxisTick& tick : axis.ticks)
        tick.y = pixelOf(axis, tick.value, top, bottom);
}

}  // namespace

BarLineChart layOutBarLineChart(const BarLineSeries& series, int width, int height) {
    BarLineChart chart;
    chart.width = width;
    chart.height = height;
    chart.plotLeft = kChartLeftMargin;
    chart.plotTop = kChartTopMargin;
    // The edges are inclusive, hence the -1; width 796 gives plotRight 739. The max keeps the area
    // from inverting when the size is smaller than the margins.
    chart.plotRight = std::max(chart.plotLeft, width - kChartRightMargin - 1);
    chart.plotBottom = std::max(chart.plotTop, height - kChartBottomMargin - 1);
    const int top = chart.plotTop, bottom = chart.plotBottom;
    // A height of 430 gives a plot from 28 to 403, so 375 / 60 = 6 ticks are wanted; the minimum
    // is 2.
    const int wantedTicks = std::max(2, (bottom - top) / kPixelsPerTick);

    const std::size_t slots =
        std::min({series.slotLabels.size(), series.bars.size(), series.line.size()});
    // The bar range starts at 0, so the bar axis always holds zero. The line range starts empty
    // (+inf to -inf), so hasLine stays false when no line value is finite.
    double lowBar = 0, highBar = 0;
    double lowLine = std::numeric_limits<double>::infinity();
    double highLine = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < slots; ++i) {
        if (std::isfinite(series.bars[i])) {
            lowBar = std::min(lowBar, series.bars[i]);
            highBar = std::max(highBar, series.bars[i]);
        }
        if (std::isfinite(series.line[i])) {
            lowLine = std::min(lowLine, series.line[i]);
            highLine = std::max(highLine, series.line[i]);
        }
    }
    chart.barAxis = niceAxis(lowBar, highBar, wantedTicks);
    placeTicks(chart.barAxis, top, bottom);
    chart.zeroY = pixelOf(chart.barAxis, 0, top, bottom);
    const bool hasLine = lowLine <= highLine;
    if (hasLine) {
        chart.lineAxis = niceAxis(lowLine, highLine, wantedTicks);
        placeTicks(chart.lineAxis, top, bottom);
    } else {
        chart.lineAxis.ticks.clear();
    }
    // With no slots the axes are still built, but bars stays empty, so drawing shows emptyText and
    // slotAt returns -1.
    if (slots == 0)
        return chart;

    // For a 684-pixel-wide plot and 20 slots, each slot is 34.2 wide and its bar 34.2 × 0.6 =
    // 20.52, truncated to 20; bars are kept between 1 and 40 pixels wide.
    chart.slotWidth = static_cast<double>(chart.plotRight - chart.plotLeft + 1) / slots;
    const int barWidth = std::clamp(static_cast<int>(chart.slotWidth * 0.6), 1, 40);
    for (std::size_t i = 0; i < slots; ++i) {
        const double centre = chart.plotLeft + (static_cast<double>(i) + 0.5) * chart.slotWidth;
        const int x = static_cast<int>(std::lround(centre));
        ChartBar bar;
        bar.x = static_cast<int>(std::lround(centre - barWidth / 2.0));
        bar.width = barWidth;
        // A non-finite bar counts as 0 and gets height 0, so it is not drawn.
        const double value = std::isfinite(series.bars[i]) ? series.bars[i] : 0;
        const int valueY = pixelOf(chart.barAxis, value, top, bottom);
        bar.negative = value < 0;
        // y is the rectangle's top: a positive bar rises from zeroY, and a negative one starts at
        // zeroY and hangs down.
        bar.y = std::min(valueY, chart.zeroY);
        bar.height = std::abs(valueY - chart.zeroY);
        chart.bars.push_back(bar);
        if (hasLine && std::isfinite(series.line[i]))
            chart.points.push_back(
                ChartPoint{x, pixelOf(chart.lineAxis, series.line[i], top, bottom)});
        else
            chart.points.push_back(std::nullopt);
    }
    // Every k-th slot counted back from the last, so that the latest day is always named.
    const int every = std::max(1, static_cast<int>(std::ceil(kSlotLabelWidth / chart.slotWidth)));
    // Walking back from the last slot and inserting at the front keeps slotLabels in ascending
    // order. A 34.2-wide slot gives every = ceil(44 / 34.2) = 2, so 20 slots label slots 1, 3, …,
    // 19.
    for (int slot = static_cast<int>(slots) - 1; slot >= 0; slot -= every) {
        const double centre = chart.plotLeft + (static_cast<double>(slot) + 0.5) * chart.slotWidth;
        chart.slotLabels.insert(chart.slotLabels.begin(),
                                SlotLabel{slot, static_cast<int>(std::lround(centre)),
                                          series.slotLabels[static_cast<std::size_t>(slot)]});
    }
    return chart;
}

int slotAt(const BarLineChart& chart, int x) {
    if (chart.bars.empty() || x < chart.plotLeft || x > chart.plotRight)
        return -1;
    const int slot = static_cast<int>((x - chart.plotLeft) / chart.slotWidth);
    // The min keeps the index below the bar count even if the division reaches it.
    return std::min(slot, static_cast<int>(chart.bars.size()) - 1);
}

Drawing drawBarLineChart(const BarLineChart& chart, int pointedSlot, const ChartLook& look) {
    Drawing drawing;
    drawing.background = look.background;
    const int left = chart.plotLeft, right = chart.plotRight;
    const int top = chart.plotTop, bottom = chart.plotBottom;
    const int font = look.fontHeight;
    const int labelHeight = font + 6;

    // Bar ticks lay the grid across the plot, with labels right-aligned in the left margin; line
    // ticks get labels only.
    for (const AxisTick& tick : chart.barAxis.ticks) {
        drawing.add(DrawnLine{left, tick.y, right, tick.y, look.grid, 1});
        drawing.add(DrawnText{0, tick.y - labelHeight / 2, left - 6, labelHeight, tick.label,
                              look.text, font, TextAlignment::Right});
    }
    for (const AxisTick& tick : chart.lineAxis.ticks)
        drawing.add(DrawnText{right + 6, tick.y - labelHeight / 2, chart.width - right - 6,
                              labelHeight, tick.label, look.line, font, TextAlignment::Left});
    drawing.add(DrawnText{0, 2, left + 60, labelHeight, look.barTitle, look.text, font,
                          TextAlignment::Left});
    drawing.add(DrawnText{right - 60, 2, chart.width - right + 59, labelHeight, look.lineTitle,
                          look.line, font, TextAlignment::Right});

    if (chart.bars.empty()) {
        drawing.add(DrawnText{left, top, right - left + 1, bottom - top + 1, look.emptyText,
                              look.text, font + 2, TextAlignment::Centre});
        return drawing;
    }
    for (const ChartBar& bar : chart.bars) {
        if (bar.height > 0)
            drawing.add(DrawnRectangle{bar.x, bar.y, bar.width, bar.height,
                                       bar.negative ? look.negativeBar : look.positiveBar});
    }
    // The zero line is drawn after the bars, so it stays visible over their edges.
    drawing.add(DrawnLine{left, chart.zeroY, right, chart.zeroY, look.zeroLine, 1});
    if (pointedSlot >= 0 && pointedSlot < static_cast<int>(chart.bars.size())) {
        const ChartBar& bar = chart.bars[static_cast<std::size_t>(pointedSlot)];
        const int x = bar.x + bar.width / 2;
        drawing.add(DrawnLine{x, top, x, bottom, look.pointer, 1});
    }
    // A missing point resets previous, so the line breaks at gaps. A point after a gap, or the
    // first one, is marked with a 3 by 3 square instead of a segment.
    const ChartPoint* previous = nullptr;
    for (const std::optional<ChartPoint>& point : chart.points) {
        if (!point) {
            previous = nullptr;
            continue;
        }
        if (previous)
            drawing.add(DrawnLine{previous->x, previous->y, point->x, point->y, look.line, 2});
        else
            drawing.add(DrawnRectangle{point->x - 1, point->y - 1, 3, 3, look.line});
        previous = &*point;
    }
    // Each label is centred on its slot, just below the plot area.
    for (const SlotLabel& label : chart.slotLabels)
        drawing.add(DrawnText{label.x - kSlotLabelWidth / 2, bottom + 4, kSlotLabelWidth,
                              labelHeight, label.text, look.text, font, TextAlignment::Centre});
    return drawing;
}

}  // namespace kestrum
