// Draws the about window's picture: a rising candlestick chart with a moving average,
// a main-capital inflow area and volume bars on a dark rounded panel, 632 x 280 pixels,
// written as an 8-bit RGBA PNG.
//
// Usage: kestrum_make_picture <output file>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "png_file.h"

namespace kestrum::tools {
namespace {

// Renders a fixed chart picture into an in-memory canvas and passes its bytes to the PNG encoder.
// Canvas keeps one straight-alpha colour per pixel. Every shape goes through fill, which
// supersamples an inside test and hands the coverage to blend, so rectangles, lines and stars all
// get the same soft edges. drawPicture paints back to front (panel, grid, inflow area and curve,
// candles with volume bars, moving average, then the star) because each blend composites over what
// is already there. Candle data comes from a fixed-seed generator, so each run draws the same
// candles.
constexpr int kWidth = 632;
constexpr int kHeight = 280;

struct Colour {
    double r, g, b, a;  // 0..255, alpha 0..1
};

class Canvas {
  public:
    // Every pixel starts at alpha 0, so pixels that no shape reaches stay transparent in the PNG.
    Canvas() : pixels_(static_cast<std::size_t>(kWidth) * kHeight, Colour{0, 0, 0, 0}) {}

    // Blends a colour over the pixel with the given coverage (0..1).
    void blend(int x, int y, Colour c, double coverage) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || coverage <= 0)
            return;
        Colour& p = pixels_[y * kWidth + x];
        // Coverage scales the colour's alpha. A half-covered edge pixel drawn with alpha 0.8
        // blends at 0.4.
        const double a = c.a * std::min(coverage, 1.0);
        // This is source-over compositing of straight, non-premultiplied colours. The result alpha
        // is the new alpha plus what shows through of the old one, and each channel is the
        // alpha-weighted mix divided by that total. Over a transparent pixel (p.a = 0) with a =
        // 0.25, outA is 0.25 and the pixel takes c's colour exactly.
        const double outA = a + p.a * (1 - a);
        // When both alphas are zero there is nothing to mix and the division would be by zero, so
        // the pixel is left as it is.
        if (outA <= 0)
            return;
        p.r = (c.r * a + p.r * p.a * (1 - a)) / outA;
        p.g = (c.g * a + p.g * p.a * (1 - a)) / outA;
        p.b = (c.b * a + p.b * p.a * (1 - a)) / outA;
        p.a = outA;
    }

