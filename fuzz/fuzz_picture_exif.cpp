// The EXIF orientation parser and the BMP header check over any bytes.
#include "wallpaper/picture/BmpCheck.h"
#include "wallpaper/picture/Exif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int orientation = picture::ExifOrientation(data, size);
    if (orientation < 1 || orientation > 8)
        __builtin_trap();
    picture::ExifOrientationOfApp1(data, size);
    picture::CheckBmp(picture::Bytes{data, size});
    const auto bmp = picture::DibAsBmp(picture::Bytes{data, size});
    if (!bmp.empty() && bmp.size() != size + 14)
        __builtin_trap();
    return 0;
}
