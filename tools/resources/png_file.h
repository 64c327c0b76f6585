// Encodes 8-bit RGBA pixels as a PNG file: one IDAT chunk, filter type none on every row,
// zlib level 9, no ancillary chunks, so that the same pixels always give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrum::tools {

// rgba holds width * height * 4 bytes, row by row from the top. Empty on a zlib failure.
std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

// False when the file cannot be written.
bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace kestrum::tools
