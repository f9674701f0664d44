// Where the notification area is, from what the taskbar's windows report.
#pragma once

#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace app {

struct ChildWindow {
    std::u16string className;
    platform::Rect rect;
};

// Starts from the taskbar's rectangle; "TrayNotifyWnd" gives the area, and the first
// "TrayClockWClass" cuts the clock off: above the area's lower end (a vertical taskbar) the area
// begins below it, else it ends left of it. Children in enumeration order, parents first.
platform::Rect TrayRectFromTaskbar(const platform::Rect& taskbar, const std::vector<ChildWindow>& children);

// Without a taskbar window: a 100-pixel stretch near the end of the taskbar the shell reports.
platform::Rect TrayRectFromAppBar(const platform::Rect& bar, bool vertical);

// Without any taskbar: the lower right corner of the primary work area.
platform::Rect TrayRectFromWorkArea(const platform::Rect& workArea);

} // namespace app
