// Decoded pixels onto a device context, as the canvas and the previews draw them.
#pragma once

#include <windows.h>

#include "wallpaper/picture/Picture.h"

namespace picture {

// The 32-bit pixels with their top-left corner at (left, top) of the DC, unscaled.
void DrawPixels(HDC dc, int left, int top, const Pixels& pixels);

} // namespace picture
