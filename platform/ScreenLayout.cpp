/*
 * Compares screen layouts, moves windows that no monitor shows, and decides when a changed layout
 * needs a new composition. The two layout comparisons drive the settling: SameLayout tells whether
 * the screens hold still between two looks, ComposesDifferently whether the settled result
 * matters. Placement keeps a stored position while any part of the window meets a monitor.
 */
#include "platform/ScreenLayout.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

// Right and bottom edges are exclusive: a window starting at x = 1920 does not meet a monitor that
// ends at 1920. An empty rectangle meets nothing.
bool Meets(const Rect& a, const Rect& b)
{
    return !a.Empty() && !b.Empty() && a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The squared distance from the point to the nearest point of the rectangle; 0 inside.
std::int64_t DistanceSquared(const Rect& area, std::int64_t x, std::int64_t y)
{
    // The last column inside is right - 1, so for an area from 0 to 1920, x = 1919 gives 0 and x =
    // 1920 gives 1.
    const std::int64_t dx = x < area.left ? area.left - x : (x >= area.right ? x - (area.right - 1) : 0);
    const std::int64_t dy = y < area.top ? area.top - y : (y >= area.bottom ? y - (area.bottom - 1) : 0);
    return dx * dx + dy * dy;
}

// With start 2500, length 800 and the range 0 to 1920, min gives 1120 and the window ends at 1920.
int Fit(int start, int length, int low, int high)
{
    // A window longer than the area keeps its start at the area's start.
    return std::max(low, std::min(start, high - length));
}

} // namespace

bool ComposesDifferently(const ScreenLayout& a, const ScreenLayout& b)
{
    if (!(a.virtualScreen == b.virtualScreen) || a.monitors.size() != b.monitors.size())
        return true;
    // Monitors are paired by index, so the same monitors listed in another order count as
    // different.
    for (std::size_t i = 0; i < a.monitors.size(); ++i) {
        const MonitorLayout& x = a.monitors[i];
        const MonitorLayout& y = b.monitors[i];
        if (!(x.monitor == y.monitor) || x.orientation != y.orientation || x.dpi != y.dpi)
            return true;
    }
    return false;
}

bool SameLayout(const ScreenLayout& a, const ScreenLayout& b)
{
    if (ComposesDifferently(a, b))
        return false;
    // Equal monitor counts are established above, which keeps the index valid for b.
    for (std::size_t i = 0; i < a.monitors.size(); ++i) {
        if (!(a.monitors[i].work == b.monitors[i].work))
            return false;
    }
    return true;
}

bool IsOffEveryMonitor(const Rect& window, const ScreenLayout& layout)
{
    return std::none_of(layout.monitors.begin(), layout.monitors.end(),
                        [&](const MonitorLayout& monitor) { return Meets(window, monitor.monitor); });
}

Offset PlaceOnSomeMonitor(Offset stored, int width, int height, const ScreenLayout& layout)
{
    const Rect window{stored.x, stored.y, stored.x + width, stored.y + height};
    if (layout.monitors.empty() || !IsOffEveryMonitor(window, layout))
        return stored;
    const std::int64_t centreX = static_cast<std::int64_t>(stored.x) + width / 2;
    const std::int64_t centreY = static_cast<std::int64_t>(stored.y) + height / 2;
    const MonitorLayout* nearest = &layout.monitors.front();
    std::int64_t best = DistanceSquared(nearest->monitor, centreX, centreY);
    for (const MonitorLayout& monitor : layout.monitors) {
        const std::int64_t distance = DistanceSquared(monitor.monitor, centreX, centreY);
        // On a tie the monitor listed earlier wins.
        if (distance < best) {
            best = distance;
            nearest = &monitor;
        }
    }
    const Rect& area = nearest->work.Empty() ? nearest->monitor : nearest->work;
    return {Fit(stored.x, width, area.left, area.right), Fit(stored.y, height, area.top, area.bottom)};
}

ScreenSettle::Step ScreenSettle::OnNotice(const ScreenLayout& now)
{
    m_lastSeen = now;
    m_waiting = true;
    return Step::Wait;
}

ScreenSettle::Step ScreenSettle::OnTimer(const ScreenLayout& now)
{
    if (!m_waiting)
        return Step::Settled;
    if (!SameLayout(now, m_lastSeen)) {
        // Still moving: another half second from this look.
        m_lastSeen = now;
        return Step::Wait;
    }
    m_waiting = false;
    // Screens that changed and came back to the composed layout end here without composing.
    if (!ComposesDifferently(now, m_composedFor))
        return Step::Settled;
    m_composedFor = now;
    return Step::Compose;
}

} // namespace platform
