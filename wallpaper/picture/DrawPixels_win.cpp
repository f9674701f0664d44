// Pixels onto a DC through SetDIBitsToDevice.
#include "wallpaper/picture/DrawPixels.h"

namespace picture {

void DrawPixels(HDC dc, int left, int top, const Pixels& pixels)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(pixels.size.width);
    info.bmiHeader.biHeight = -static_cast<LONG>(pixels.size.height); // rows from the top
    info.bmiHeader.biPlanes = 1;
    // At four bytes a pixel the rows need no padding, so the tightly packed data fits as it is.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, left, top, pixels.size.width, pixels.size.height, 0, 0, 0, pixels.size.height,
                      pixels.data.data(), &info, DIB_RGB_COLORS);
}

} // namespace picture
