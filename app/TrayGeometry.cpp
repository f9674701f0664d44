// Notification-area rectangles.
#include "app/TrayGeometry.h"

namespace app {

platform::Rect TrayRectFromTaskbar(const platform::Rect& taskbar, const std::vector<ChildWindow>& children)
{
    platform::Rect rect = taskbar;
    for (const ChildWindow& child : children) {
        if (child.className == u"TrayNotifyWnd") {
            rect = child.rect;
        } else if (child.className == u"TrayClockWClass") {
            // With an area ending at 1080, a clock ending at 1040 lies above 1075 and moves the
            // top to 1040; one ending at 1078 moves the right edge instead.
            if (child.rect.bottom < rect.bottom - 5)
                rect.top = child.rect.bottom;
            else
                rect.right = child.rect.left;
            // Later children cannot undo the cut.
            break;
        }
    }
    return rect;
}

platform::Rect TrayRectFromAppBar(const platform::Rect& bar, bool vertical)
{
    // A horizontal bar ending at x 1920 gives 1820 to 1904 at the bar's full height.
    if (vertical)
        return platform::Rect{bar.left, bar.bottom - 100, bar.right, bar.bottom - 16};
    return platform::Rect{bar.right - 100, bar.top, bar.right - 16, bar.bottom};
}

platform::Rect TrayRectFromWorkArea(const platform::Rect& workArea)
{
    return platform::Rect{workArea.right - 150, workArea.bottom - 30, workArea.right, workArea.bottom};
}

} // namespace app
