// Draws the two programs' icons from one vector description per icon, rasterised here with
// 8 x 8 samples per pixel: for the desktop's hicolor theme a PNG at each size the theme asks
// for and an SVG of the same shapes, and for Windows one .ico per program holding the same
// images (plus the sizes Windows asks for at 125 % and 150 % scaling).
//
//   kestrum_xun (ten-day): ten rising orange-red bars under a gold star, on dark slate.
//   kestrum_ri (daily): three rising cyan candlesticks beside an outlined star, on dark teal.
//
// Usage: kestrum_make_icons <hicolor folder> <Windows folder>
// writes <hicolor folder>/hicolor/<n>x<n>/apps/<icon>.png and
// <hicolor folder>/hicolor/scalable/apps/<icon>.svg, and <Windows folder>/<program>.ico.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ico_file.h"
#include "png_file.h"

namespace kestrum::tools {
namespace {

// Shapes use a 256 x 256 grid and rasterise scales them: at 16 pixels one pixel spans 16 design
// units.
constexpr double kDesignSize = 256;  // the shapes are drawn on a 256 x 256 grid
// Each of these sizes is also in kWindowsSizes, so writeIcon's cache draws it only once for both
// outputs.
constexpr int kHicolorSizes[] = {16, 32, 48, 64, 128, 256};
// The small icon at 100, 125, 150 and 200 % scaling, the large one at 100 and 125 %, Explorer's
// views up to its largest.
constexpr int kWindowsSizes[] = {16, 20, 24, 32, 40, 48, 64, 128, 256};
// 8 x 8 = 64 samples per pixel, so coverage comes in steps of 1/64.
constexpr int kSamples = 8;  // per pixel and axis

// Components 0 to 255, the range hex expects for two hex digits each.
struct Colour {
    int r, g, b;
};

// Design units with y growing downwards, as in SVG.
struct Point {
    double x, y;
};

// A solid colour when top and bottom are equal, otherwise a vertical gradient from y0 to y1.
struct Paint {
    Colour top;
    Colour bottom;
    double y0 = 0, y1 = kDesignSize;
};

// Equal top and bottom, so paintAt gives one colour and svg writes a plain fill instead of a
// gradient.
Paint solid(Colour c) {
    return {c, c};
}

struct Shape {
    enum class Kind { RoundedRectangle, Polygon, Outline };
    Kind kind;
    Paint paint;
    // A rectangle uses points[0] as its top-left and points[1] as its bottom-right corner; covers
    // and svg read only those two.
    std::vector<Point> points;  // polygon and outline corners; two corners of a rectangle
    double radius = 0;          // of the rectangle's corners
    double strokeWidth = 0;     // of an outline
};

struct Icon {
    std::string name;           // in the hicolor theme
    std::string program;        // the Windows icon's file name, without ".ico"
    std::vector<Shape> shapes;  // back to front
};

// strokeWidth stays 0 because only outlines are stroked.
Shape roundedRectangle(double x0, double y0, double x1, double y1, double radius, Paint paint) {
    return {Shape::Kind::RoundedRectangle, paint, {{x0, y0}, {x1, y1}}, radius, 0};
}

// With radius 0 the clamp in covers puts the nearest point on p itself, so every point inside the
// box counts; svg then omits rx.
Shape rectangle(double x0, double y0, double x1, double y1, Colour colour) {
    return roundedRectangle(x0, y0, x1, y1, 0, solid(colour));
}

// Ten corners alternating between the outer radius and 0.42 of it, 36 degrees apart, starting at
// -90 degrees, which points straight up with y downwards: starCorners(78, 78, 34) starts at (78,
// 44).
std::vector<Point> starCorners(double cx, double cy, double outer) {
    std::vector<Point> corners;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? outer : outer * 0.42;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        corners.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    return corners;
}

const Colour kOrangeRed{255, 105, 42};  // the ten-day window's list colour
const Colour kCyan{1, 254, 223};        // the daily window's text colour in its second skin
const Colour kGold{255, 198, 40};

Icon tenDayIcon() {
    Icon icon{"io.kestrum.xun", "kestrum_xun", {}};
    icon.shapes.push_back(
        roundedRectangle(16, 16, 240, 240, 44, Paint{{36, 46, 66}, {10, 13, 20}, 16, 240}));
    // Bar i spans x from 44 + 17i to 55 + 17i and rises from 208; the last one spans 197 to 208
    // with its top at 76.
    const double heights[] = {30, 40, 34, 52, 62, 56, 80, 96, 110, 132};
    const double left = 44, step = 17, width = 11, base = 208;
    for (int i = 0; i < 10; ++i)
        icon.shapes.push_back(rectangle(left + i * step, base - heights[i], left + i * step + width,
                                        base, kOrangeRed));
    // Pushed last, so the star is blended over everything before it.
    icon.shapes.push_back({Shape::Kind::Polygon, solid(kGold), starCorners(78, 78, 34)});
    return icon;
}

Icon dailyIcon() {
    Icon icon{"io.kestrum.ri", "kestrum_ri", {}};
    icon.shapes.push_back(
        roundedRectangle(16, 16, 240, 240, 44, Paint{{12, 72, 68}, {4, 20, 26}, 16, 240}));
    struct Candle {
        double x, wickTop, bodyTop, bodyBottom, wickBottom;
    };
    // Bodies are 32 units wide and wicks 8, both centred on x; each candle sits higher than the
    // one to its left.
    const Candle candles[] = {
        {100, 140, 156, 196, 212}, {148, 106, 122, 178, 194}, {196, 52, 72, 160, 180}};
    for (const Candle& c : candles) {
        icon.shapes.push_back(rectangle(c.x - 4, c.wickTop, c.x + 4, c.wickBottom, kCyan));
        icon.shapes.push_back(rectangle(c.x - 16, c.bodyTop, c.x + 16, c.bodyBottom, kCyan));
    }
    // An outline ignores radius; its stroke of 8 units becomes a half-width of 4 in nearOutline.
    icon.shapes.push_back({Shape::Kind::Outline, solid(kCyan), starCorners(66, 82, 36), 0, 8});
    return icon;
}

// Even-odd ray cast towards +x: each edge crossing the point's row to its right flips the result.
// j starts at the last corner, so the closing edge is tested too, and the unequal-sides test skips
// horizontal edges.
bool insidePolygon(const std::vector<Point>& corners, Point p) {
    bool in = false;
    for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const Point a = corners[i], b = corners[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

// Projects p onto each edge, closing edge included, clamps to the segment's ends, and compares the
// squared distance with the squared half-width.
bool nearOutline(const std::vector<Point>& corners, double halfWidth, Point p) {
    for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const Point a = corners[j], b = corners[i];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double t =
            std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
        if (ex * ex + ey * ey <= halfWidth * halfWidth)
            return true;
    }
    return false;
}

bool covers(const Shape& shape, Point p) {
    switch (shape.kind) {
        case Shape::Kind::RoundedRectangle: {
            const Point a = shape.points[0], b = shape.points[1];
            // Half-open box, like Canvas::rectangle, so abutting shapes do not cover a sample
            // twice.
            if (p.x < a.x || p.x >= b.x || p.y < a.y || p.y >= b.y)
                return false;
            const double r = shape.radius;
            // The nearest point of the box shrunk by r: with corners 16 and 240 and r 44, the
            // point (20, 20) clamps to (60, 60), 3200 squared units away against 1936, so the
            // corner is cut.
            const double cx = std::clamp(p.x, a.x + r, b.x - r);
            const double cy = std::clamp(p.y, a.y + r, b.y - r);
            return (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy) <= r * r;
        }
        case Shape::Kind::Polygon:
            return insidePolygon(shape.points, p);
        case Shape::Kind::Outline:
            return nearOutline(shape.points, shape.strokeWidth / 2, p);
    }
    return false;
}

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;  // colour 0..255, alpha 0..1
};

// The gradient fraction by row: for the ten-day background (16 to 240), y 128 gives t 0.5 and red
// 36 + (10 - 36) x 0.5 = 23.
Rgba paintAt(const Paint& paint, double y) {
    const double t = std::clamp((y - paint.y0) / (paint.y1 - paint.y0), 0.0, 1.0);
    auto mix = [t](int from, int to) { return from + (to - from) * t; };
    return {mix(paint.top.r, paint.bottom.r), mix(paint.top.g, paint.bottom.g),
            mix(paint.top.b, paint.bottom.b), 1.0};
}

// Porter-Duff "over" with the colour's alpha scaled by the coverage.
void blend(Rgba& pixel, Rgba colour, double coverage) {
    // Colours are not premultiplied: an empty pixel 50 % covered gets the shape's colour unchanged
    // with alpha 0.5.
    const double a = colour.a * coverage;
    const double outA = a + pixel.a * (1 - a);
    if (outA <= 0)
        return;
    pixel.r = (colour.r * a + pixel.r * pixel.a * (1 - a)) / outA;
    pixel.g = (colour.g * a + pixel.g * pixel.a * (1 - a)) / outA;
    pixel.b = (colour.b * a + pixel.b * pixel.a * (1 - a)) / outA;
    pixel.a = outA;
}

// Shape by shape over the whole image, back to front, so later shapes blend over earlier ones.
std::vector<std::uint8_t> rasterise(const Icon& icon, int size) {
    // At size 16 the scale is 16, so pixel 0's first sample lies at (0 + 0.5 / 8) x 16 = 1.
    const double scale = kDesignSize / size;  // design units per pixel
    std::vector<Rgba> pixels(static_cast<std::size_t>(size) * size);
    for (const Shape& shape : icon.shapes) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                int hits = 0;
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx) {
                        const Point p{(x + (sx + 0.5) / kSamples) * scale,
                                      (y + (sy + 0.5) / kSamples) * scale};
                        hits += covers(shape, p) ? 1 : 0;
                    }
                // The paint is taken once per pixel at its centre row, not per sample.
                if (hits > 0)
                    blend(pixels[static_cast<std::size_t>(y) * size + x],
                          paintAt(shape.paint, (y + 0.5) * scale),
                          static_cast<double>(hits) / (kSamples * kSamples));
            }
    }
    // Rows from the top, alpha scaled to 0..255, the layout IconImage expects.
    std::vector<std::uint8_t> rgba;
    rgba.reserve(pixels.size() * 4);
    for (const Rgba& p : pixels)
        for (double v : {p.r, p.g, p.b, p.a * 255})
            rgba.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))));
    return rgba;
}

