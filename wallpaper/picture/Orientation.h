// EXIF orientations 1..8: the size a picture shows at, and its pixels turned the way they show.
#pragma once

#include "wallpaper/picture/Picture.h"

namespace picture {

// Orientations 5 to 8 swap width and height; any other value leaves the size alone.
bool SwapsAxes(int orientation);
Size OrientedSize(Size stored, int orientation);
// The stored size that shows at the oriented size (the inverse of OrientedSize).
Size StoredSizeFor(Size oriented, int orientation);

// A part of a picture in its own pixels.
struct Area {
    uint32_t left = 0;
    uint32_t top = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    bool operator==(const Area& other) const
    {
        return left == other.left && top == other.top && width == other.width && height == other.height;
    }
};

// Where the part `shown` of a picture that shows at `shownSize` lies in its stored pixels. The
// part must lie inside the picture.
Area StoredArea(Area shown, Size shownSize, int orientation);

// The stored pixels turned and mirrored into the way they show; 1 or an unknown value keeps them.
Pixels Orient(Pixels stored, int orientation);

} // namespace picture
