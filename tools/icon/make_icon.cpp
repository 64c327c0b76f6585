// Draws the programs' icon: three rising candles and a yellow trend line on a dark rounded
// square, at the sizes Windows asks for (16 to 256 pixels), written as one .ico file whose
// images are 32-bit BGRA bitmaps with an AND mask.
//
// Usage: kestrum_make_icon <output file>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

namespace kestrum::tools {
namespace {

struct Colour {
    double r, g, b, a;  // 0..255, alpha 0..1
};

// An image of size x size pixels drawn in a unit square (0..1 on both axes, y downwards).
class Canvas {
  public:
    explicit Canvas(int size) : size_(size), pixels_(size * size, Colour{0, 0, 0, 0}) {}

    // Fills where inside(x, y) holds, with 8 x 8 samples per pixel for soft edges.
    void fill(const std::function<bool(double, double)>& inside, Colour c) {
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 8; ++sy)
                    for (int sx = 0; sx < 8; ++sx)
                        hits += inside((x + (sx + 0.5) / 8) / size_, (y + (sy + 0.5) / 8) / size_)
                                    ? 1
                                    : 0;
                if (hits > 0)
                    blend(pixels_[y * size_ + x], c, hits / 64.0);
            }
    }

    void rectangle(double x0, double y0, double x1, double y1, Colour c) {
        fill([=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, c);
    }

    void line(double ax, double ay, double bx, double by, double width, Colour c) {
        const double dx = bx - ax, dy = by - ay;
        const double lengthSquared = dx * dx + dy * dy;
        fill(
            [=](double x, double y) {
                const double t =
                    std::clamp(((x - ax) * dx + (y - ay) * dy) / lengthSquared, 0.0, 1.0);
                const double px = ax + t * dx - x, py = ay + t * dy - y;
                return px * px + py * py <= width * width / 4;
            },
            c);
    }

    // Bottom-up BGRA rows, as an icon's bitmap stores them.
    std::vector<std::uint8_t> bgraBottomUp() const {
        std::vector<std::uint8_t> bytes;
        for (int y = size_ - 1; y >= 0; --y)
            for (int x = 0; x < size_; ++x) {
                const Colour& p = pixels_[y * size_ + x];
                for (double v : {p.b, p.g, p.r, p.a * 255})
                    bytes.push_back(
                        static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))));
            }
        return bytes;
    }

  private:
    static void blend(Colour& p, Colour c, double coverage) {
        const double a = c.a * coverage;
        const double outA = a + p.a * (1 - a);
        if (outA <= 0)
            return;
        p.r = (c.r * a + p.r * p.a * (1 - a)) / outA;
        p.g = (c.g * a + p.g * p.a * (1 - a)) / outA;
        p.b = (c.b * a + p.b * p.a * (1 - a)) / outA;
        p.a = outA;
    }

    int size_;
    std::vector<Colour> pixels_;
};

Canvas drawIcon(int size) {
    Canvas canvas(size);
    // Dark rounded square.
    const double radius = 0.18;
    canvas.fill(
        [=](double x, double y) {
            const double cx = std::clamp(x, radius, 1 - radius);
            const double cy = std::clamp(y, radius, 1 - radius);
            return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
        },
        {18, 26, 48, 1});
    // Three candles, each higher than the one before: green, red, red.
    const Colour green{38, 166, 91, 1}, red{231, 76, 60, 1};
    struct Candle {
        double x, top, bottom, wickTop, wickBottom;
        Colour colour;
    };
    for (const Candle& candle :
         {Candle{0.22, 0.56, 0.78, 0.50, 0.84, green}, Candle{0.44, 0.40, 0.66, 0.32, 0.72, red},
          Candle{0.66, 0.22, 0.52, 0.14, 0.58, red}}) {
        canvas.rectangle(candle.x + 0.055, candle.wickTop, candle.x + 0.085, candle.wickBottom,
                         candle.colour);
        canvas.rectangle(candle.x, candle.top, candle.x + 0.14, candle.bottom, candle.colour);
    }
    // The trend line, rising to the upper right.
    const Colour gold{246, 196, 68, 1};
    const double width = std::max(0.07, 1.6 / size);
    canvas.line(0.14, 0.80, 0.46, 0.58, width, gold);
    canvas.line(0.46, 0.58, 0.86, 0.20, width, gold);
    return canvas;
}

void put16(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

// One icon image: BITMAPINFOHEADER (twice the height: colour rows, then mask rows), the
// BGRA rows, and an all-zero AND mask (the alpha channel decides).
std::vector<std::uint8_t> iconImage(int size) {
    std::vector<std::uint8_t> image;
    put32(image, 40);
    put32(image, static_cast<std::uint32_t>(size));
    put32(image, static_cast<std::uint32_t>(size * 2));
    put16(image, 1);   // planes
    put16(image, 32);  // bits per pixel
    for (int i = 0; i < 6; ++i)
        put32(image, 0);  // compression, image size, resolution, colours
    const std::vector<std::uint8_t> pixels = drawIcon(size).bgraBottomUp();
    image.insert(image.end(), pixels.begin(), pixels.end());
    const int maskRowBytes = ((size + 31) / 32) * 4;
    image.insert(image.end(), static_cast<std::size_t>(maskRowBytes * size), 0);
    return image;
}

}  // namespace
}  // namespace kestrum::tools

int main(int argc, char** argv) {
    using namespace kestrum::tools;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.ico>\n", argv[0]);
        return 2;
    }
    const int sizes[] = {16, 20, 24, 32, 40, 48, 64, 256};
    const int count = static_cast<int>(std::size(sizes));
    std::vector<std::vector<std::uint8_t>> images;
    for (int size : sizes)
        images.push_back(iconImage(size));

    std::vector<std::uint8_t> file;
    put16(file, 0);  // reserved
    put16(file, 1);  // type: icon
    put16(file, count);
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(count);
    for (int i = 0; i < count; ++i) {
        file.push_back(static_cast<std::uint8_t>(sizes[i] % 256));  // 256 is written as 0
        file.push_back(static_cast<std::uint8_t>(sizes[i] % 256));
        file.push_back(0);  // palette colours
        file.push_back(0);  // reserved
        put16(file, 1);     // planes
        put16(file, 32);    // bits per pixel
        put32(file, static_cast<std::uint32_t>(images[i].size()));
        put32(file, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const auto& image : images)
        file.insert(file.end(), image.begin(), image.end());

    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    return out ? 0 : 1;
}
