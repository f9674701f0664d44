// The geometry of the system-menu commands: centres cut toward zero, PtInRect's edges, the
// common part of two rectangles, centring and clipping to a work area, and which monitor holds
// a window.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>

#include "menuvane/HookGeometry.h"

namespace menuvane {
// Found by argument lookup, so that failures print rectangles and points.
std::ostream& operator<<(std::ostream& out, const HookRect& r)
{
    return out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
std::ostream& operator<<(std::ostream& out, const HookPoint& p) { return out << "(" << p.x << "," << p.y << ")"; }
} // namespace menuvane

namespace {

using menuvane::HookPoint;
using menuvane::HookRect;

// Both coordinates are halved with the fraction dropped toward zero, as C++ integer division does.
// A shift or a floor would give -51 where the negative rows expect -50.
TEST(MenuvaneGeometry, CentreCutsTowardZero)
{
    struct Case {
        const char* name;
        HookRect rect;
        HookPoint centre;
    };
    // For "across zero", x is (-3 + 0) / 2 = -1.5, cut to -1, and y is (-3 + 2) / 2 = -0.5, cut to
    // 0. In the last row left + right exceeds INT_MAX and top + bottom falls below INT_MIN, so the
    // sums need a type wider than int.
    const Case cases[] = {
        {"even sums", {0, 0, 100, 50}, {50, 25}},
        {"odd sums cut down", {0, 0, 101, 51}, {50, 25}},
        {"negative odd sums cut up", {-101, -51, 0, 0}, {-50, -25}},
        {"across zero", {-3, -3, 0, 2}, {-1, 0}},
        {"second monitor", {1366, 0, 2646, 1024}, {2006, 512}},
        {"no overflow at the limits", {INT_MAX - 1, INT_MIN, INT_MAX, INT_MIN + 1}, {INT_MAX - 1, INT_MIN + 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(menuvane::RectCentre(c.rect), c.centre);
    }
}

TEST(MenuvaneGeometry, ContainmentTakesTheLeftAndTopEdgesOnly)
{
    // Right and bottom lie one past the last pixel: x runs from 0 to 1365 and y from 0 to 767. Two
    // monitors side by side therefore do not both claim the column at 1366.
    const HookRect monitor{0, 0, 1366, 768};
    struct Case {
        const char* name;
        HookPoint point;
        bool inside;
    };
    const Case cases[] = {
        {"top-left corner", {0, 0}, true},     {"last pixel", {1365, 767}, true},
        {"right edge", {1366, 10}, false},     {"bottom edge", {10, 768}, false},
        {"left of it", {-1, 10}, false},       {"above it", {10, -1}, false},
        {"middle", {683, 384}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(menuvane::RectContainsPoint(monitor, c.point), c.inside);
    }
}

TEST(MenuvaneGeometry, IntersectionIsTheCommonPartOrEmpty)
{
    struct Case {
        const char* name;
        HookRect a, b;
        bool meet;
        HookRect common;
    };
    // The common part takes the larger left and top and the smaller right and bottom. For "one
    // pixel over the edge" that is left 1366 and right 1367, one pixel wide. For touching edges
    // left and right are both 1366, and zero width counts as no meeting.
    const Case cases[] = {
        {"overlap", {0, 0, 100, 100}, {50, 60, 200, 200}, true, {50, 60, 100, 100}},
        {"inside", {0, 0, 1366, 768}, {10, 20, 30, 40}, true, {10, 20, 30, 40}},
        {"touching edges do not meet", {0, 0, 1366, 768}, {1366, 0, 2646, 1024}, false, {}},
        {"one pixel over the edge", {1300, 10, 1367, 50}, {1366, 0, 2646, 1024}, true, {1366, 10, 1367, 50}},
        {"apart", {0, 0, 10, 10}, {20, 20, 30, 30}, false, {}},
        {"an empty rectangle meets nothing", {5, 5, 5, 50}, {0, 0, 100, 100}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with values that no row expects, so a call that returns false but leaves its
        // output untouched fails the comparison with the zero rectangle.
        HookRect common{-7, -7, -7, -7};
        EXPECT_EQ(menuvane::IntersectRects(c.a, c.b, &common), c.meet);
        EXPECT_EQ(common, c.common);
        // The yes-or-no form must agree with IntersectRects on the same pair, empty rectangles
        // included.
        EXPECT_EQ(menuvane::RectsMeet(c.a, c.b), c.meet);
    }
}

TEST(MenuvaneGeometry, CentringKeepsTheSizeAndCutsTowardZero)
{
    const HookRect work{1366, 0, 2646, 994};  // 1280 x 994
    struct Case {
        const char* name;
        HookRect rect;
        HookRect centred;
    };
    // The odd row is 401 x 301: the margins (1280 - 401) / 2 = 439 and (994 - 301) / 2 = 346 give
    // left 1805 and top 346, and the size is then added back. At 1283 x 997 both margins are -3 /
    // 2 = -1, so the result sticks out of the work area, as CenterRect does not clip.
    const Case cases[] = {
        {"even margins", {0, 0, 400, 300}, {1806, 347, 2206, 647}},
        {"odd margins cut toward zero", {10, 10, 411, 311}, {1805, 346, 2206, 647}},
        {"position does not matter", {-500, 900, -99, 1201}, {1805, 346, 2206, 647}},
        {"larger: negative odd margin cuts toward zero", {0, 0, 1283, 997}, {1365, -1, 2648, 996}},
        {"larger by two", {0, 0, 1282, 996}, {1365, -1, 2647, 995}},
        {"same size", {7, 7, 1287, 1001}, {1366, 0, 2646, 994}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(menuvane::CenterRect(c.rect, work), c.centred);
    }
}

TEST(MenuvaneGeometry, CentringClipsToTheArea)
{
    const HookRect work{0, 0, 1366, 738};
    struct Case {
        const char* name;
        HookRect rect;
        HookRect placed;
    };
    // The rectangle is centred first and then cut. A width of 1500 gives left -67 and right 1433,
    // cut to 0 and 1366. The row without size keeps its centred point (683, 369); the zero
    // rectangle that IntersectRects gives for an empty result would be wrong here.
    const Case cases[] = {
        {"smaller stays whole", {2000, 100, 2400, 400}, {483, 219, 883, 519}},
        {"wider shrinks to the width", {0, 0, 1500, 300}, {0, 219, 1366, 519}},
        {"taller shrinks to the height", {0, 0, 300, 900}, {533, 0, 833, 738}},
        {"the second monitor's size on the first", {1366, 0, 2646, 1024}, {43, 0, 1323, 738}},
        {"larger both ways shrinks to the area", {0, 0, 1400, 800}, {0, 0, 1366, 738}},
        {"no size stays centred", {10, 10, 10, 10}, {683, 369, 683, 369}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(menuvane::CenterAndClipRect(c.rect, work), c.placed);
    }
}

// Two conditions must both hold: the client area meets the monitor, and the centre of the whole
// window lies in it. The centre settles which monitor has a window that spans both.
TEST(MenuvaneGeometry, AWindowIsOnTheMonitorThatMeetsItsClientAreaAndHoldsItsCentre)
{
    const HookRect first{0, 0, 1366, 768};
    const HookRect second{1366, 0, 2646, 1024};
    struct Case {
        const char* name;
        HookRect window, client;
        bool onFirst, onSecond;
    };
    // In "frame over" the window's centre is x = 1370, on the second monitor, while its client
    // area ends at 1366 and meets the first alone, so neither monitor holds it. In the next row
    // (1266 + 1466) / 2 = 1366, which is the second monitor's left edge and already outside the
    // first.
    const Case cases[] = {
        {"wholly on the first", {100, 100, 500, 400}, {108, 130, 492, 392}, true, false},
        {"wholly on the second", {1500, 100, 1900, 400}, {1508, 130, 1892, 392}, false, true},
        {"across, centre on the first", {1000, 100, 1600, 400}, {1008, 130, 1592, 392}, true, false},
        {"across, centre on the second", {1200, 100, 1800, 400}, {1208, 130, 1792, 392}, false, true},
        // Only the frame reaches the second monitor: its client area does not, its centre does.
        {"frame over, centre on the second", {1366, 100, 1366 + 8, 400}, {1358, 130, 1366, 392}, false, false},
        {"centre exactly on the edge belongs to the right", {1266, 100, 1466, 400}, {1274, 130, 1458, 392}, false,
         true},
        {"minimised far away", {-32000, -32000, -31840, -31972}, {-32000, -32000, -32000, -32000}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(menuvane::WindowIsOnMonitor(first, c.window, c.client), c.onFirst);
        // Both monitors are asked for the same window, since a "no" from one does not mean a "yes"
        // from the other.
        EXPECT_EQ(menuvane::WindowIsOnMonitor(second, c.window, c.client), c.onSecond);
    }
}

} // namespace
