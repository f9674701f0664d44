// The end of one composition: the pictures drawn into their cells, the calendar blended on, the
// canvas written as the wallpaper file, everything released.
#include "wallpaper/Composer.h"

#include <shlobj.h>

#include "calendar/CalendarOverlay.h"

namespace {

// Writing into the system directory needs administrator rights on Windows; a standard user's
// wallpaper then goes to the user's own application data, which the desktop can read as well.
std::wstring UserWallpaperPath()
{
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return std::wstring();
    std::wstring path = std::wstring(folder) + L"\\Quillon";
    CreateDirectoryW(path.c_str(), nullptr);
    return path + L"\\Quillon.bmp";
}

} // namespace

void CComposer::FinishWallpaper()
{
    if (m_canvas) {
        m_pictures.DrawAll(m_canvasDC.Get(), GetSysColor(COLOR_BACKGROUND));
        if (m_settings.enabled)
            calendar::DrawCalendarOverlay(m_canvasDC.Get(), WindowDC(), m_settings,
                                          calendar::LoadCalendarNames(m_settings.weekStartsOnSunday));
        m_wallpaperFile = SystemWallpaperPath();
        if (!WriteBitmapFile(m_canvasDC.Get(), m_canvas.Get(), m_wallpaperFile)) {
            const std::wstring fallback = UserWallpaperPath();
            if (!fallback.empty() && WriteBitmapFile(m_canvasDC.Get(), m_canvas.Get(), fallback))
                m_wallpaperFile = fallback;
        }
        ReleaseCanvas();
    }
    m_monitors.clear();
}
