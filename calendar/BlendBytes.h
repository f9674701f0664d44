// The calendar blend on raw 24-bit pixel rows: one pass, integer arithmetic only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace calendar {

// Rows of width pixels, three bytes each (blue, green, red), `stride` bytes apart in all three
// buffers. Every output byte is (picture x (255 - weight) + sheet x weight) >> 8, except where
// keyOn is set and the sheet pixel, read as a COLORREF, equals key: there the picture's pixel is
// kept as it is. Returns false, touching nothing, for a weight above 255.
bool BlendPixelBytes(const uint8_t* sheet, const uint8_t* picture, uint8_t* output, int width, int height,
                     size_t stride, uint32_t weight, uint32_t key, bool keyOn);

} // namespace calendar
