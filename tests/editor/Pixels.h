// Pictures for the queue editor's cases: BMP files written and read byte by byte, the screen under a window, the program's bitmaps.
#pragma once

#include "Driver.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace editor {

using e2e::Box;

// A rectangle of colours, row by row from the top, as COLORREFs.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> colours;

    COLORREF At(int x, int y) const { return colours[static_cast<size_t>(y) * width + x]; }
    // How many pixels have exactly `colour`.
    int Count(COLORREF colour) const;
    // The smallest rectangle that holds every pixel of `colour`; empty when there is none.
    Box BoundsOf(COLORREF colour) const;
    // Where `part` appears pixel for pixel, its top-left corner, if it does.
    bool Find(const Pixels& part, POINT* at = nullptr) const;
};

std::string ColourName(COLORREF colour);

// The colour at (x, y) of a picture to write.
using Painter = std::function<COLORREF(int x, int y)>;
inline Painter Solid(COLORREF colour) {
    return [colour](int, int) { return colour; };
}

// An uncompressed BMP of `bits` per pixel (1, 4, 8, 16, 24 or 32), bottom-up. The indexed depths
// get a palette of grey steps plus the colours the painter uses first; 16 bits are 5-5-5.
testing::AssertionResult WriteBmp(const std::wstring& path, int width, int height, const Painter& paint,
                                  int bits = 24);
testing::AssertionResult WriteBytes(const std::wstring& path, const std::string& bytes);

// An uncompressed BMP file of 16, 24 or 32 bits per pixel, as the program writes its wallpaper.
testing::AssertionResult ReadBmp(const std::wstring& path, Pixels& picture);

// What the screen shows in `box` (screen coordinates).
testing::AssertionResult CaptureScreen(const Box& box, Pixels& shot);
// The window's client rectangle in screen coordinates.
Box ClientOnScreen(const e2e::Window& window);

// Bitmap resource `id` of Quillon.exe, read from the file as data.
testing::AssertionResult LoadProgramBitmap(int id, Pixels& bitmap);

}  // namespace editor
