// Times the picture pipeline alone under Wine: a canvas of W x H split into a grid of cells, each
// cell showing the next photo of the list stretched, every distinct photo decoded once at its
// largest use; prints the time and the process's peak memory.
//
//   quillon_bench_pictures.exe WIDTH HEIGHT COLUMNS ROWS PHOTO...
//
// Output: "pictures ms=... peak_working_set_mib=... peak_commit_mib=..."
#include <windows.h>
#include <objbase.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/Handles.h"
#include "wallpaper/CellGeometry.h"
#include "wallpaper/Composer.h"
#include "wallpaper/picture/CanvasPictures.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc < 6)
        return 2;
    const int width = _wtoi(argv[1]);
    const int height = _wtoi(argv[2]);
    const int columns = _wtoi(argv[3]);
    const int rows = _wtoi(argv[4]);
    std::vector<std::wstring> photos(argv + 5, argv + argc);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    // The canvas as the composer makes it, selected into a memory DC.
    const platform::WindowDC screen(nullptr);
    const platform::UniqueMemoryDC canvasDC(CreateCompatibleDC(screen.Get()));
    const platform::UniqueBitmap canvas(CreateCanvasBitmap(screen.Get(), width, height));
    if (!canvasDC || !canvas) {
        std::fprintf(stderr, "no %dx%d canvas\n", width, height);
        return 1;
    }
    const platform::SelectGuard selected(canvasDC.Get(), canvas.Get());

    const auto start = std::chrono::steady_clock::now();
    picture::CanvasPictures pictures;
    size_t next = 0;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const platform::Rect cell = wallpaper::CellRect({0, 0, width, height}, c, r, columns, rows);
            pictures.Add(photos[next++ % photos.size()], wallpaper::kStretch, cell.Width(), cell.Height(),
                         {{cell.left, cell.top}});
        }
    }
    pictures.DrawAll(canvasDC.Get(), RGB(58, 110, 165));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory));
    std::printf("pictures ms=%.1f peak_working_set_mib=%.1f peak_commit_mib=%.1f\n", ms,
                memory.PeakWorkingSetSize / 1048576.0, memory.PeakPagefileUsage / 1048576.0);
    return 0;
}
