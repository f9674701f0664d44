// Composition of the virtual-screen canvas: the monitor list, the canvas and its release, one
// picture per cell, the picture loader and the BMP writer.
#include <objbase.h>
#include <ocidl.h>
#include <olectl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/Handles.h"
#include "wallpaper/BmpFormat.h"
#include "wallpaper/CellGeometry.h"
#include "wallpaper/Composer.h"

using platform::ComPtr;
using platform::SelectGuard;
using platform::UniqueBitmap;
using platform::UniqueBrush;
using platform::UniqueFile;
using platform::UniqueMemoryDC;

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

// The whole file in one movable memory block, owned by a stream that frees it on release.
ComPtr<IStream> ReadFileIntoStream(const std::wstring& path)
{
    ComPtr<IStream> stream;
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return stream;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart <= 0 || size.QuadPart > 0x7FFFFFFF)
        return stream;
    const DWORD bytes = static_cast<DWORD>(size.QuadPart);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!block)
        return stream;
    void* data = GlobalLock(block);
    DWORD read = 0;
    const bool complete = data && ReadFile(file.Get(), data, bytes, &read, nullptr) && read == bytes;
    if (data)
        GlobalUnlock(block);
    if (!complete || FAILED(CreateStreamOnHGlobal(block, TRUE, stream.Put()))) {
        GlobalFree(block);
        stream.Reset();
    }
    return stream;
}

HBITMAP DecodeWithOle(IStream* stream, LONG bytes, int& width, int& height)
{
    ComPtr<IPicture> picture;
    if (FAILED(OleLoadPicture(stream, bytes, FALSE, IID_IPicture, picture.PutVoid())) || !picture)
        return nullptr;
    OLE_HANDLE handle = 0;
    if (FAILED(picture->get_Handle(&handle)) || !handle)
        return nullptr;
    OLE_XSIZE_HIMETRIC w = 0;
    OLE_YSIZE_HIMETRIC h = 0;
    width = 0;
    height = 0;
    picture->get_Width(&w);
    picture->get_Height(&h);
    width = w;
    height = h;
    HANDLE copy = CopyImage(reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(handle)), IMAGE_BITMAP, 0, 0, 0);
    return static_cast<HBITMAP>(copy);
}

// GDI+ reads what the OLE loader refuses (PNG among others); its size goes out in HIMETRIC at
// the display's resolution, so that the caller's conversion gives the pixels back.
HBITMAP DecodeWithGdiPlus(IStream* stream, HDC reference, int& width, int& height)
{
    LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromStream(stream));
    if (!image || image->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    const COLORREF desktop = GetSysColor(COLOR_BACKGROUND);
    HBITMAP bitmap = nullptr;
    if (image->GetHBITMAP(Gdiplus::Color(GetRValue(desktop), GetGValue(desktop), GetBValue(desktop)), &bitmap) !=
            Gdiplus::Ok ||
        !bitmap)
        return nullptr;
    width = MulDiv(static_cast<int>(image->GetWidth()), 2540, GetDeviceCaps(reference, LOGPIXELSX));
    height = MulDiv(static_cast<int>(image->GetHeight()), 2540, GetDeviceCaps(reference, LOGPIXELSY));
    return bitmap;
}

} // namespace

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
    m_canvas.Reset(CreateCompatibleBitmap(WindowDC(), m_canvasWidth, m_canvasHeight));
    if (!m_canvasDC || !m_canvas) {
        ReleaseCanvas();
        return;
    }
    SelectObject(m_canvasDC.Get(), m_canvas.Get());
    FillWithDesktopColour(m_canvasDC.Get(), m_canvasWidth, m_canvasHeight);
}

void CComposer::ComposePicture(const std::wstring& path, int style, int monitor, int column, int row, int columns,
                               int rows)
{
    if (!m_canvas)
        return;
    if (monitor < 0 || static_cast<size_t>(monitor) >= m_monitors.size())
        throw std::invalid_argument("monitor index outside the monitor list");

    RECT monitorRect{};
    m_monitors[static_cast<size_t>(monitor)]->GetMonitorRect(monitorRect);
    const platform::Rect cell = wallpaper::CellRect(
        {monitorRect.left, monitorRect.top, monitorRect.right, monitorRect.bottom}, column, row, columns, rows);
    const int cw = cell.Width();
    const int ch = cell.Height();
    if (cw <= 0 || ch <= 0)
        return;

    // Decoded and drawn with the other cells when the wallpaper is finished, each distinct
    // picture once.
    m_pictures.Add(path, style, cw, ch, wallpaper::CellCopyOrigins(cell.left, cell.top, m_canvasWidth, m_canvasHeight));
}

HBITMAP CComposer::LoadPictureFile(const std::wstring& path, int& width, int& height)
{
    ComPtr<IStream> stream = ReadFileIntoStream(path);
    if (!stream)
        return nullptr;
    STATSTG stat{};
    const LONG bytes = SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) ? static_cast<LONG>(stat.cbSize.QuadPart) : 0;
    if (HBITMAP bitmap = DecodeWithOle(stream.Get(), bytes, width, height))
        return bitmap;
    if (WindowDC())
        return DecodeWithGdiPlus(stream.Get(), WindowDC(), width, height);
    platform::WindowDC screen(nullptr);
    return DecodeWithGdiPlus(stream.Get(), screen.Get(), width, height);
}

bool CComposer::WriteBitmapFile(HDC dc, HBITMAP bitmap, const std::wstring& path)
{
    // Written beside the old file and moved over it: a failure keeps the previous wallpaper.
    const std::wstring temporary = path + L".new";
    std::unique_ptr<FILE, int (*)(FILE*)> file(_wfopen(temporary.c_str(), L"wb"), fclose);
    if (!file)
        return false;
    const auto discard = [&] {
        file.reset();
        DeleteFileW(temporary.c_str());
        return false;
    };
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biBitCount = 0;
    if (!GetDIBits(dc, bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS))
        return discard();
    // The format query may ask for masks; the file carries plain RGB without any.
    info.bmiHeader.biCompression = BI_RGB;
    const LONG height = info.bmiHeader.biHeight < 0 ? -info.bmiHeader.biHeight : info.bmiHeader.biHeight;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biSizeImage = wallpaper::BmpRowSize(info.bmiHeader.biWidth, info.bmiHeader.biBitCount) *
                                 static_cast<uint32_t>(height);
    const auto header = wallpaper::BmpFileHeader(info.bmiHeader.biSizeImage);
    std::vector<uint8_t> pixels(info.bmiHeader.biSizeImage);
    if (pixels.empty() || !GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS))
        return discard();
    const bool written = fwrite(header.data(), 1, header.size(), file.get()) == header.size() &&
                         fwrite(&info.bmiHeader, 1, sizeof(BITMAPINFOHEADER), file.get()) == sizeof(BITMAPINFOHEADER) &&
                         fwrite(pixels.data(), 1, pixels.size(), file.get()) == pixels.size();
    if (!written || fclose(file.release()) != 0)
        return discard();
    if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}
