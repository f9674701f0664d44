// Rectangles of the system-menu commands: centres, containment, clipping and centring.
#include "menuvane/HookGeometry.h"

namespace menuvane {

namespace {

// Window coordinates fit in an int, their sum need not; the halves always do.
int Half(long long sum) { return static_cast<int>(sum / 2); }

int Larger(int a, int b) { return a > b ? a : b; }
int Smaller(int a, int b) { return a < b ? a : b; }

} // namespace

HookPoint RectCentre(const HookRect& rect)
{
    // One operand is widened before the addition, so two large coordinates cannot overflow an int.
    return {Half(static_cast<long long>(rect.left) + rect.right),
            Half(static_cast<long long>(rect.top) + rect.bottom)};
}

bool RectContainsPoint(const HookRect& rect, HookPoint point)
{
    // With half-open edges, a point on the border shared by two adjacent monitors belongs to just
    // one of them.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

bool IntersectRects(const HookRect& a, const HookRect& b, HookRect* common)
{
    // The result is built apart from the output, so `common` may point to `a` or `b`. Ranges 0 to
    // 100 and 100 to 200 give 100 for both edges, so rectangles that only touch do not overlap.
    HookRect result{Larger(a.left, b.left), Larger(a.top, b.top), Smaller(a.right, b.right),
                    Smaller(a.bottom, b.bottom)};
    if (a.Empty() || b.Empty() || result.Empty()) {
        *common = HookRect{};
        return false;
    }
    *common = result;
    return true;
}

HookRect CenterRect(const HookRect& rect, const HookRect& area)
{
    const int width = rect.Width();
    const int height = rect.Height();
    HookRect centred;
    // A width of 300 in an area from 0 to 1000 gives 350 to 650.
    centred.left = area.left + (area.Width() - width) / 2;
    centred.top = area.top + (area.Height() - height) / 2;
    centred.right = centred.left + width;
    centred.bottom = centred.top + height;
    return centred;
}

HookRect CenterAndClipRect(const HookRect& rect, const HookRect& area)
{
    const HookRect centred = CenterRect(rect, area);
    HookRect clipped;
    // A width of 1200 in an area from 0 to 1000 is centred at -100 to 1100, then clipped to 0 to
    // 1000.
    if (!IntersectRects(centred, area, &clipped))
        return centred;
    return clipped;
}

bool WindowIsOnMonitor(const HookRect& monitor, const HookRect& window, const HookRect& clientOnScreen)
{
    return RectsMeet(monitor, clientOnScreen) && RectContainsPoint(monitor, RectCentre(window));
}

} // namespace menuvane
