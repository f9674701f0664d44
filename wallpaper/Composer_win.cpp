// Composition of the virtual-screen canvas: the monitor list, the canvas and its release, one
// picture per cell, and the BMP writer.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/Handles.h"
#include "platform/Trace.h"
#include "wallpaper/BmpFormat.h"
#include "wallpaper/CellGeometry.h"
#include "wallpaper/Composer.h"

using platform::UniqueBrush;

void CMonitor::GetMonitorRect(RECT& rect) const
{
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (m_hMonitor && GetMonitorInfoW(m_hMonitor, &info))
        rect = info.rcMonitor;
    else
        rect = RECT{};
}

namespace {

struct MonitorSlots {
    std::vector<std::unique_ptr<CMonitor>>* monitors;
    size_t next;
};

// Stores each monitor in the next free slot; a monitor beyond the slots the system announced is
// not stored.
BOOL CALLBACK MonitorEnumProc(HMONITOR handle, HDC, LPRECT, LPARAM parameter)
{
    auto* slots = reinterpret_cast<MonitorSlots*>(parameter);
    if (slots->next >= slots->monitors->size())
        return TRUE;
    auto monitor = std::make_unique<CMonitor>();
    monitor->Attach(handle);
    (*slots->monitors)[slots->next++] = std::move(monitor);
    return TRUE;
}

void FillWithDesktopColour(HDC dc, int width, int height)
{
    UniqueBrush brush(CreateSolidBrush(GetSysColor(COLOR_BACKGROUND)));
    RECT all{0, 0, width, height};
    FillRect(dc, &all, brush.Get());
}

// The rows of a bitmap as the file stores them, bottom row first, with the info header that
// describes them: straight from a bottom-up DIB section's bits, else fetched through GetDIBits
// (asking for 32 bits where the bitmap's own format would need a colour table).
struct FileRows {
    BITMAPINFOHEADER header{};
    const uint8_t* bits = nullptr;
    std::vector<uint8_t> fetched;
};

bool ReadFileRows(HDC dc, HBITMAP bitmap, FileRows& rows)
{
    DIBSECTION section{};
    if (GetObjectW(bitmap, sizeof(section), &section) == sizeof(section) && section.dsBm.bmBits &&
        section.dsBmih.biHeight > 0 && section.dsBmih.biCompression == BI_RGB &&
        (section.dsBmih.biBitCount == 16 || section.dsBmih.biBitCount == 24 || section.dsBmih.biBitCount == 32)) {
        // Drawing into the section may still be queued.
        GdiFlush();
        rows.header = section.dsBmih;
        rows.header.biSizeImage = wallpaper::BmpRowSize(rows.header.biWidth, rows.header.biBitCount) *
                                  static_cast<uint32_t>(rows.header.biHeight);
        rows.header.biXPelsPerMeter = rows.header.biYPelsPerMeter = 0;
        rows.header.biClrUsed = rows.header.biClrImportant = 0;
        rows.bits = static_cast<const uint8_t*>(section.dsBm.bmBits);
        return true;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    if (!GetDIBits(dc, bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS))
        return false;
    if (info.bmiHeader.biBitCount != 16 && info.bmiHeader.biBitCount != 24)
        info.bmiHeader.biBitCount = 32;
    // The format query may ask for masks; the file carries plain RGB without any.
    info.bmiHeader.biCompression = BI_RGB;
    const LONG height = info.bmiHeader.biHeight < 0 ? -info.bmiHeader.biHeight : info.bmiHeader.biHeight;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biSizeImage =
        wallpaper::BmpRowSize(info.bmiHeader.biWidth, info.bmiHeader.biBitCount) * static_cast<uint32_t>(height);
    info.bmiHeader.biClrUsed = info.bmiHeader.biClrImportant = 0;
    rows.fetched.resize(info.bmiHeader.biSizeImage);
    if (rows.fetched.empty() ||
        !GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), rows.fetched.data(), &info, DIB_RGB_COLORS))
        return false;
    rows.header = info.bmiHeader;
    rows.bits = rows.fetched.data();
    return true;
}

// The pixel rows as the file has them. The fourth byte of a 32-bit pixel means nothing in the
// file, but what GDI and the pictures leave in it differs from place to place, and some readers
// take it for transparency when it is not the same everywhere: it is written as 0, in pieces
// of a bounded size.
bool WritePixels(FILE* file, const FileRows& rows)
{
    const uint32_t size = rows.header.biSizeImage;
    if (rows.header.biBitCount != 32)
        return fwrite(rows.bits, 1, size, file) == size;
    constexpr uint32_t kPiece = 1u << 20;
    std::vector<uint8_t> piece(std::min(size, kPiece));
    for (uint32_t at = 0; at < size; at += kPiece) {
        const uint32_t length = std::min(kPiece, size - at);
        std::copy(rows.bits + at, rows.bits + at + length, piece.begin());
        for (uint32_t i = 3; i < length; i += 4)
            piece[i] = 0;
        if (fwrite(piece.data(), 1, length, file) != length)
            return false;
    }
    return true;
}

} // namespace

