// EXIF orientations 1..8: the size a picture shows at, and its pixels turned the way they show.
#pragma once

#include "wallpaper/picture/Picture.h"

namespace picture {

// Orientations 5 to 8 swap width and height; any other value leaves the size alone.
bool SwapsAxes(int orientation);
Size OrientedSize(Size stored, int orientation);
// The stored size that shows at the oriented size (the inverse of OrientedSize).
Size StoredSizeFor(Size oriented, int orientation);

// The stored pixels turned and mirrored into the way they show; 1 or an unknown value keeps them.
Pixels Orient(Pixels stored, int orientation);

} // namespace picture
