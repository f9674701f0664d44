// Portable rules of the previews and pickers: fitting a thumbnail into its area, and the font
// size between the font dialog's points and the calendar's pixels.
#pragma once

#include <cstdint>

namespace calendar {

struct Thumbnail {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A picture of W x H in an area of aw x ah starting at (1, 1): a wide picture takes the area's
// width, any other its height; at least 1 pixel, never more than the area.
Thumbnail FitThumbnail(int32_t pictureWidth, int32_t pictureHeight, int areaWidth, int areaHeight);

// The logical font height that shows `textSize` points at `pixelsPerInch`, rounded: negative, as
// the font dialog expects a character height.
int32_t FontHeightForPoints(int32_t textSize, int32_t pixelsPerInch);

// The point size of the font dialog's answer in tenths of a point, the remainder dropped.
int32_t PointsFromTenths(int32_t tenths);

} // namespace calendar
