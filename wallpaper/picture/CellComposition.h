// A cell's pixels in memory: the desktop colour, then the picture (already at its placed size
// and opaque) laid in by the placement: one copy at the destination, clipped to the cell, or
// unscaled tiles from the cell's corner.
#pragma once

#include "wallpaper/CellGeometry.h"
#include "wallpaper/picture/Picture.h"

namespace picture {

// The size the picture must be decoded to for the placement: the destination's for a stretch
// or a crop (of its source part then), the picture's own for a copy or tiles; empty when the cell stays empty.
Size PlacedSize(const wallpaper::Placement& placement, Size shown);

// A cw x ch cell in the colour (a 32-bit pixel, 0xFFRRGGBB) with the placed picture in it.
Pixels ComposeCell(int cw, int ch, uint32_t background, const Pixels& placed, const wallpaper::Placement& placement);

// The COLORREF 0x00BBGGRR as an opaque pixel.
inline uint32_t OpaquePixel(uint32_t colorref)
{
    return 0xFF000000u | (colorref & 0xFF) << 16 | (colorref & 0xFF00) | (colorref >> 16 & 0xFF);
}

} // namespace picture
