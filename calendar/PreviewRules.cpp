// Thumbnail fit and font size conversions.
#include "calendar/PreviewRules.h"

#include <cmath>

namespace calendar {
namespace {

// Fits a picture into a preview area by scaling its longer side to the area and centring the
// other, and converts font sizes between points, tenths and pixels.
int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

} // namespace

Thumbnail FitThumbnail(int32_t pictureWidth, int32_t pictureHeight, int areaWidth, int areaHeight)
{
    Thumbnail t;
    if (pictureWidth <= 0 || pictureHeight <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return t;
    if (pictureWidth > pictureHeight) {
        t.width = areaWidth;
        const double ratio = static_cast<double>(pictureWidth) / pictureHeight;
        // A 200 x 100 picture in an 80 x 60 area gets height 40 and y 30 - 20 + 1 = 11.
        t.height = Clamp(static_cast<int>(areaWidth / ratio), 1, areaHeight);
        t.x = 1;
        t.y = areaHeight / 2 - t.height / 2 + 1;
    } else {
        t.height = areaHeight;
        // Multiplied in 64 bits so that large pictures cannot overflow.
        t.width = Clamp(static_cast<int>(static_cast<int64_t>(areaHeight) * pictureWidth / pictureHeight), 1, areaWidth);
        t.x = areaWidth / 2 - t.width / 2 + 1;
        t.y = 1;
    }
    return t;
}

int32_t FontHeightForPoints(int32_t textSize, int32_t pixelsPerInch)
{
    // 12 points at 96 pixels per inch give -16.
    return -static_cast<int32_t>(std::lround(static_cast<double>(textSize) * pixelsPerInch / 72.0));
}

int32_t PointsFromTenths(int32_t tenths) { return tenths / 10; }

} // namespace calendar
