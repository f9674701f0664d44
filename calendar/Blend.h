// Blending the month sheet onto the canvas through three 24-bit DIB sections.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

// A bottom-up 24-bit section of width x height; null on failure.
HBITMAP CreateDib24(HDC dc, int width, int height);

bool SameBitmapShape(const BITMAP& a, const BITMAP& b);

// How strongly the sheet covers the picture, and the sheet's colour that lets the picture through.
struct BlendMix {
    uint32_t weight = 0; // 0 (the picture alone) to 255 (almost the sheet alone); above refuses
    std::optional<COLORREF> key; // sheet pixels of this colour keep the picture's pixel
};

// A rectangle of a DC by its corner and size, as the blits take it.
struct BlitRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// C = blend of sheet A over picture B. False when it refuses (weight, depth, shapes, no pixel
// memory), C untouched then.
bool BlendPixels(HBITMAP sheet, HBITMAP picture, HBITMAP output, const BlendMix& mix);

// Blends the source rectangle of `src`, stretched to the destination's size where they differ,
// onto the destination rectangle of `dst`; true when the destination changed.
bool BlendOnto(HDC dst, const BlitRect& destination, HDC src, const BlitRect& source, const BlendMix& mix);
