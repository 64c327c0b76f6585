#include "ico_file.h"

#include "png_file.h"

namespace kestrum::tools {
namespace {

constexpr int kLargestBitmap = 255;  // larger images are stored as PNG
constexpr std::size_t kDirectoryHeaderBytes = 6;
constexpr std::size_t kDirectoryEntryBytes = 16;
constexpr std::uint32_t kBitmapInfoHeaderBytes = 40;

void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

// BITMAPINFOHEADER with twice the height (the colour rows, then the mask rows), the BGRA rows
// bottom-up, and the AND mask: a set bit marks a pixel that is drawn transparent where the
// alpha channel is not used, here any pixel less than half opaque.
std::vector<std::uint8_t> bitmapImage(const IconImage& image) {
    const auto size = static_cast<std::uint32_t>(image.size);
    const std::uint32_t maskRowBytes = (size + 31) / 32 * 4;
    const std::uint32_t pixelBytes = size * size * 4 + maskRowBytes * size;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kBitmapInfoHeaderBytes + pixelBytes);
    put32(bytes, kBitmapInfoHeaderBytes);
    put32(bytes, size);
    put32(bytes, size * 2);
    put16(bytes, 1);   // planes
    put16(bytes, 32);  // bits per pixel
    put32(bytes, 0);   // no compression
    put32(bytes, pixelBytes);
    for (int i = 0; i < 4; ++i)
        put32(bytes, 0);  // resolution and palette: unused
    auto pixel = [&](std::uint32_t x, std::uint32_t y) {
        return image.rgba.begin() +
               static_cast<std::ptrdiff_t>((static_cast<std::size_t>(y) * size + x) * 4);
    };
    for (std::uint32_t row = 0; row < size; ++row) {
        const std::uint32_t y = size - 1 - row;
        for (std::uint32_t x = 0; x < size; ++x) {
            const auto p = pixel(x, y);
            bytes.insert(bytes.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    for (std::uint32_t row = 0; row < size; ++row) {
        const std::uint32_t y = size - 1 - row;
        std::vector<std::uint8_t> mask(maskRowBytes, 0);
        for (std::uint32_t x = 0; x < size; ++x)
            if (pixel(x, y)[3] < 128)
                mask[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        bytes.insert(bytes.end(), mask.begin(), mask.end());
    }
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> encodeIco(const std::vector<IconImage>& images) {
    std::vector<std::vector<std::uint8_t>> stored;
    for (const IconImage& image : images) {
        if (image.size < 1 || image.size > 256 ||
            image.rgba.size() != static_cast<std::size_t>(image.size) * image.size * 4)
            return {};
        stored.push_back(image.size > kLargestBitmap ? encodePng(image.size, image.size, image.rgba)
                                                     : bitmapImage(image));
        if (stored.back().empty())
            return {};
    }

    std::vector<std::uint8_t> file;
    put16(file, 0);  // reserved
    put16(file, 1);  // an icon, not a cursor
    put16(file, static_cast<std::uint32_t>(images.size()));
    auto offset =
        static_cast<std::uint32_t>(kDirectoryHeaderBytes + kDirectoryEntryBytes * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const auto side = static_cast<std::uint8_t>(images[i].size % 256);  // 256 is written as 0
        file.insert(file.end(), {side, side, 0, 0});                        // no palette, reserved
        put16(file, 1);                                                     // planes
        put16(file, 32);                                                    // bits per pixel
        put32(file, static_cast<std::uint32_t>(stored[i].size()));
        put32(file, offset);
        offset += static_cast<std::uint32_t>(stored[i].size());
    }
    for (const auto& bytes : stored)
        file.insert(file.end(), bytes.begin(), bytes.end());
    return file;
}

}  // namespace kestrum::tools