// Two decimals with trailing zeros and a bare dot removed: 256 gives "256", 78.5 gives "78.5", 0
// gives "0".
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    std::string s = text;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.')
        s.pop_back();
    return s;
}

std::string hex(Colour c) {
    // Room for "#rrggbb" and its terminator when each component is 0 to 255.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

std::string pointList(const std::vector<Point>& points) {
    std::string list;
    for (const Point& p : points) {
        if (!list.empty())
            list += ' ';
        list += number(p.x) + "," + number(p.y);
    }
    return list;
}

std::string svg(const Icon& icon) {
    std::string defs, body;
    int gradients = 0;
    for (const Shape& shape : icon.shapes) {
        const Paint& paint = shape.paint;
        std::string fill = hex(paint.top);
        if (paint.top.r != paint.bottom.r || paint.top.g != paint.bottom.g ||
            paint.top.b != paint.bottom.b) {
            // Ids g1, g2, ... in shape order; userSpaceOnUse keeps y0 and y1 in the same design
            // units paintAt uses.
            std::string id = "g";
            id += std::to_string(++gradients);
            defs += "    <linearGradient id=\"" + id +
                    "\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" + number(paint.y0) +
                    "\" x2=\"0\" y2=\"" + number(paint.y1) + "\">\n      <stop offset=\"0\" " +
                    "stop-color=\"" + hex(paint.top) + "\"/>\n      <stop offset=\"1\" " +
                    "stop-color=\"" + hex(paint.bottom) + "\"/>\n    </linearGradient>\n";
            fill = "url(#" + id + ")";
        }
        switch (shape.kind) {
            case Shape::Kind::RoundedRectangle: {
                const Point a = shape.points[0], b = shape.points[1];
                body += "  <rect x=\"" + number(a.x) + "\" y=\"" + number(a.y) + "\" width=\"" +
                        number(b.x - a.x) + "\" height=\"" + number(b.y - a.y) + "\"";
                if (shape.radius > 0)
                    body += " rx=\"" + number(shape.radius) + "\"";
                body += " fill=\"" + fill + "\"/>\n";
                break;
            }
            case Shape::Kind::Polygon:
                body += "  <polygon points=\"" + pointList(shape.points) + "\" fill=\"" + fill +
                        "\"/>\n";
                break;
            // An outline's paint becomes its stroke, with round joins at the star's corners.
            case Shape::Kind::Outline:
                body += "  <polygon points=\"" + pointList(shape.points) +
                        "\" fill=\"none\" stroke=\"" + fill + "\" stroke-width=\"" +
                        number(shape.strokeWidth) + "\" stroke-linejoin=\"round\"/>\n";
                break;
        }
    }
    // The viewBox equals the design grid, so coordinates are written unchanged.
    const std::string size = number(kDesignSize);
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + size +
                       "\" height=\"" + size + "\" viewBox=\"0 0 " + size + " " + size + "\">\n";
    if (!defs.empty())
        text += "  <defs>\n" + defs + "  </defs>\n";
    return text + body + "</svg>\n";
}

bool writeIcon(const std::filesystem::path& hicolorFolder,
               const std::filesystem::path& windowsFolder, const Icon& icon) {
    namespace fs = std::filesystem;
    // Keyed by size; 16 to 256 are drawn once and reused for the .ico.
    std::map<int, std::vector<std::uint8_t>> images;  // by size, each rasterised once
    auto image = [&](int size) -> const std::vector<std::uint8_t>& {
        auto found = images.find(size);
        if (found == images.end())
            found = images.emplace(size, rasterise(icon, size)).first;
        return found->second;
    };

    std::error_code error;
    for (int size : kHicolorSizes) {
        const std::string dimensions = std::to_string(size) + "x" + std::to_string(size);
        const fs::path apps = hicolorFolder / "hicolor" / dimensions / "apps";
        // The error is not read; only the encoding and the writes decide the result.
        fs::create_directories(apps, error);
        const std::vector<std::uint8_t> png = encodePng(size, size, image(size));
        // Stops at the first failure, leaving earlier sizes written.
        if (png.empty() || !writeBytes((apps / (icon.name + ".png")).string(), png))
            return false;
    }
    const fs::path scalable = hicolorFolder / "hicolor" / "scalable" / "apps";
    fs::create_directories(scalable, error);
    const std::string text = svg(icon);
    if (!writeBytes((scalable / (icon.name + ".svg")).string(),
                    std::vector<std::uint8_t>(text.begin(), text.end())))
        return false;

    std::vector<IconImage> windowsImages;
    // Nine images; the 256-pixel one goes in as PNG through encodeIco, the rest as bitmaps.
    for (int size : kWindowsSizes)
        windowsImages.push_back({size, image(size)});
    const std::vector<std::uint8_t> ico = encodeIco(windowsImages);
    fs::create_directories(windowsFolder, error);
    return !ico.empty() && writeBytes((windowsFolder / (icon.program + ".ico")).string(), ico);
}

}  // namespace
}  // namespace kestrum::tools

// Exit 2 for wrong arguments, 1 when an icon cannot be written, 0 otherwise.
int main(int argc, char** argv) {
    using namespace kestrum::tools;
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <hicolor folder> <Windows folder>\n", argv[0]);
        return 2;
    }
    // The ten-day icon first; when the daily icon fails, the ten-day icon's files stay.
    for (const Icon& icon : {tenDayIcon(), dailyIcon()})
        if (!writeIcon(argv[1], argv[2], icon)) {
            std::fprintf(stderr, "cannot write the icon %s under %s and %s\n", icon.name.c_str(),
                         argv[1], argv[2]);
            return 1;
        }
    return 0;
}
