#include "wallpaper/picture/CellPicture.h"

#include "wallpaper/CellGeometry.h"
#include "wallpaper/picture/CrashMarker.h"
#include "wallpaper/picture/PictureFile.h"
#include "wallpaper/picture/Resampler.h"

namespace picture {

namespace {

void DrawPixels(HDC dc, int left, int top, const Pixels& pixels)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(pixels.size.width);
    info.bmiHeader.biHeight = -static_cast<LONG>(pixels.size.height); // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, left, top, pixels.size.width, pixels.size.height, 0, 0, 0, pixels.size.height,
                      pixels.data.data(), &info, DIB_RGB_COLORS);
}

} // namespace

bool DrawPictureInCell(HDC cellDC, const std::wstring& path, int style, int cw, int ch, COLORREF desktop)
{
    using Kind = wallpaper::Placement::Kind;
    if (KnownToCrash(path))
        return false;
    // From opening to the last row: a decoder that ends the program leaves the mark behind.
    const ReadingMark mark(path);
    const auto decoder = OpenPictureFile(path);
    if (!decoder)
        return false;
    const Size shown = ShownSize(*decoder);
    const wallpaper::Placement placement =
        wallpaper::PlacePicture(style, static_cast<int>(shown.width), static_cast<int>(shown.height), cw, ch);
    const auto& d = placement.destination;
    Pixels pixels;
    switch (placement.kind) {
    case Kind::kNothing:
        return true;
    case Kind::kCopy:
    case Kind::kTiles:
        if (!Render(*decoder, shown, pixels))
            return false;
        break;
    case Kind::kStretch:
        if (d.Width() <= 0 || d.Height() <= 0 ||
            !Render(*decoder, Size{static_cast<uint32_t>(d.Width()), static_cast<uint32_t>(d.Height())}, pixels))
            return false;
        break;
    }
    CompositeOver(pixels, desktop);
    const int pw = static_cast<int>(pixels.size.width);
    const int ph = static_cast<int>(pixels.size.height);
    if (placement.kind != Kind::kTiles) {
        DrawPixels(cellDC, d.left, d.top, pixels);
        return true;
    }
    // Unscaled tiles from the cell's corner: the first tile, then the filled part copied onto
    // itself, doubling, which gives the same pixels as one copy per tile.
    DrawPixels(cellDC, 0, 0, pixels);
    for (int filled = pw; filled < cw; filled *= 2)
        BitBlt(cellDC, filled, 0, filled, ph, cellDC, 0, 0, SRCCOPY);
    for (int filled = ph; filled < ch; filled *= 2)
        BitBlt(cellDC, 0, filled, cw, filled, cellDC, 0, 0, SRCCOPY);
    return true;
}

} // namespace picture
