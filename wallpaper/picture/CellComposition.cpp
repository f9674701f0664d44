/*
 * Works in two steps around a decode that happens elsewhere: PlacedSize gives the size the picture
 * has to have, and ComposeCell then takes the pixels at that size. ComposeCell fills the whole
 * cell with the background first and copies picture rows over it, so whatever the picture leaves
 * uncovered keeps the colour. Nothing is scaled or blended here.
 */
#include "wallpaper/picture/CellComposition.h"

#include <algorithm>
#include <cstring>

namespace picture {

Size PlacedSize(const wallpaper::Placement& placement, Size shown)
{
    using Kind = wallpaper::Placement::Kind;
    switch (placement.kind) {
    case Kind::kStretch:
    case Kind::kCrop:
        // Checked before the casts: a width of -1 would turn into 4294967295.
        if (placement.destination.Width() <= 0 || placement.destination.Height() <= 0)
            return Size{};
        return Size{static_cast<uint32_t>(placement.destination.Width()),
                    static_cast<uint32_t>(placement.destination.Height())};
    case Kind::kCopy:
    case Kind::kTiles:
        return shown;
    case Kind::kNothing:
        break;
    }
    return Size{};
}

namespace {

// Copies the picture with its top-left corner at (left, top) of the cell, clipped to both.
void CopyClipped(Pixels& cell, const Pixels& picture, int left, int top)
{
    const int cw = static_cast<int>(cell.size.width);
    const int ch = static_cast<int>(cell.size.height);
    const int pw = static_cast<int>(picture.size.width);
    const int ph = static_cast<int>(picture.size.height);
    // With left -10, a picture 100 wide and a cell 60 wide, x0 is 0 and x1 is 60: each row takes
    // 60 pixels, starting at picture column 10.
    const int x0 = std::max(left, 0);
    const int x1 = std::min(left + pw, cw);
    // A negative count would become a huge size_t in the memcpy.
    if (x1 <= x0)
        return;
    for (int y = std::max(top, 0); y < std::min(top + ph, ch); ++y)
        std::memcpy(cell.Row(static_cast<uint32_t>(y)) + x0,
                    picture.Row(static_cast<uint32_t>(y - top)) + (x0 - left), static_cast<size_t>(x1 - x0) * 4);
}

} // namespace

Pixels ComposeCell(int cw, int ch, uint32_t background, const Pixels& placed, const wallpaper::Placement& placement)
{
    using Kind = wallpaper::Placement::Kind;
    Pixels cell;
    if (cw <= 0 || ch <= 0)
        return cell;
    cell.size = Size{static_cast<uint32_t>(cw), static_cast<uint32_t>(ch)};
    cell.data.assign(static_cast<size_t>(cw) * static_cast<size_t>(ch), background);
    // Also keeps the tile loops below from stepping by 0 and never ending.
    if (placed.size.Empty())
        return cell;
    switch (placement.kind) {
    case Kind::kNothing:
        break;
    case Kind::kCopy:
    case Kind::kStretch:
    case Kind::kCrop:
        CopyClipped(cell, placed, placement.destination.left, placement.destination.top);
        break;
    case Kind::kTiles:
        for (int top = 0; top < ch; top += static_cast<int>(placed.size.height))
            for (int left = 0; left < cw; left += static_cast<int>(placed.size.width))
                CopyClipped(cell, placed, left, top);
        break;
    }
    return cell;
}

} // namespace picture
