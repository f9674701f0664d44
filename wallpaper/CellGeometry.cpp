// Cell rectangles, wrapped copies and placement destinations.
#include "wallpaper/CellGeometry.h"

#include <algorithm>
#include <cstdint>

namespace wallpaper {
namespace {

// Multiplication first, then a truncating division, as the cell rule asks; 64 bits so that no
// product overflows.
int Scale(int length, int index, int count)
{
    return static_cast<int>(static_cast<int64_t>(length) * index / count);
}

// The whole picture scaled to the cell's height, or, when it is at least as wide for its height
// as the cell, to the cell's width, so that all of it shows; centred either way.
Rect Adjusted(int pw, int ph, int cw, int ch)
{
    const int64_t a = static_cast<int64_t>(ch) * pw;
    const int64_t b = static_cast<int64_t>(cw) * ph;
    int w = 0;
    int h = 0;
    if (a < b) {
        w = static_cast<int>(a / ph);
        h = static_cast<int>(static_cast<int64_t>(w) * ph / pw);
    } else {
        w = cw;
        h = static_cast<int>(b / pw);
    }
    const int x = (cw - w) / 2;
    const int y = (ch - h) / 2;
    return Rect{x, y, x + w, y + h};
}

// The largest part of the picture with the cell's shape, centred: the whole height of a picture
// wider for its height than the cell, else the whole width. Its other side is rounded to the
// nearest pixel, at least 1, so that the cut is as even on both sides as whole pixels allow.
Rect CoveredPart(int pw, int ph, int cw, int ch)
{
    const int64_t a = static_cast<int64_t>(ch) * pw;
    const int64_t b = static_cast<int64_t>(cw) * ph;
    if (a > b) {
        const int w = std::max(1, static_cast<int>((2 * static_cast<int64_t>(ph) * cw + ch) / (2 * ch)));
        const int x = (pw - w) / 2;
        return Rect{x, 0, x + w, ph};
    }
    const int h = std::max(1, static_cast<int>((2 * static_cast<int64_t>(pw) * ch + cw) / (2 * cw)));
    const int y = (ph - h) / 2;
    return Rect{0, y, pw, y + h};
}

} // namespace

Rect CellRect(const Rect& monitor, int column, int row, int columns, int rows)
{
    const int width = monitor.right - monitor.left;
    const int height = monitor.bottom - monitor.top;
    return Rect{monitor.left + Scale(width, column, columns), monitor.top + Scale(height, row, rows),
                monitor.left + Scale(width, column + 1, columns), monitor.top + Scale(height, row + 1, rows)};
}

std::vector<Offset> CellCopyOrigins(int left, int top, int canvasWidth, int canvasHeight)
{
    std::vector<Offset> origins{{left, top}};
    if (left < 0 && top < 0) {
        origins.push_back({left, top + canvasHeight});
        origins.push_back({left + canvasWidth, top});
        origins.push_back({left + canvasWidth, top + canvasHeight});
    } else if (left < 0) {
        origins.push_back({left + canvasWidth, top});
    } else if (top < 0) {
        origins.push_back({left, top + canvasHeight});
    }
    return origins;
}

Placement PlacePicture(int style, int pw, int ph, int cw, int ch)
{
    Placement placement;
    if (pw <= 0 || ph <= 0 || cw <= 0 || ch <= 0)
        return placement; // nothing to draw, and nothing to divide by
    switch (style) {
    case kTiled:
        placement.kind = Placement::Kind::kTiles;
        placement.destination = Rect{0, 0, cw, ch};
        break;
    case kStretch:
        placement.kind = Placement::Kind::kStretch;
        placement.destination = Rect{0, 0, cw, ch};
        break;
    case kCenter:
        if (pw <= cw && ph <= ch) {
            const int x = (cw - pw) / 2;
            const int y = (ch - ph) / 2;
            placement.kind = Placement::Kind::kCopy;
            placement.destination = Rect{x, y, x + pw, y + ph};
            break;
        }
        placement.kind = Placement::Kind::kStretch;
        placement.destination = Adjusted(pw, ph, cw, ch);
        break;
    case kAdjust:
        placement.kind = Placement::Kind::kStretch;
        placement.destination = Adjusted(pw, ph, cw, ch);
        break;
    case kFill:
        placement.kind = Placement::Kind::kCrop;
        placement.destination = Rect{0, 0, cw, ch};
        placement.source = CoveredPart(pw, ph, cw, ch);
        break;
    default:
        break;
    }
    return placement;
}

} // namespace wallpaper