    // Fills the region where inside(x, y) holds, with 4 x 4 samples per pixel for soft edges,
    // inside the bounding box [x0, x1) x [y0, y1).
    void fill(int x0, int y0, int x1, int y1, const std::function<bool(double, double)>& inside,
              const std::function<Colour(double, double)>& colour) {
        for (int y = std::max(y0, 0); y < std::min(y1, kHeight); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, kWidth); ++x) {
                // Samples sit at the centres of a 4 x 4 grid, at offsets 0.125, 0.375, 0.625 and
                // 0.875. The hit count over 16 becomes the coverage, so 8 hits blend the colour at
                // half strength.
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
                // Pixels with no hits are not touched. The colour is evaluated once per pixel at
                // its centre, so gradients vary per pixel, not per sample.
                if (hits > 0)
                    blend(x, y, colour(x + 0.5, y + 0.5), hits / 16.0);
            }
    }

    // The rectangle is half-open on both axes. The box is widened to whole pixels with floor and
    // ceil, and the inside test trims the fractional edges. For example, a rectangle from x 10.5
    // to 12.5 half-covers pixels 10 and 12 and fully covers pixel 11.
    void rectangle(double x0, double y0, double x1, double y1, Colour c) {
        fill(
            static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
            static_cast<int>(std::ceil(x1)), static_cast<int>(std::ceil(y1)),
            [&](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; },
            [&](double, double) { return c; });
    }

    // Strokes a segment with round caps. A sample is inside when its distance to the nearest point
    // of the segment is at most half the width. The box is padded by the full width on each side
    // so that it contains the caps.
    void line(double ax, double ay, double bx, double by, double width, Colour c) {
        const double dx = bx - ax, dy = by - ay;
        const double lengthSquared = dx * dx + dy * dy;
        const double half = width / 2;
        fill(
            static_cast<int>(std::min(ax, bx) - width), static_cast<int>(std::min(ay, by) - width),
            static_cast<int>(std::max(ax, bx) + width + 1),
            static_cast<int>(std::max(ay, by) + width + 1),
            [&](double x, double y) {
                // t is the sample's projection onto the segment, as a fraction of its length.
                // Clamping t to [0, 1] snaps samples past an end to that end point, which rounds
                // the caps. A zero-length segment uses t = 0 and draws a disc.
                double t = lengthSquared > 0 ? ((x - ax) * dx + (y - ay) * dy) / lengthSquared : 0;
                t = std::clamp(t, 0.0, 1.0);
                const double px = ax + t * dx - x, py = ay + t * dy - y;
                return px * px + py * py <= half * half;
            },
            [&](double, double) { return c; });
    }

    // Writes row by row from the top, four bytes per pixel. Colour channels are already on 0..255
    // while alpha is scaled up from 0..1. Each value is clamped and rounded, so alpha 0.55 becomes
    // 140.
    std::vector<std::uint8_t> rgba() const {
        std::vector<std::uint8_t> raw;
        raw.reserve(static_cast<std::size_t>(kWidth) * 4 * kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const Colour& p = pixels_[y * kWidth + x];
                for (double v : {p.r, p.g, p.b, p.a * 255})
                    raw.push_back(
                        static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))));
            }
        }
        return raw;
    }

  private:
    std::vector<Colour> pixels_;
};

// A 64-bit linear congruential generator with a fixed starting state, so every run yields the same
// sequence. next keeps the top 53 bits and divides by 2^53, giving a value in [0, 1).
class Random {
  public:
    double next() {  // 0..1
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state_ >> 11) / static_cast<double>(1ull << 53);
    }

  private:
    std::uint64_t state_ = 0x6b657374ull;
};

struct Candle {
    double open, close, high, low, volume;
};

// A price that roughly doubles over the chart: a quiet base, then a steady climb.
std::vector<Candle> makeCandles(int count) {
    Random random;
    std::vector<Candle> candles;
    double price = 10.0;
    for (int i = 0; i < count; ++i) {
        // progress runs from 0 at the first candle to 1 at the last. With 48 candles, index 16
        // (0.34) is still in the quiet base and index 17 (0.36) starts the climb.
        const double progress = static_cast<double>(i) / (count - 1);
        const double drift = progress < 0.35 ? -0.004 : 0.026;
        // The noise term (random - 0.42) * 0.09 averages +0.0072, so even the base leans slightly
        // upward. On top of the drift, a single step moves by between -3.8% and +5.2%.
        const double move = drift + (random.next() - 0.42) * 0.09;
        const double open = price;
        // The close is floored at 1.0, which keeps every price positive.
        const double close = std::max(open * (1 + move), 1.0);
        // Wicks reach up to 2% beyond the body on each side.
        const double high = std::max(open, close) * (1 + random.next() * 0.02);
        const double low = std::min(open, close) * (1 - random.next() * 0.02);
        // Volume has a random base of 0.3 to 0.7. Once the climb starts it gains an extra progress
        // * 0.5, so late candles reach up to 1.2.
        const double volume = 0.3 + random.next() * 0.4 + (progress > 0.35 ? progress * 0.5 : 0);
        candles.push_back({open, close, high, low, volume});
        price = close;
    }
    return candles;
}

