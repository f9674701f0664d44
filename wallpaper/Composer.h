// CComposer: one composition of the wallpaper at a time: the canvas over the virtual screen with
// its monitor list, a picture per cell, the calendar overlay, the file. Every handle is owned.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Handles.h"
#include "platform/Object.h"
#include "settings/Settings.h"
#include "wallpaper/picture/CanvasPictures.h"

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

class CComposer {
public:
    explicit CComposer(HWND owner);
    ~CComposer();
    CComposer(const CComposer&) = delete;
    CComposer& operator=(const CComposer&) = delete;

    void SetOwner(HWND owner) { m_hOwner = owner; }
    // The calendar of the compositions that follow.
    void SetSettings(const settings::CalendarSettings& calendar) { m_settings = calendar; }

    // One composition: the canvas, a picture per cell, then the calendar and the file.
    void PrepareCanvas();
    // Notes the picture of one cell; false when nothing was noted: no canvas, a monitor outside
    // the list (traced), or a cell without area.
    bool ComposePicture(const std::wstring& path, int style, int monitor, int column, int row, int columns,
                        int rows);
    void FinishWallpaper();

    // The bitmap as a BMP file, written beside the old one and moved over it.
    static bool WriteBitmapFile(HDC dc, HBITMAP bitmap, const std::wstring& path);

    // The monitors of the composition in progress (empty between compositions).
    size_t MonitorCount() const { return m_monitors.size(); }
    // The full rectangle of one of them in virtual-screen coordinates.
    RECT MonitorRect(size_t monitor) const
    {
        RECT rect{};
        m_monitors.at(monitor)->GetMonitorRect(rect);
        return rect;
    }
    // Between PrepareCanvas and FinishWallpaper, when the canvas could be made.
    bool HasCanvas() const { return static_cast<bool>(m_canvas); }
    // The file the last FinishWallpaper wrote, or would have written.
    const std::wstring& WallpaperFile() const { return m_wallpaperFile; }

private:
    void ReleaseCanvas();
    HDC WindowDC() const { return m_windowDC ? m_windowDC->Get() : nullptr; }

    HWND m_hOwner;
    settings::CalendarSettings m_settings;
    int32_t m_canvasWidth = 0;
    int32_t m_canvasHeight = 0;
    // Released in the reverse order: the DC holding the canvas, the canvas, the window's DC.
    std::optional<platform::WindowDC> m_windowDC;
    platform::UniqueBitmap m_canvas;
    platform::UniqueMemoryDC m_canvasDC;
    std::vector<std::unique_ptr<CMonitor>> m_monitors;
    picture::CanvasPictures m_pictures; // the cells noted since PrepareCanvas

    std::wstring m_wallpaperFile;
};

// The canvas: a DIB section at the display's depth where the wallpaper file can carry it (16, 24
// or 32 bits), else 32 bits; bottom-up, so that its rows are already in the file's order.
HBITMAP CreateCanvasBitmap(HDC reference, int width, int height);

// Where the wallpaper file goes: the system directory followed by "\Quillon.bmp".
std::wstring SystemWallpaperPath();
