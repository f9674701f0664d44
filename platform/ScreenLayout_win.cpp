// The screen layout as the system reports it now.
#include "platform/ScreenLayout.h"

#include <windows.h>

namespace platform {
namespace {

// Takes a snapshot of the desktop: the virtual screen's rectangle and one entry for each monitor
// whose details can be read. CurrentScreenLayout passes the layout and the system DPI through
// EnumDisplayMonitors to CollectMonitor, which adds the entries. A failed DPI or orientation query
// falls back to a default, so it doesn't cost the monitor its entry.
Rect FromRect(const RECT& rect)
{
    return {static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right),
            static_cast<int>(rect.bottom)};
}

// GetDpiForMonitor lives in shcore.dll from Windows 8.1 on; before it every monitor has the
// system's scale.
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

GetDpiForMonitorFunction DpiForMonitorFunction()
{
    // Looked up once, on the first call; shcore.dll stays loaded, so the cached pointer remains
    // valid.
    static const GetDpiForMonitorFunction function = [] {
        const HMODULE shcore = LoadLibraryW(L"shcore.dll");
        return shcore ? reinterpret_cast<GetDpiForMonitorFunction>(
                            reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                      : nullptr;
    }();
    return function;
}

int SystemDpi()
{
    const HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi;
}

int DpiOf(HMONITOR monitor, int fallback)
{
    UINT x = 0;
    UINT y = 0;
    const GetDpiForMonitorFunction function = DpiForMonitorFunction();
    constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
    if (function && SUCCEEDED(function(monitor, kEffectiveDpi, &x, &y)) && x != 0)
        return static_cast<int>(x);
    return fallback;
}

int OrientationOf(const wchar_t* device)
{
    DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    // dmDisplayOrientation means something only when dmFields carries its flag.
    if (!EnumDisplaySettingsExW(device, ENUM_CURRENT_SETTINGS, &mode, 0) || !(mode.dmFields & DM_DISPLAYORIENTATION))
        return DMDO_DEFAULT;
    return static_cast<int>(mode.dmDisplayOrientation);
}

// Lives on CurrentScreenLayout's stack, which is enough because EnumDisplayMonitors makes its
// callbacks before it returns.
struct Collecting {
    ScreenLayout* layout;
    int systemDpi;
};

BOOL CALLBACK CollectMonitor(HMONITOR handle, HDC, LPRECT, LPARAM param)
{
    auto& collecting = *reinterpret_cast<Collecting*>(param);
    MONITORINFOEXW info{};
    // The size tells GetMonitorInfoW that this is the EX structure, so it also fills szDevice.
    info.cbSize = sizeof(info);
    // TRUE skips just this monitor; FALSE would end the enumeration.
    if (!GetMonitorInfoW(handle, &info))
        return TRUE;
    MonitorLayout monitor;
    monitor.monitor = FromRect(info.rcMonitor);
    monitor.work = FromRect(info.rcWork);
    monitor.orientation = OrientationOf(info.szDevice);
    monitor.dpi = DpiOf(handle, collecting.systemDpi);
    collecting.layout->monitors.push_back(monitor);
    return TRUE;
}

} // namespace

ScreenLayout CurrentScreenLayout()
{
    ScreenLayout layout;
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    // The metrics give a size, not a far edge, and the origin is negative when a monitor lies left
    // of or above the primary: x = -1920 with width 3840 gives right = 1920.
    layout.virtualScreen = {x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    Collecting collecting{&layout, SystemDpi()};
    EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&collecting));
    return layout;
}

} // namespace platform
