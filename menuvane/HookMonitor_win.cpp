// CHookMonitor's geometry over the monitor information of the system.
#include "menuvane/HookMonitor.h"

#include "menuvane/HookGeometry.h"

namespace {

menuvane::HookRect FromRect(const RECT& rect)
{
    return {static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right),
            static_cast<int>(rect.bottom)};
}

RECT ToRect(const menuvane::HookRect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

bool ClientRectOnScreen(HWND window, RECT* rect)
{
    if (!GetClientRect(window, rect))
        return false;
    POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    // A null target window stands for the screen. Passing both corners in one call lets Windows
    // treat them as a rectangle, which keeps left and right in order for a mirrored window.
    MapWindowPoints(window, nullptr, corners, 2);
    *rect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    return true;
}

} // namespace

bool CHookMonitor::GetMonitorRect(RECT* rect) const
{
    MONITORINFO info{};
    // GetMonitorInfoA fails unless the structure's size is set beforehand.
    info.cbSize = sizeof(info);
    if (!m_hMonitor || !GetMonitorInfoA(m_hMonitor, &info))
        return false;
    *rect = info.rcMonitor;
    return true;
}

bool CHookMonitor::GetWorkAreaRect(RECT* rect) const
{
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    // The null test comes first, so an unset monitor is never asked about. The output is written
    // only after success, which is why callers can chain on the answer.
    if (!m_hMonitor || !GetMonitorInfoA(m_hMonitor, &info))
        return false;
    *rect = info.rcWork;
    return true;
}

bool CHookMonitor::ContainsPoint(POINT point) const
{
    RECT monitor;
    return GetMonitorRect(&monitor) &&
           menuvane::RectContainsPoint(FromRect(monitor), {static_cast<int>(point.x), static_cast<int>(point.y)});
}

bool CHookMonitor::MeetsClientArea(HWND window) const
{
    RECT monitor;
    RECT client;
    // The order of the tests matters: each rectangle is uninitialised until its query succeeds,
    // and the comparison runs only after both have.
    return GetMonitorRect(&monitor) && ClientRectOnScreen(window, &client) &&
           menuvane::RectsMeet(FromRect(monitor), FromRect(client));
}

bool CHookMonitor::HoldsWindow(HWND window) const
{
    RECT monitor;
    RECT client;
    RECT frame;
    // The overlap is tested with the client area but the centre is taken from the whole frame, so
    // both are queried. If any query fails the answer is false, and the menu code then offers this
    // monitor as a target.
    return GetMonitorRect(&monitor) && ClientRectOnScreen(window, &client) && GetWindowRect(window, &frame) &&
           menuvane::WindowIsOnMonitor(FromRect(monitor), FromRect(frame), FromRect(client));
}

bool CHookMonitor::CenterRectToMonitor(RECT* rect, bool useWorkArea) const
{
    RECT area;
    if (!(useWorkArea ? GetWorkAreaRect(&area) : GetMonitorRect(&area)))
        return false;
    *rect = ToRect(menuvane::CenterRect(FromRect(*rect), FromRect(area)));
    return true;
}

// SendToMonitor restores a maximised or minimised window before calling this, so that the frame
// read here is the one of the restored window.
void CHookMonitor::CenterWindowToMonitor(HWND window, bool useWorkArea) const
{
    RECT area;
    RECT frame;
    if (!(useWorkArea ? GetWorkAreaRect(&area) : GetMonitorRect(&area)) || !GetWindowRect(window, &frame))
        return;
    // An 800 by 600 window in a work area of 1920 by 1040 at the origin lands at 560, 220 with its
    // size kept. The target is fixed before either call, so a resize does not shift it.
    const menuvane::HookRect target = menuvane::CenterAndClipRect(FromRect(frame), FromRect(area));
    // Size first without moving, then move without sizing, as two separate calls.
    SetWindowPos(window, nullptr, 0, 0, target.Width(), target.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    SetWindowPos(window, nullptr, target.left, target.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
