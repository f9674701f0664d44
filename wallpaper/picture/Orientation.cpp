#include "wallpaper/picture/Orientation.h"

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
            uint32_t sx = x;
            uint32_t sy = y;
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
            out[x] = stored.data[static_cast<size_t>(sy) * w + sx];
        }
    }
    return shown;
}

} // namespace picture
