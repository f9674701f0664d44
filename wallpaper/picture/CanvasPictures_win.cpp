// The pictures of a composition's cells: sized from their headers, decoded once on a few threads.
#include "wallpaper/picture/CanvasPictures.h"

#include <objbase.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

#include "platform/Trace.h"
#include "wallpaper/CellGeometry.h"
#include "wallpaper/picture/CellComposition.h"
#include "wallpaper/picture/CrashMarker.h"
#include "wallpaper/picture/DrawPixels.h"
#include "wallpaper/picture/PictureFile.h"
#include "wallpaper/picture/Resampler.h"

namespace picture {

namespace {

// Decoding threads at most: the decoders are fast enough that more threads mostly add memory
// (each holds a picture at its largest use while it works).
constexpr unsigned kMaxWorkers = 4;

// One distinct picture: its shown size from the header, the size covering all of its uses, and
// the pixels decoded at that size (opaque, over the desktop colour).
struct Distinct {
    std::wstring path;
    bool readable = false;
    Size shown;
    Size covering;
    Pixels pixels;
    bool decoded = false;
};

void DecodeOne(Distinct& picture, COLORREF desktop)
{
    // From opening to the last row: a decoder that ends the program leaves the mark behind.
    const ReadingMark mark(picture.path);
    const auto decoder = OpenPictureFile(picture.path);
    if (!decoder || !Render(*decoder, picture.covering, picture.pixels))
        return;
    CompositeOver(picture.pixels, desktop);
    picture.decoded = true;
}

// Worker threads take the pictures in turn; each thread has COM for WIC and the OLE loader.
void DecodeAll(std::vector<Distinct*>& work, COLORREF desktop)
{
    std::atomic<size_t> next{0};
    const auto worker = [&] {
        const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        for (size_t i = next++; i < work.size(); i = next++) {
            try {
                DecodeOne(*work[i], desktop);
            } catch (...) {
                platform::TraceCurrentException(L"picture::DecodeAll, a picture");
                work[i]->decoded = false; // out of memory: this picture shows nothing
            }
        }
        if (SUCCEEDED(com))
            CoUninitialize();
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t threads = std::min<size_t>({work.size(), cores, kMaxWorkers});
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(worker);
        } catch (...) {
            platform::TraceCurrentException(L"picture::DecodeAll, a decoding thread");
            break; // fewer threads then
        }
    }
    worker();
    for (std::thread& thread : pool)
        thread.join();
}

} // namespace

void CanvasPictures::Add(const std::wstring& path, int style, int cw, int ch, std::vector<platform::Offset> origins)
{
    m_cells.push_back(Cell{path, style, cw, ch, std::move(origins)});
}

void CanvasPictures::DrawAll(HDC canvas, COLORREF desktop)
{
    std::vector<Cell> cells;
    cells.swap(m_cells);
    // The sizes first, from the headers: they give each cell's placement and each picture's
    // largest use.
    std::map<std::wstring, Distinct> pictures;
    std::vector<wallpaper::Placement> placements(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        auto found = pictures.find(cell.path);
        if (found == pictures.end()) {
            Distinct picture;
            picture.path = cell.path;
            if (!KnownToCrash(cell.path)) {
                const ReadingMark mark(cell.path);
                if (const auto decoder = OpenPictureFile(cell.path)) {
                    picture.readable = true;
                    picture.shown = ShownSize(*decoder);
                }
            }
            found = pictures.emplace(cell.path, std::move(picture)).first;
        }
        Distinct& picture = found->second;
        if (!picture.readable)
            continue;
        placements[i] = wallpaper::PlacePicture(cell.style, static_cast<int>(picture.shown.width),
                                                static_cast<int>(picture.shown.height), cell.width, cell.height);
        const Size placed = PlacedSize(placements[i], picture.shown);
        picture.covering.width = std::max(picture.covering.width, placed.width);
        picture.covering.height = std::max(picture.covering.height, placed.height);
    }
    std::vector<Distinct*> work;
    for (auto& entry : pictures)
        if (entry.second.readable && !entry.second.covering.Empty())
            work.push_back(&entry.second);
    // The largest pictures first: the workers then end close together, where in path order the
    // last thread could start on the largest photo when the others are done.
    std::stable_sort(work.begin(), work.end(), [](const Distinct* a, const Distinct* b) {
        return uint64_t{a->shown.width} * a->shown.height > uint64_t{b->shown.width} * b->shown.height;
    });
    DecodeAll(work, desktop);

    const uint32_t background = OpaquePixel(desktop);
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        const Distinct& picture = pictures[cell.path];
        const bool empty = placements[i].kind == wallpaper::Placement::Kind::kNothing;
        if (!picture.readable || (!empty && !picture.decoded))
            continue;
        const Size placed = PlacedSize(placements[i], picture.shown);
        Pixels cellPixels;
        if (empty)
            cellPixels = ComposeCell(cell.width, cell.height, background, Pixels{}, placements[i]);
        else if (placed == picture.covering)
            cellPixels = ComposeCell(cell.width, cell.height, background, picture.pixels, placements[i]);
        else
            cellPixels = ComposeCell(cell.width, cell.height, background, Resample(picture.pixels, placed), placements[i]);
        for (const platform::Offset& at : cell.origins)
            DrawPixels(canvas, at.x, at.y, cellPixels);
    }
}

} // namespace picture
