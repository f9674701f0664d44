// The wallpaper file's BMP layout: a 14-byte file header and a 40-byte info header, no colour
// table, bottom-up rows padded to 4 bytes.
#pragma once

#include <array>
#include <cstdint>

namespace wallpaper {

inline constexpr uint32_t kBmpHeadersSize = 54;

// Bytes of one pixel row, padded to a multiple of 4.
uint32_t BmpRowSize(int32_t width, uint16_t bitsPerPixel);

// "BM", file size = 54 + image size, two reserved words, pixel data at 54.
std::array<uint8_t, 14> BmpFileHeader(uint32_t imageSize);

} // namespace wallpaper
