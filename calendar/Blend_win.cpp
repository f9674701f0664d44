// The blend over DIB sections; the byte loop itself is portable.
#include "calendar/Blend.h"

#include "calendar/BlendBytes.h"
#include "platform/Handles.h"

using platform::SelectGuard;
using platform::UniqueBitmap;
using platform::UniqueMemoryDC;

// Mixes a sheet with the destination area beneath it in 24-bit memory copies and puts the result
// back. BlendOnto builds three equally large sections through CreateDib24, fills two of them and
// hands all three to BlendPixels, which checks that they match before the byte loop runs. The
// destination is written only after the mix has succeeded, so an earlier failure leaves it as it
// was.
HBITMAP CreateDib24(HDC dc, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A positive height makes the rows bottom-up; all three sections share that order, so the loop
    // can pair their rows in memory without flipping any.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    return CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

bool SameBitmapShape(const BITMAP& a, const BITMAP& b)
{
    return a.bmBitsPixel == b.bmBitsPixel && a.bmPlanes == b.bmPlanes && a.bmWidth == b.bmWidth &&
           a.bmHeight == b.bmHeight;
}

bool BlendPixels(HBITMAP sheet, HBITMAP picture, HBITMAP output, const BlendMix& mix)
{
    if (mix.weight > 255)
        return false;
    BITMAP a{};
    BITMAP b{};
    BITMAP c{};
    if (!GetObjectW(sheet, sizeof(a), &a) || !GetObjectW(picture, sizeof(b), &b) || !GetObjectW(output, sizeof(c), &c))
        return false;
    if (!SameBitmapShape(a, b) || !SameBitmapShape(a, c) || a.bmBitsPixel != 24 || a.bmPlanes != 1)
        return false;
    // GetObjectW reports a pixel address only for a DIB section; a device-dependent bitmap has
    // null here and is refused.
    if (!a.bmBits || !b.bmBits || !c.bmBits)
        return false;
    // Make sure GDI has finished drawing into the sections before their bytes are read.
    GdiFlush();
    // The key's presence travels as its own flag because the 0 passed for a missing key is also
    // black, a valid key. With weight 128, a sheet byte of 200 over a picture byte of 100 gives
    // (100 x 127 + 200 x 128) >> 8 = 149.
    return calendar::BlendPixelBytes(static_cast<const uint8_t*>(a.bmBits), static_cast<const uint8_t*>(b.bmBits),
                                     static_cast<uint8_t*>(c.bmBits), a.bmWidth, a.bmHeight,
                                     static_cast<size_t>(c.bmWidthBytes), mix.weight, mix.key.value_or(0),
                                     mix.key.has_value());
}

bool BlendOnto(HDC dst, const BlitRect& destination, HDC src, const BlitRect& source, const BlendMix& mix)
{
    const int width = destination.width;
    const int height = destination.height;
    UniqueBitmap sheet(CreateDib24(dst, width, height));
    UniqueBitmap picture(CreateDib24(dst, width, height));
    UniqueBitmap output(CreateDib24(dst, width, height));
    if (!sheet || !picture || !output)
        return false;
    UniqueMemoryDC sheetDC(CreateCompatibleDC(dst));
    UniqueMemoryDC pictureDC(CreateCompatibleDC(dst));
    UniqueMemoryDC outputDC(CreateCompatibleDC(dst));
    if (!sheetDC || !pictureDC || !outputDC)
        return false;
    bool blended = false;
    {
        SelectGuard sheetSelected(sheetDC.Get(), sheet.Get());
        SelectGuard pictureSelected(pictureDC.Get(), picture.Get());
        // When the sheet is stretched, this mode drops or repeats pixels instead of averaging
        // them, so background pixels keep the exact colour that the key is compared with.
        SetStretchBltMode(sheetDC.Get(), COLORONCOLOR);
        SetStretchBltMode(pictureDC.Get(), COLORONCOLOR);
        const BOOL copied = (source.width == width && source.height == height)
                                ? BitBlt(sheetDC.Get(), 0, 0, width, height, src, source.x, source.y, SRCCOPY)
                                : StretchBlt(sheetDC.Get(), 0, 0, width, height, src, source.x, source.y,
                                             source.width, source.height, SRCCOPY);
        if (!copied ||
            !BitBlt(pictureDC.Get(), 0, 0, width, height, dst, destination.x, destination.y, SRCCOPY))
            return false;
        blended = BlendPixels(sheet.Get(), picture.Get(), output.Get(), mix);
    }
    if (blended) {
        SelectGuard outputSelected(outputDC.Get(), output.Get());
        BitBlt(dst, destination.x, destination.y, width, height, outputDC.Get(), 0, 0, SRCCOPY);
    }
    return blended;
}
