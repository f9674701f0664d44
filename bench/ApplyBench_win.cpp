// Times whole wallpaper applications over the session's monitors: a 2 x 2 grid of photos on each,
// calendar on and off, the file written; prints one line per application for bench/run.sh.
//
//   quillon_bench_apply.exe [--grid N] RUNS PHOTO...
//   quillon_bench_apply.exe [--grid N] layout          the canvas and cell lines only
//
// --grid N makes the grid N x N on each monitor instead of 2 x 2 (1 for a photo per monitor).
// Every cell gets the next photo of the list, stretched (placement 2), as "next in order" picks
// them. Output lines: "canvas W H monitors N", then "apply calendar=0|1 ms=..." per run.
#include <windows.h>
#include <objbase.h>
#include <gdiplus.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/TextConvert.h"
#include "settings/SettingsStore.h"
#include "wallpaper/CellGeometry.h"
#include "wallpaper/QueuePicking.h"
#include "wallpaper/WallpaperService.h"

namespace {

constexpr int kDefaultGrid = 2;

// The window the canvas is made compatible with, as the main dialog is for the program.
class Owner {
public:
    Owner()
        : m_window(CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"ApplyBench", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr))
    {
    }
    ~Owner()
    {
        if (m_window)
            DestroyWindow(m_window);
    }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

    HWND Get() const { return m_window; }

private:
    HWND m_window;
};

// One application as the main dialog makes it, through the wallpaper service, up to the file:
// the desktop is not told (the comparison writes its file and stops there too).
double ApplyOnce(wallpaper::CWallpaperService& service, settings::Settings& shown, wallpaper::Queue& queue,
                 int calendarOn)
{
    const auto start = std::chrono::steady_clock::now();
    shown.calendar = settings::LoadCalendar();
    shown.calendar.enabled = calendarOn;
    wallpaper::MsvcrtRandom random;
    const wallpaper::CWallpaperService::Application application =
        service.Compose(shown, queue, wallpaper::ApplicationMode::Sequential, 0, random);
    if (application.first)
        queue.SetCurrent(*application.first);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

BOOL CALLBACK CollectMonitor(HMONITOR handle, HDC, LPRECT, LPARAM out)
{
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(handle, &info))
        info.rcMonitor = RECT{};
    reinterpret_cast<std::vector<RECT>*>(out)->push_back(info.rcMonitor);
    return TRUE;
}

// The cells in compose order (monitors as the system lists them, as many as it announces), for
// the comparison to build the same picture.
void PrintLayout(int grid)
{
    std::vector<RECT> monitors;
    EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
    monitors.resize(std::min(monitors.size(), static_cast<size_t>(std::max(0, GetSystemMetrics(SM_CMONITORS)))));
    std::printf("canvas %d %d monitors %u\n", GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN),
                static_cast<unsigned>(monitors.size()));
    for (const RECT& monitor : monitors) {
        for (int c = 0; c < grid; ++c) {
            for (int r = 0; r < grid; ++r) {
                const platform::Rect cell = wallpaper::CellRect(
                    {monitor.left, monitor.top, monitor.right, monitor.bottom}, c, r, grid, grid);
                std::printf("cell %d %d %d %d\n", cell.left, cell.top, cell.Width(), cell.Height());
            }
        }
    }
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    int grid = kDefaultGrid;
    int first = 1; // the first argument after the option
    if (argc >= 3 && std::wcscmp(argv[1], L"--grid") == 0) {
        grid = static_cast<int>(std::wcstol(argv[2], nullptr, 10));
        first = 3;
    }
    const bool layoutOnly = argc == first + 1 && std::wcscmp(argv[first], L"layout") == 0;
    if ((argc < first + 2 && !layoutOnly) || grid < settings::kMinGridCells || grid > settings::kMaxGridCells) {
        std::fprintf(stderr, "usage: quillon_bench_apply [--grid N] RUNS PHOTO... | [--grid N] layout\n");
        return 2;
    }
    const int runs = layoutOnly ? 0 : std::max(1, static_cast<int>(std::wcstol(argv[first], nullptr, 10)));
    std::vector<std::wstring> photos(argv + std::min(argc, first + 1), argv + argc);

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    int status = 0;
    {
        Owner owner;
        wallpaper::CWallpaperService service;
        service.SetOwner(owner.Get());
        settings::Settings shown;
        shown.grid.across = grid;
        shown.grid.down = grid;
        shown.calendar = settings::LoadCalendar();
        PrintLayout(grid);
        // An empty queue leaves the canvas in the desktop colour and still writes the file.
        wallpaper::MsvcrtRandom random;
        service.Compose(shown, wallpaper::Queue(), wallpaper::ApplicationMode::Sequential, 0, random);
        if (layoutOnly)
            photos.clear();
        std::printf("file %ls\n", service.WallpaperFile().c_str());
        for (const std::wstring& photo : photos) {
            if (GetFileAttributesW(photo.c_str()) == INVALID_FILE_ATTRIBUTES) {
                std::fprintf(stderr, "no such photo: %ls\n", photo.c_str());
                status = 1;
            }
        }
        // Every cell gets the next photo, stretched.
        wallpaper::Queue queue;
        for (const std::wstring& photo : photos)
            queue.Append({platform::ToU16(photo), wallpaper::kStretch});
        // Nothing applied yet: the first application begins at the first photo.
        queue.SetCurrent(-1);
        // The first application loads the decoders and fonts; it is not counted.
        if (!photos.empty() && status == 0)
            ApplyOnce(service, shown, queue, 1);
        for (int i = 0; i < runs && status == 0 && !photos.empty(); ++i) {
            // Calendar off and on alternate, so that both see the same state of the machine.
            for (int calendarOn = 0; calendarOn <= 1; ++calendarOn) {
                const double ms = ApplyOnce(service, shown, queue, calendarOn);
                std::printf("apply calendar=%d ms=%.2f\n", calendarOn, ms);
                std::fflush(stdout);
            }
        }
        service.SetOwner(nullptr);
    }
    Gdiplus::GdiplusShutdown(token);
    CoUninitialize();
    return status;
}
