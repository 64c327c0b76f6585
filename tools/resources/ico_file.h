// Encodes square 8-bit RGBA images as one Windows icon (.ico) file. Images smaller than 256
// pixels are stored as 32-bit BGRA bitmaps with an AND mask, which every loader reads; the
// 256-pixel image as PNG, which Windows reads from Vista on and which keeps it a few
// kilobytes instead of a quarter of a megabyte. The same images always give the same bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace kestrum::tools {

struct IconImage {
    int size = 0;                    // width and height in pixels, 1 to 256
    std::vector<std::uint8_t> rgba;  // size * size * 4 bytes, row by row from the top
};

// The images go into the file in the order given. Empty when a size is out of range, the
// pixels do not match it, or PNG encoding fails.
std::vector<std::uint8_t> encodeIco(const std::vector<IconImage>& images);

}  // namespace kestrum::tools
