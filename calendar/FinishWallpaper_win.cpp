// The end of one composition: the calendar blended on, the canvas written as the wallpaper file,
// everything released.
#include <shlobj.h>

#include <memory>

#include "calendar/Blend.h"
#include "calendar/Calendar.h"
#include "calendar/MonthRenderer.h"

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

void CCalendar::FinishWallpaper()
{
    if (m_hCanvas) {
        std::unique_ptr<CMonthRenderer> renderer;
        const settings::CalendarSettings& calendar = m_settings;
        if (calendar.enabled == 1) {
            renderer = std::make_unique<CMonthRenderer>(calendar.weekStartsOnSunday);
            renderer->SetFontName(calendar.fontName);
            renderer->SetTextColor(calendar.textColor);
            renderer->SetBackColor(calendar.backColor);
            renderer->SetTextSize(calendar.textSize);
            if (HDC sheet = renderer->Draw(m_hWindowDC)) {
                BlendOnto(m_hCanvasDC, static_cast<int32_t>(calendar.startX), static_cast<int32_t>(calendar.startY),
                          renderer->GetWidth(), renderer->GetHeight(), sheet, 0, 0, renderer->GetWidth(),
                          renderer->GetHeight(), static_cast<UINT>(calendar.transparency), calendar.backColor,
                          calendar.transparentBack);
            }
        }
        m_wallpaperFile = SystemWallpaperPath();
        if (!WriteBitmapFile(m_hCanvasDC, m_hCanvas, m_wallpaperFile)) {
            const std::wstring fallback = UserWallpaperPath();
            if (!fallback.empty() && WriteBitmapFile(m_hCanvasDC, m_hCanvas, fallback))
                m_wallpaperFile = fallback;
        }
        if (renderer)
            renderer->Release();
        ReleaseCanvas();
    }
    DeleteMonitors();
}
