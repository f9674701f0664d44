// The notification area's rectangle, the parking of the main dialog there, the desktop icon view,
// and the shell's minimize-all.
#include "app/ShellIntegration.h"

#include <oleauto.h>
#include <shellapi.h>

#include <vector>

#include "app/BrindleDlg.h"
#include "app/TrayGeometry.h"
#include "platform/Handles.h"
#include "platform/TextConvert.h"
#include "resources/ResourceIds.h"

namespace {

platform::Rect FromRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
RECT ToRect(const platform::Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

BOOL CALLBACK CollectChild(HWND window, LPARAM parameter)
{
    auto* children = reinterpret_cast<std::vector<app::ChildWindow>*>(parameter);
    wchar_t className[256] = {};
    GetClassNameW(window, className, 255);
    RECT rect{};
    GetWindowRect(window, &rect);
    children->push_back({platform::ToU16(className), FromRect(rect)});
    return TRUE;
}

} // namespace

RECT TrayRectOfTaskbar(HWND taskbar)
{
    RECT bar{};
    GetWindowRect(taskbar, &bar);
    // The enumeration lists every descendant, parents before their children.
    std::vector<app::ChildWindow> children;
    EnumChildWindows(taskbar, CollectChild, reinterpret_cast<LPARAM>(&children));
    return ToRect(app::TrayRectFromTaskbar(FromRect(bar), children));
}

void GetTrayNotifyRect(RECT& rect)
{
    // Wine keeps a hidden taskbar window of no size beside its own tray; such a window tells
    // nothing about where the notification area is, so the shell is asked instead.
    HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    RECT taskbarRect{};
    if (taskbar && GetWindowRect(taskbar, &taskbarRect) && !IsRectEmpty(&taskbarRect)) {
        rect = TrayRectOfTaskbar(taskbar);
        return;
    }
    APPBARDATA bar{};
    bar.cbSize = sizeof(bar);
    if (SHAppBarMessage(ABM_GETTASKBARPOS, &bar)) {
        rect = ToRect(app::TrayRectFromAppBar(FromRect(bar.rc), bar.uEdge == ABE_LEFT || bar.uEdge == ABE_RIGHT));
        return;
    }
    RECT workArea{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    rect = ToRect(app::TrayRectFromWorkArea(FromRect(workArea)));
}

HWND FindDesktopIconView()
{
    // Class names compare without regard to case; an empty title matches only an empty title.
    HWND desktop = FindWindowExW(nullptr, nullptr, L"ProgMan", L"Program Manager");
    HWND view = FindWindowExW(desktop, nullptr, L"SHELLDLL_DefView", L"");
    return FindWindowExW(view, nullptr, L"SysListView32", L"FolderView");
}

void ShellMinimizeAll(bool minimize)
{
    CLSID shell{};
    if (FAILED(CLSIDFromProgID(L"Shell.Application", &shell)))
        return;
    platform::ComPtr<IUnknown> object;
    if (FAILED(CoCreateInstance(shell, nullptr, CLSCTX_SERVER, IID_IUnknown, object.PutVoid())))
        return;
    platform::ComPtr<IDispatch> automation;
    if (FAILED(object->QueryInterface(IID_IDispatch, automation.PutVoid())))
        return;
    // The shell spells the second method so.
    wchar_t name[] = L"UndoMinimizeALL";
    wchar_t minimizeName[] = L"MinimizeAll";
    LPOLESTR names[] = {minimize ? minimizeName : name};
    DISPID method = 0;
    if (FAILED(automation->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &method)))
        return;
    DISPPARAMS none{};
    automation->Invoke(method, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr);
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
