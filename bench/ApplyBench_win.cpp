// Times whole wallpaper applications over the session's monitors: a 2 x 2 grid of photos on each,
// calendar on and off, the file written; prints one line per application for bench/run.sh.
//
//   quillon_bench_apply.exe RUNS PHOTO...
//   quillon_bench_apply.exe layout          the canvas and cell lines only
//
// Every cell gets the next photo of the list, stretched (placement 2), as "next in order" picks
// them. Output lines: "canvas W H monitors N", then "apply calendar=0|1 ms=..." per run.
#include <windows.h>
#include <objbase.h>
#include <gdiplus.h>
#include <shellapi.h>

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "calendar/Calendar.h"
#include "settings/SettingsStore.h"
#include "wallpaper/CellGeometry.h"
#include "wallpaper/QueuePicking.h"

namespace {

constexpr int kGrid = 2;

// The calendar's window, as the main dialog is for the program, with a tray icon of its own:
// Wine hides its tray window when the last icon goes, and in a session without a window manager
// every hide waits two seconds, which the day icon's delete-and-add would otherwise pay each time.
class Owner {
public:
    Owner()
        : m_window(CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"ApplyBench", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr))
    {
        m_icon.cbSize = sizeof(m_icon);
        m_icon.hWnd = m_window;
        m_icon.uID = 0x4243;
        m_icon.uFlags = NIF_ICON;
        m_icon.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
        if (m_window)
            Shell_NotifyIconW(NIM_ADD, &m_icon);
    }
    ~Owner()
    {
        if (m_window) {
            Shell_NotifyIconW(NIM_DELETE, &m_icon);
            DestroyWindow(m_window);
        }
    }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

    HWND Get() const { return m_window; }

private:
    HWND m_window;
    NOTIFYICONDATAW m_icon{};
};

// One application as the main dialog makes it, without telling the desktop (the comparison
// writes its file and stops there too).
double ApplyOnce(CCalendar& calendar, const std::vector<std::wstring>& photos, int& current, int calendarOn)
{
    const auto start = std::chrono::steady_clock::now();
    calendar.SetSettings(settings::LoadCalendar());
    calendar.m_settings.enabled = calendarOn;
    calendar.PrepareCanvas();
    wallpaper::MsvcrtRandom random;
    wallpaper::PickContext context;
    context.count = static_cast<int>(photos.size());
    context.current = current;
    if (const std::optional<int> first = wallpaper::PickFirstIndex(wallpaper::kSequential, context, random)) {
        current = *first;
        int running = *first;
        const int monitors = static_cast<int>(calendar.MonitorCount());
        for (int m = 0; m < monitors; ++m) {
            for (int c = 0; c < kGrid; ++c) {
                for (int r = 0; r < kGrid; ++r) {
                    if (m != 0 || c != 0 || r != 0)
                        running = wallpaper::PickNextIndex(wallpaper::kSequential, running, context.count, random);
                    calendar.ComposePicture(photos[static_cast<size_t>(running)], wallpaper::kStretch, m, c, r, kGrid,
                                            kGrid);
                }
            }
        }
    }
    calendar.FinishWallpaper();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The cells in compose order, for the comparison to build the same picture.
void PrintLayout(CCalendar& calendar)
{
    calendar.PrepareCanvas();
    std::printf("canvas %d %d monitors %u\n", GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN),
                static_cast<unsigned>(calendar.MonitorCount()));
    for (size_t m = 0; m < calendar.MonitorCount(); ++m) {
        RECT monitor{};
        calendar.m_monitors[m]->GetMonitorRect(monitor);
        for (int c = 0; c < kGrid; ++c) {
            for (int r = 0; r < kGrid; ++r) {
                const platform::Rect cell = wallpaper::CellRect(
                    {monitor.left, monitor.top, monitor.right, monitor.bottom}, c, r, kGrid, kGrid);
                std::printf("cell %d %d %d %d\n", cell.left, cell.top, cell.Width(), cell.Height());
            }
        }
    }
    calendar.FinishWallpaper();
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const bool layoutOnly = argc == 2 && std::wcscmp(argv[1], L"layout") == 0;
    if (argc < 3 && !layoutOnly) {
        std::fprintf(stderr, "usage: quillon_bench_apply RUNS PHOTO... | layout\n");
        return 2;
    }
    const int runs = layoutOnly ? 0 : std::max(1, static_cast<int>(std::wcstol(argv[1], nullptr, 10)));
    std::vector<std::wstring> photos(argv + std::min(argc, 2), argv + argc);

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    int status = 0;
    {
        Owner owner;
        CCalendar calendar(owner.Get());
        PrintLayout(calendar);
        if (layoutOnly)
            photos.clear();
        std::printf("file %ls\n", calendar.WallpaperFile().c_str());
        for (const std::wstring& photo : photos) {
            if (GetFileAttributesW(photo.c_str()) == INVALID_FILE_ATTRIBUTES) {
                std::fprintf(stderr, "no such photo: %ls\n", photo.c_str());
                status = 1;
            }
        }
        int current = -1;
        // The first application loads the decoders and fonts; it is not counted.
        if (!photos.empty() && status == 0)
            ApplyOnce(calendar, photos, current, 1);
        for (int i = 0; i < runs && status == 0 && !photos.empty(); ++i) {
            // Calendar off and on alternate, so that both see the same state of the machine.
            for (int calendarOn = 0; calendarOn <= 1; ++calendarOn) {
                const double ms = ApplyOnce(calendar, photos, current, calendarOn);
                std::printf("apply calendar=%d ms=%.2f\n", calendarOn, ms);
                std::fflush(stdout);
            }
        }
        calendar.SetOwner(nullptr);
    }
    Gdiplus::GdiplusShutdown(token);
    CoUninitialize();
    return status;
}