// Builds ten vertices that alternate between the outer radius and 0.42 of it. They start straight
// up at -pi/2 and turn 36 degrees per step, and are then filled with an even-odd crossing test.
void drawStar(Canvas& canvas, double cx, double cy, double outer, Colour c) {
    std::array<std::pair<double, double>, 10> points;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? outer : outer * 0.42;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        points[i] = {cx + radius * std::cos(angle), cy + radius * std::sin(angle)};
    }
    auto inside = [&](double x, double y) {
        bool in = false;
        // j trails i by one vertex and starts at the last one, so each pass checks one edge,
        // including the edge that closes the polygon. Each edge that crosses the horizontal
        // through y to the right of the sample flips in.
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto [xi, yi] = points[i];
            const auto [xj, yj] = points[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                in = !in;
        }
        return in;
    };
    canvas.fill(static_cast<int>(cx - outer - 1), static_cast<int>(cy - outer - 1),
                static_cast<int>(cx + outer + 2), static_cast<int>(cy + outer + 2), inside,
                [&](double, double) { return c; });
}

Canvas drawPicture() {
    Canvas canvas;
    // Panel: a dark blue gradient with rounded corners; outside the corners stays transparent.
    const double radius = 18;
    canvas.fill(
        0, 0, kWidth, kHeight,
        [&](double x, double y) {
            // Clamping the sample into the panel shrunk by the radius gives the nearest point of
            // that inner rectangle. The distance to it is zero inside the rectangle and grows only
            // in the four corner squares, where samples farther than 18 px are cut away.
            const double cx = std::clamp(x, radius, kWidth - radius);
            const double cy = std::clamp(y, radius, kHeight - radius);
            return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
        },
        [&](double, double y) {
            const double t = y / kHeight;
            return Colour{10 + 12 * t, 16 + 14 * t, 34 + 22 * t, 1.0};
        });

    const double left = 28, right = kWidth - 28, top = 26, priceBottom = 196;
    const double volumeTop = 212, volumeBottom = kHeight - 22;
    const Colour grid{255, 255, 255, 0.08};
    for (double y = top; y <= priceBottom + 0.5; y += (priceBottom - top) / 5)
        canvas.line(left, y, right, y, 1, grid);
    for (double x = left; x <= right + 0.5; x += (right - left) / 8)
        canvas.line(x, top, x, volumeBottom, 1, grid);
    canvas.line(left, volumeTop - 6, right, volumeTop - 6, 1, Colour{255, 255, 255, 0.16});

    const int count = 48;
    const std::vector<Candle> candles = makeCandles(count);
    double lowest = candles[0].low, highest = candles[0].high, loudest = 0;
    for (const Candle& c : candles) {
        lowest = std::min(lowest, c.low);
        highest = std::max(highest, c.high);
        loudest = std::max(loudest, c.volume);
    }
    // Each candle owns a 12 px slot, (604 - 28) / 48, and xOf returns the slot centre; candle 0
    // sits at x 34.
    const double step = (right - left) / count;
    auto xOf = [&](int i) { return left + step * (i + 0.5); };
    auto yOf = [&](double price) {
        // Maps lowest to priceBottom and highest to 44 (196 - 152), which keeps 18 px clear below
        // the top grid line.
        return priceBottom - (price - lowest) / (highest - lowest) * (priceBottom - top - 18);
    };

    // Main-capital inflow: an orange area rising under the candles.
    std::vector<double> inflow(count);
    double running = 0;
    for (int i = 0; i < count; ++i) {
        // Keeps a running sum of each candle's body move weighted by its volume, so rising candles
        // push the curve up.
        running += (candles[i].close - candles[i].open) * candles[i].volume;
        inflow[i] = running;
    }
    const double inflowMin = *std::min_element(inflow.begin(), inflow.end());
    const double inflowMax = *std::max_element(inflow.begin(), inflow.end());
    auto inflowY = [&](double x) {
        // Turns x back into a fractional candle index and interpolates between neighbours. For
        // example, x = 76 gives (76 - 28) / 12 - 0.5 = 3.5, halfway between inflow[3] and
        // inflow[4]. Capping i at count - 2 keeps i + 1 in range at the last index.
        const double position = std::clamp((x - left) / step - 0.5, 0.0, count - 1.0);
        const int i = std::min(static_cast<int>(position), count - 2);
        const double value = inflow[i] + (inflow[i + 1] - inflow[i]) * (position - i);
        // The inflow range is stretched over 110 px above priceBottom.
        return priceBottom - (value - inflowMin) / (inflowMax - inflowMin) * 110;
    };
    canvas.fill(
        static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
        static_cast<int>(priceBottom) + 1,
        [&](double x, double y) {
            return x >= left && x < right && y >= inflowY(x) && y < priceBottom;
        },
        [&](double, double y) {
            // Opacity grows with height, from 0.10 at priceBottom to 0.38 at the 110 px peak.
            const double t = (priceBottom - y) / 110;
            return Colour{255, 105, 42, 0.10 + 0.28 * t};
        });
    for (int i = 0; i + 1 < count; ++i)
        canvas.line(xOf(i), inflowY(xOf(i)), xOf(i + 1), inflowY(xOf(i + 1)), 1.6,
                    Colour{255, 140, 70, 0.9});

    const Colour rise{236, 62, 54, 1.0}, fall{34, 178, 96, 1.0};
    for (int i = 0; i < count; ++i) {
        const Candle& c = candles[i];
        // A candle whose close equals its open counts as rising.
        const Colour colour = c.close >= c.open ? rise : fall;
        const double x = xOf(i);
        canvas.line(x, yOf(c.high), x, yOf(c.low), 1.2, colour);
        const double bodyTop = yOf(std::max(c.open, c.close));
        // Each body is at least 1.5 px tall, so a candle with open equal to close still shows a
        // bar.
        const double bodyBottom = std::max(yOf(std::min(c.open, c.close)), bodyTop + 1.5);
        // Bodies and volume bars take 64% of the slot, about 7.7 of 12 px, which leaves a gap
        // between neighbours.
        canvas.rectangle(x - step * 0.32, bodyTop, x + step * 0.32, bodyBottom, colour);
        // Bar height is proportional to the loudest volume, whose bar spans all of volumeTop to
        // volumeBottom.
        const double barTop = volumeBottom - c.volume / loudest * (volumeBottom - volumeTop);
        canvas.rectangle(x - step * 0.32, barTop, x + step * 0.32, volumeBottom,
                         Colour{colour.r, colour.g, colour.b, 0.55});
    }

    // Five-day moving average of the closing price.
    const Colour gold{255, 198, 40, 1.0};
    // The loop starts at 5 because average(4) is the first index with four earlier closes; the
    // first segment joins average(4) to average(5).
    for (int i = 5; i < count; ++i) {
        auto average = [&](int end) {
            double sum = 0;
            for (int k = end - 4; k <= end; ++k)
                sum += candles[k].close;
            return sum / 5;
        };
        canvas.line(xOf(i - 1), yOf(average(i - 1)), xOf(i), yOf(average(i)), 2.2, gold);
    }

    // The star that marks a doubled price, with a soft glow behind it.
    const double starX = xOf(count - 1) - 6, starY = yOf(candles.back().high) - 4;
    // Draws five glow stars with outer radii 24.5 down to 14.5, largest first. Each adds 0.06
    // alpha, so the glow thickens toward the centre where the stars overlap.
    for (int ring = 5; ring >= 1; --ring)
        drawStar(canvas, starX, starY, 12 + ring * 2.5, Colour{255, 210, 60, 0.06});
    drawStar(canvas, starX, starY, 12, gold);
    return canvas;
}

}  // namespace
}  // namespace kestrum::tools

int main(int argc, char** argv) {
    using namespace kestrum::tools;
    // Exits with 2 on a wrong argument count and with 1 when encoding or writing fails.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    const std::vector<std::uint8_t> png = encodePng(kWidth, kHeight, drawPicture().rgba());
    if (png.empty() || !writeBytes(argv[1], png)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