HBITMAP CreateCanvasBitmap(HDC reference, int width, int height)
{
    const int depth = GetDeviceCaps(reference, BITSPIXEL) * GetDeviceCaps(reference, PLANES);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(depth == 16 || depth == 24 ? depth : 32);
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    return CreateDIBSection(reference, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

CComposer::CComposer(HWND owner) : m_hOwner(owner) {}

CComposer::~CComposer()
{
    // A composition cut short still owns its canvas.
    ReleaseCanvas();
}

void CComposer::ReleaseCanvas()
{
    // The DC first, which holds the canvas selected, then the canvas, then the window's DC.
    m_canvasDC.Reset();
    m_canvas.Reset();
    m_windowDC.reset();
}

std::wstring SystemWallpaperPath()
{
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder) + L"\\Quillon.bmp";
}

void CComposer::PrepareCanvas()
{
    // A composition cut short leaves its canvas selected into its DC: both go, the DC first.
    ReleaseCanvas();
    m_pictures.Clear();
    m_canvasWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    m_canvasHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    m_windowDC.emplace(m_hOwner);

    m_monitors.clear();
    m_monitors.resize(static_cast<size_t>(std::max(GetSystemMetrics(SM_CMONITORS), 0)));
    MonitorSlots slots{&m_monitors, 0};
    EnumDisplayMonitors(nullptr, nullptr, MonitorEnumProc, reinterpret_cast<LPARAM>(&slots));
    // Slots the enumeration did not reach stay out of the list.
    m_monitors.resize(slots.next);

    m_canvasDC.Reset(CreateCompatibleDC(WindowDC()));
    if (!m_canvasDC) {
        platform::Trace(L"CComposer::PrepareCanvas", L"CreateCompatibleDC failed: no wallpaper", GetLastError());
        ReleaseCanvas();
        return;
    }
    m_canvas.Reset(CreateCanvasBitmap(WindowDC(), m_canvasWidth, m_canvasHeight));
    if (!m_canvas) {
        platform::Trace(L"CComposer::PrepareCanvas",
                        L"CreateDIBSection of " + std::to_wstring(m_canvasWidth) + L"x" +
                            std::to_wstring(m_canvasHeight) + L" failed: no wallpaper",
                        GetLastError());
        ReleaseCanvas();
        return;
    }
    SelectObject(m_canvasDC.Get(), m_canvas.Get());
    FillWithDesktopColour(m_canvasDC.Get(), m_canvasWidth, m_canvasHeight);
}

bool CComposer::ComposePicture(const std::wstring& path, int style, int monitor, int column, int row, int columns,
                               int rows)
{
    // PrepareCanvas said why there is none.
    if (!m_canvas)
        return false;
    if (monitor < 0 || static_cast<size_t>(monitor) >= m_monitors.size()) {
        platform::Trace(L"CComposer::ComposePicture", L"monitor " + std::to_wstring(monitor) + L" outside the " +
                                                          std::to_wstring(m_monitors.size()) + L" listed: cell left empty");
        return false;
    }

    RECT monitorRect{};
    m_monitors[static_cast<size_t>(monitor)]->GetMonitorRect(monitorRect);
    const platform::Rect cell = wallpaper::CellRect(
        {monitorRect.left, monitorRect.top, monitorRect.right, monitorRect.bottom}, column, row, columns, rows);
    const int cw = cell.Width();
    const int ch = cell.Height();
    if (cw <= 0 || ch <= 0)
        return false;

    // Decoded and drawn with the other cells when the wallpaper is finished, each distinct
    // picture once.
    m_pictures.Add(path, style, cw, ch, wallpaper::CellCopyOrigins(cell.left, cell.top, m_canvasWidth, m_canvasHeight));
    return true;
}

bool CComposer::WriteBitmapFile(HDC dc, HBITMAP bitmap, const std::wstring& path)
{
    // Written beside the old file and moved over it: a failure keeps the previous wallpaper.
    const std::wstring temporary = path + L".new";
    const wchar_t* const where = L"CComposer::WriteBitmapFile";
    std::unique_ptr<FILE, int (*)(FILE*)> file(_wfopen(temporary.c_str(), L"wb"), fclose);
    if (!file) {
        platform::Trace(where, L"cannot create " + temporary, GetLastError());
        return false;
    }
    const auto discard = [&] {
        file.reset();
        DeleteFileW(temporary.c_str());
        return false;
    };
    FileRows rows;
    if (!ReadFileRows(dc, bitmap, rows)) {
        // GDI's reads set no error of their own.
        platform::Trace(where, L"cannot read the canvas's rows");
        return discard();
    }
    const auto header = wallpaper::BmpFileHeader(rows.header.biSizeImage);
    const bool written = fwrite(header.data(), 1, header.size(), file.get()) == header.size() &&
                         fwrite(&rows.header, 1, sizeof(BITMAPINFOHEADER), file.get()) == sizeof(BITMAPINFOHEADER) &&
                         WritePixels(file.get(), rows);
    if (!written || fclose(file.release()) != 0) {
        platform::Trace(where, L"cannot write " + temporary, GetLastError());
        return discard();
    }
    if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        platform::Trace(where, L"cannot move " + temporary + L" over " + path, GetLastError());
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}
