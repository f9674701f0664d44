// The blend over DIB sections; the byte loop itself is portable.
#include "calendar/Blend.h"

#include "calendar/BlendBytes.h"
#include "platform/Handles.h"

using platform::SelectGuard;
using platform::UniqueBitmap;
using platform::UniqueMemoryDC;

// The positive height makes the rows bottom-up. The pixel pointer is dropped here because
// BlendPixels gets it back from the bitmap handle through GetObjectW. The caller owns the bitmap.
HBITMAP CreateDib24(HDC dc, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    // Rows of a DIB are padded to four bytes: a width of 5 needs 15 bytes but takes 16. Code
    // walking the pixels must therefore step by the stride, not by three times the width.
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    return CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

// Stride is not compared. For 24-bit sections equal width implies equal stride, which is why
// BlendPixels can use the output's stride for all three.
bool SameBitmapShape(const BITMAP& a, const BITMAP& b)
{
    return a.bmBitsPixel == b.bmBitsPixel && a.bmPlanes == b.bmPlanes && a.bmWidth == b.bmWidth &&
           a.bmHeight == b.bmHeight;
}

int BlendPixels(HBITMAP sheet, HBITMAP picture, HBITMAP output, UINT weight, COLORREF key, BOOL keyOn)
{
    if (weight > 255)
        return 0;
    BITMAP a{};
    BITMAP b{};
    BITMAP c{};
    if (!GetObjectW(sheet, sizeof(a), &a) || !GetObjectW(picture, sizeof(b), &b) || !GetObjectW(output, sizeof(c), &c))
        return 0;
    if (!SameBitmapShape(a, b) || !SameBitmapShape(a, c) || a.bmBitsPixel != 24 || a.bmPlanes != 1)
        return 0;
    // GetObjectW gives a pixel address only for DIB sections; a device-dependent bitmap of the
    // same shape has none and is refused here.
    if (!a.bmBits || !b.bmBits || !c.bmBits)
        return 0;
    // Make sure GDI has finished drawing into the sections before their bytes are read.
    GdiFlush();
    // At weight 128 a sheet byte of 200 over a picture byte of 100 gives (100 x 127 + 200 x 128)
    // >> 8 = 149.
    const bool blended = calendar::BlendPixelBytes(
        static_cast<const uint8_t*>(a.bmBits), static_cast<const uint8_t*>(b.bmBits), static_cast<uint8_t*>(c.bmBits),
        a.bmWidth, a.bmHeight, static_cast<size_t>(c.bmWidthBytes), weight, key, keyOn != FALSE);
    return blended ? 1 : 0;
}

// Copies the sheet and the present destination into two sections, blends them into a third and
// copies that back. The destination is written only at the end, so a refusal or failed copy leaves
// it as it was.
int BlendOnto(HDC dst, int dx, int dy, int width, int height, HDC src, int sx, int sy, int sw, int sh, UINT weight,
              COLORREF key, BOOL keyOn)
{
    // Declared before the memory DCs, so the bitmaps are destroyed after them.
    UniqueBitmap sheet(CreateDib24(dst, width, height));
    UniqueBitmap picture(CreateDib24(dst, width, height));
    UniqueBitmap output(CreateDib24(dst, width, height));
    if (!sheet || !picture || !output)
        return 0;
    UniqueMemoryDC sheetDC(CreateCompatibleDC(dst));
    UniqueMemoryDC pictureDC(CreateCompatibleDC(dst));
    UniqueMemoryDC outputDC(CreateCompatibleDC(dst));
    if (!sheetDC || !pictureDC || !outputDC)
        return 0;
    int result = 0;
    {
        SelectGuard sheetSelected(sheetDC.Get(), sheet.Get());
        SelectGuard pictureSelected(pictureDC.Get(), picture.Get());
        // The mode of the receiving DC governs StretchBlt. COLORONCOLOR drops or repeats pixels
        // without mixing them, so background pixels of a resized sheet still equal the key
        // exactly.
        SetStretchBltMode(sheetDC.Get(), COLORONCOLOR);
        SetStretchBltMode(pictureDC.Get(), COLORONCOLOR);
        const BOOL copied = (sw == width && sh == height)
                                ? BitBlt(sheetDC.Get(), 0, 0, width, height, src, sx, sy, SRCCOPY)
                                : StretchBlt(sheetDC.Get(), 0, 0, width, height, src, sx, sy, sw, sh, SRCCOPY);
        if (!copied || !BitBlt(pictureDC.Get(), 0, 0, width, height, dst, dx, dy, SRCCOPY))
            return 0;
        result = BlendPixels(sheet.Get(), picture.Get(), output.Get(), weight, key, keyOn);
    }
    if (result == 1) {
        SelectGuard outputSelected(outputDC.Get(), output.Get());
        BitBlt(dst, dx, dy, width, height, outputDC.Get(), 0, 0, SRCCOPY);
    }
    return result;
}
