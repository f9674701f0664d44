// Where each picture goes: the cells of a monitor, the wrapped copies of cells left of or above
// the primary monitor, and the destination of a picture inside its cell by placement style.
#pragma once

#include <vector>

#include "platform/Geometry.h"

namespace wallpaper {

using platform::Offset;
using platform::Rect;

// Placement codes of queue entries; any other code leaves the cell empty.
enum PlacementStyle : int {
    kTiled = 0,
    kCenter = 1,
    kStretch = 2,
    kAdjust = 3,
    // Scaled to cover the cell, centred, the overflow cut. A build from before it reads the code as
    // any unknown one: the cell stays in the desktop colour.
    kFill = 4,
};

// The codes the Position list offers, in the order of its items.
inline constexpr int kPlacementStyleCount = 5;
inline bool IsKnownPlacement(int style) { return style >= 0 && style < kPlacementStyleCount; }

// Cell (column, row) of a monitor divided into columns x rows; neighbours share their edges, so
// the cells cover the monitor exactly. Requires columns and rows of at least 1.
Rect CellRect(const Rect& monitor, int column, int row, int columns, int rows);

// Canvas positions at which a cell at (left, top) is copied: a cell at negative coordinates is
// also copied shifted by the canvas width and/or height, where the tiled wallpaper shows it.
std::vector<Offset> CellCopyOrigins(int left, int top, int canvasWidth, int canvasHeight);

// How a picture of pw x ph pixels is drawn into a cell of cw x ch pixels.
struct Placement {
    enum class Kind {
        kNothing, // empty cell: unknown style, or a picture with no pixels
        kCopy,    // unscaled copy at the destination's top-left
        kStretch, // the whole picture stretched onto the destination
        kTiles,   // unscaled copies from (0, 0) every pw and ph pixels while inside the cell
        kCrop,    // the picture's `source` part stretched onto the destination (the whole cell)
    };
    Kind kind = Kind::kNothing;
    Rect destination;
    // For kCrop, the part of the pw x ph picture that shows: the cell's shape, centred.
    Rect source;
};

Placement PlacePicture(int style, int pw, int ph, int cw, int ch);

} // namespace wallpaper
