// Times the picture pipeline alone under Wine: a canvas of W x H split into a grid of cells, each
// cell showing the next photo of the list stretched, every distinct photo decoded once at its
// largest use; prints the time and the process's peak memory.
//
//   quillon_bench_pictures.exe [--decode-only | --render-only] WIDTH HEIGHT COLUMNS ROWS PHOTO...
//
// Output: "pictures ms=... peak_working_set_mib=... peak_commit_mib=..."
//
// --decode-only stops each photo at its decoder (at the scale the pipeline picks, rows handed to
// a sink that keeps nothing), --render-only after the resampler (Render), both on the pipeline's
// threads in its order: beside the whole pipeline they tell where its time goes.
#include <windows.h>
#include <objbase.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Handles.h"
#include "wallpaper/CellGeometry.h"
#include "wallpaper/Composer.h"
#include "wallpaper/picture/CanvasPictures.h"
#include "wallpaper/picture/PictureFile.h"
#include "bench/Workers.h"

namespace {

class DiscardingSink : public picture::RowSink {
public:
    void Begin(picture::Size) override {}
    void Row(uint32_t, const uint32_t*) override {}
};

// The pipeline's decoding stage alone: each distinct photo opened and decoded to the size that
// covers its largest (stretched) cell, largest files first, on up to four threads.
void DecodeStage(int width, int height, int columns, int rows, const std::vector<std::wstring>& photos,
                 bool resample)
{
    std::map<std::wstring, picture::Size> covering;
    size_t next = 0;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const platform::Rect cell = wallpaper::CellRect({0, 0, width, height}, c, r, columns, rows);
            picture::Size& size = covering[photos[next++ % photos.size()]];
            size.width = std::max(size.width, static_cast<uint32_t>(cell.Width()));
            size.height = std::max(size.height, static_cast<uint32_t>(cell.Height()));
        }
    }
    // Opened on the workers, the largest files first, as the pipeline does.
    struct Work {
        std::wstring path;
        picture::Size size;
        uint64_t bytes;
    };
    std::vector<Work> work;
    for (const auto& [path, size] : covering) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
        work.push_back(Work{path, size, uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow});
    }
    std::stable_sort(work.begin(), work.end(), [](const Work& a, const Work& b) { return a.bytes > b.bytes; });
    std::atomic<size_t> taken{0};
    const auto worker = [&] {
        for (size_t i = taken++; i < work.size(); i = taken++) {
            const auto decoder = picture::OpenPictureFile(work[i].path);
            if (!decoder) {
                continue;
            } else if (resample) {
                picture::Pixels pixels;
                picture::Render(*decoder, work[i].size, pixels);
            } else {
                DiscardingSink sink;
                decoder->Decode(work[i].size, sink);
            }
        }
    };
    const size_t threads = std::min<size_t>({work.size(), std::max(1u, std::thread::hardware_concurrency()), 4});
    bench::RunOnThreads(threads, worker);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const bool decodeOnly = argc > 1 && std::wcscmp(argv[1], L"--decode-only") == 0;
    const bool renderOnly = argc > 1 && std::wcscmp(argv[1], L"--render-only") == 0;
    if (decodeOnly || renderOnly) {
        ++argv;
        --argc;
    }
    if (argc < 6)
        return 2;
    const int width = _wtoi(argv[1]);
    const int height = _wtoi(argv[2]);
    const int columns = _wtoi(argv[3]);
    const int rows = _wtoi(argv[4]);
    std::vector<std::wstring> photos(argv + 5, argv + argc);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (decodeOnly || renderOnly) {
        const auto start = std::chrono::steady_clock::now();
        DecodeStage(width, height, columns, rows, photos, renderOnly);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("pictures ms=%.1f\n", ms);
        return 0;
    }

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
