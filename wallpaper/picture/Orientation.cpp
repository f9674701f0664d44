#include "wallpaper/picture/Orientation.h"

#include <algorithm>
#include <utility>

namespace picture {

bool SwapsAxes(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

Size OrientedSize(Size stored, int orientation)
{
    return SwapsAxes(orientation) ? Size{stored.height, stored.width} : stored;
}

Size StoredSizeFor(Size oriented, int orientation)
{
    return OrientedSize(oriented, orientation);
}

namespace {

// The stored pixel that shows at (x, y) of a w x h stored picture.
inline void StoredPixel(uint32_t x, uint32_t y, uint32_t w, uint32_t h, int orientation, uint32_t& sx, uint32_t& sy)
{
    sx = x;
    sy = y;
    switch (orientation) {
    case 2: sx = w - 1 - x; break;                     // mirrored left to right
    case 3: sx = w - 1 - x; sy = h - 1 - y; break;     // turned half round
    case 4: sy = h - 1 - y; break;                     // mirrored top to bottom
    case 5: sx = y; sy = x; break;                     // mirrored along the main diagonal
    case 6: sx = y; sy = h - 1 - x; break;             // to be turned a quarter clockwise
    case 7: sx = w - 1 - y; sy = h - 1 - x; break;     // mirrored along the other diagonal
    case 8: sx = w - 1 - y; sy = x; break;             // to be turned a quarter anticlockwise
    default: break;
    }
}

} // namespace

Pixels Orient(Pixels stored, int orientation)
{
    if (orientation < 2 || orientation > 8 || stored.size.Empty())
        return stored;
    const uint32_t w = stored.size.width;
    const uint32_t h = stored.size.height;
    Pixels shown;
    shown.size = OrientedSize(stored.size, orientation);
    shown.data.resize(stored.data.size());
    const uint32_t W = shown.size.width;
    const uint32_t H = shown.size.height;
    for (uint32_t y = 0; y < H; ++y) {
        uint32_t* out = shown.Row(y);
        for (uint32_t x = 0; x < W; ++x) {
            uint32_t sx = 0;
            uint32_t sy = 0;
            StoredPixel(x, y, w, h, orientation, sx, sy);
            out[x] = stored.data[static_cast<size_t>(sy) * w + sx];
        }
    }
    return shown;
}

Area StoredArea(Area shown, Size shownSize, int orientation)
{
    if (shown.width == 0 || shown.height == 0)
        return Area{};
    const Size stored = StoredSizeFor(shownSize, orientation);
    // The two opposite corner pixels of the part, where they are stored; the part is the box
    // between them, whichever way the orientation turned or mirrored it.
    uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    StoredPixel(shown.left, shown.top, stored.width, stored.height, orientation, x0, y0);
    StoredPixel(shown.left + shown.width - 1, shown.top + shown.height - 1, stored.width, stored.height, orientation,
                x1, y1);
    const uint32_t left = std::min(x0, x1);
    const uint32_t top = std::min(y0, y1);
    return Area{left, top, std::max(x0, x1) - left + 1, std::max(y0, y1) - top + 1};
}

} // namespace picture
