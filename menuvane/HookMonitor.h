// CHookMonitor: one display monitor as the menu items see it, with the geometry of the
// "Send to monitor" command.
#pragma once

#include <windows.h>

#include "platform/Object.h"

class CHookMonitor : public CObject {
public:
    UINT m_command = 0;            // the registered number of this monitor's menu item
    HMONITOR m_hMonitor = nullptr; // null until set

    // Each leaves `rect` unchanged and answers false when the monitor cannot be asked.
    bool GetMonitorRect(RECT* rect) const;
    bool GetWorkAreaRect(RECT* rect) const;

    bool ContainsPoint(POINT point) const;
    // Whether the monitor and the window's client area, in screen coordinates, overlap.
    bool MeetsClientArea(HWND window) const;
    // Whether the window counts as being on this monitor for its menu items.
    bool HoldsWindow(HWND window) const;

    // Moves `rect`, keeping its size, to the centre of the work area or of the whole monitor.
    bool CenterRectToMonitor(RECT* rect, bool useWorkArea) const;
    // Centres the window the same way and clips it to that area (a window larger than the area
    // shrinks to it).
    void CenterWindowToMonitor(HWND window, bool useWorkArea) const;
};
