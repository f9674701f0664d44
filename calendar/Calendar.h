// CCalendar: the calendar settings, the canvas of the wallpaper being composed with its monitor
// list.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "settings/Settings.h"

// One display monitor of a composition.
class CMonitor : public CObject {
public:
    CMonitor() = default;
    ~CMonitor() override = default;

    void Attach(HMONITOR monitor) { m_hMonitor = monitor; }
    // The monitor's full rectangle in virtual-screen coordinates; empty when unknown.
    void GetMonitorRect(RECT& rect) const;

    HMONITOR m_hMonitor = nullptr;
};

class CCalendar {
public:
    explicit CCalendar(HWND owner);
    ~CCalendar();
    CCalendar(const CCalendar&) = delete;
    CCalendar& operator=(const CCalendar&) = delete;

    void SetOwner(HWND owner) { m_hOwner = owner; }
    // The calendar of the compositions that follow.
    void SetSettings(const settings::CalendarSettings& calendar) { m_settings = calendar; }

    // One composition: the canvas, a picture per cell, then the calendar and the file.
    void PrepareCanvas();
    void ComposePicture(const std::wstring& path, int style, int monitor, int column, int row, int columns,
                        int rows);
    void FinishWallpaper();

    // The picture's bitmap, owned by the caller, and its size in HIMETRIC; null on any failure.
    HBITMAP LoadPictureFile(const std::wstring& path, int& width, int& height);
    static bool WriteBitmapFile(HDC dc, HBITMAP bitmap, const std::wstring& path);

    // The monitors of the composition in progress (empty between compositions).
    size_t MonitorCount() const { return m_monitors.size(); }
    // The file the last FinishWallpaper wrote, or would have written.
    const std::wstring& WallpaperFile() const { return m_wallpaperFile; }

    HWND m_hOwner;
    HBITMAP m_hCanvas = nullptr;
    settings::CalendarSettings m_settings;
    int32_t m_canvasWidth = 0;
    int32_t m_canvasHeight = 0;
    HDC m_hCanvasDC = nullptr;
    HDC m_hWindowDC = nullptr;
    std::vector<std::unique_ptr<CMonitor>> m_monitors;

private:
    void ReleaseCanvas();

    std::wstring m_wallpaperFile;
};

// Where the wallpaper file goes: the system directory followed by "\Quillon.bmp".
std::wstring SystemWallpaperPath();
