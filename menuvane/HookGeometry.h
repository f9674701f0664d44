// Rectangles of the system-menu commands: which monitor holds a window, and where a window lands
// when it is sent to another monitor. Portable, so the rules are tested natively.
#pragma once

#include "platform/Geometry.h"

namespace menuvane {

// Laid out like RECT: right and bottom are outside the rectangle; the same small type as the program's.
using HookRect = platform::Rect;

struct HookPoint {
    int x = 0;
    int y = 0;
    bool operator==(const HookPoint& other) const { return x == other.x && y == other.y; }
};

// The centre as the menu rules take it: each sum halved, cutting toward zero.
HookPoint RectCentre(const HookRect& rect);

// PtInRect's rule: the left and top edges are inside, the right and bottom edges are not.
bool RectContainsPoint(const HookRect& rect, HookPoint point);

// IntersectRect's rule: true with the common part in `common`, or false with `common` empty
// (all zero) when the two do not overlap or either is empty.
bool IntersectRects(const HookRect& a, const HookRect& b, HookRect* common);

inline bool RectsMeet(const HookRect& a, const HookRect& b)
{
    HookRect common;
    return IntersectRects(a, b, &common);
}

// Moves `rect`, keeping its size, to the centre of `area`; the offsets cut toward zero, so a
// rectangle larger than the area sticks out as much on the left as on the right, give or take one.
HookRect CenterRect(const HookRect& rect, const HookRect& area);

// Centres `rect` in `area` and clips it to the area, so that a rectangle larger than the area
// shrinks to it. A rectangle of no size has nothing to clip and stays centred.
HookRect CenterAndClipRect(const HookRect& rect, const HookRect& area);

// A window is on a monitor when its client area meets the monitor and the centre of its window
// rectangle lies inside it. Both rectangles are in screen coordinates.
bool WindowIsOnMonitor(const HookRect& monitor, const HookRect& window, const HookRect& clientOnScreen);

} // namespace menuvane
