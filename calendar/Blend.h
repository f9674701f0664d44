// Blending the month sheet onto the canvas through three 24-bit DIB sections.
#pragma once

#include <windows.h>

// A bottom-up 24-bit section of width x height; null on failure.
HBITMAP CreateDib24(HDC dc, int width, int height);

bool SameBitmapShape(const BITMAP& a, const BITMAP& b);

// C = blend of sheet A over picture B with weight 0..255; where keyOn is set, A's pixels equal
// to key keep B. 1 on success, 0 when it refuses (weight, depth, shapes, no pixel memory).
int BlendPixels(HBITMAP sheet, HBITMAP picture, HBITMAP output, UINT weight, COLORREF key, BOOL keyOn);

// Blends the source rectangle onto the destination rectangle; 1 when the destination changed.
int BlendOnto(HDC dst, int dx, int dy, int width, int height, HDC src, int sx, int sy, int sw, int sh, UINT weight,
              COLORREF key, BOOL keyOn);
