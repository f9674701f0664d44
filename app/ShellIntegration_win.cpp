// The notification area's rectangle and the parking of the main dialog there.
#include "app/ShellIntegration.h"

#include <shellapi.h>

#include "app/BrindleDlg.h"

namespace {

struct TraySearch {
    RECT* rect;
};

BOOL CALLBACK FindTrayChild(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<TraySearch*>(parameter);
    wchar_t className[256] = {};
    GetClassNameW(window, className, 255);
    if (lstrcmpW(className, L"TrayNotifyWnd") == 0) {
        GetWindowRect(window, search->rect);
        return TRUE;
    }
    if (lstrcmpW(className, L"TrayClockWClass") == 0) {
        RECT clock{};
        GetWindowRect(window, &clock);
        // A clock above the lower end of the area means a vertical taskbar.
        if (clock.bottom < search->rect->bottom - 5)
            search->rect->top = clock.bottom;
        else
            search->rect->right = clock.left;
        return FALSE;
    }
    return TRUE;
}

} // namespace

void GetTrayNotifyRect(RECT& rect)
{
    if (HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr)) {
        GetWindowRect(taskbar, &rect);
        TraySearch search{&rect};
        EnumChildWindows(taskbar, FindTrayChild, reinterpret_cast<LPARAM>(&search));
        return;
    }
    APPBARDATA bar{};
    bar.cbSize = sizeof(bar);
    if (SHAppBarMessage(ABM_GETTASKBARPOS, &bar)) {
        const RECT& r = bar.rc;
        if (bar.uEdge == ABE_LEFT || bar.uEdge == ABE_RIGHT)
            rect = RECT{r.left, r.bottom - 100, r.right, r.bottom - 16};
        else
            rect = RECT{r.right - 100, r.top, r.right - 16, r.bottom};
        return;
    }
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &rect, 0);
    rect.left = rect.right - 150;
    rect.top = rect.bottom - 30;
}

LRESULT CBrindleDlg::ParkToTray()
{
    RECT tray{};
    GetTrayNotifyRect(tray);
    const RECT current = GetWindowRect();
    // Parking a parked dialog keeps the rectangle it came from, so that it can still come back.
    const bool alreadyParked = current.right == current.left && current.bottom == current.top;
    if (!alreadyParked || !m_parkedOnce)
        m_restoreRect = current;
    m_parkedOnce = true;
    SetWindowPos(m_hWnd, nullptr, tray.left, tray.top, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
    DrawAnimatedRects(m_hWnd, IDANI_CAPTION, &m_restoreRect, &tray);
    return 1;
}
