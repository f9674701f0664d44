// The pictures of a composition's cells: sized from their headers, decoded once on a few threads.
#include "wallpaper/picture/CanvasPictures.h"

#include <objbase.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>
#include <tuple>

#include "platform/Trace.h"
#include "wallpaper/CellGeometry.h"
#include "wallpaper/picture/CellComposition.h"
#include "wallpaper/picture/CrashMarker.h"
#include "wallpaper/picture/DrawPixels.h"
#include "wallpaper/picture/PictureFile.h"
#include "wallpaper/picture/RenderArea.h"
#include "wallpaper/picture/Resampler.h"

namespace picture {

namespace {

// Decoding threads at most: the decoders are fast enough that more threads mostly add memory
// (each holds a picture at its largest use while it works).
constexpr unsigned kMaxWorkers = 4;

// One distinct picture: its shown size from the header, the size covering all of its whole uses,
// and the pixels decoded at that size (opaque, over the desktop colour).
struct Distinct {
    std::wstring path;
    bool readable = false;
    Size shown;
    Size covering;
    Pixels pixels;
    bool decoded = false;
};

// One part of a picture at one cell's size ("Fill"): decoded on its own, since only that part
// is wanted, at the scale where the part still covers the cell.
struct PartKey {
    std::wstring path;
    Area area;
    Size target;
    bool operator<(const PartKey& other) const
    {
        return std::tie(path, area.left, area.top, area.width, area.height, target.width, target.height) <
               std::tie(other.path, other.area.left, other.area.top, other.area.width, other.area.height,
                        other.target.width, other.target.height);
    }
};
struct Part {
    Pixels pixels;
    bool decoded = false;
};

// A decode to be done: the whole picture or a part of it.
struct Work {
    const std::wstring* path;
    const Area* area; // null for the whole picture
    Size size;
    Pixels* pixels;
    bool* decoded;
};

void DecodeOne(const Work& work, COLORREF desktop)
{
    // From opening to the last row: a decoder that ends the program leaves the mark behind.
    ReadingMark mark(*work.path);
    const auto decoder = OpenPictureFile(*work.path);
    if (!decoder)
        return;
    const bool rendered = work.area ? RenderArea(*decoder, *work.area, work.size, *work.pixels)
                                    : Render(*decoder, work.size, *work.pixels);
    mark.DecodedWhole();
    if (!rendered)
        return;
    CompositeOver(*work.pixels, desktop);
    *work.decoded = true;
}

// Worker threads take the pictures in turn; each thread has COM for WIC and the OLE loader.
void DecodeAll(const std::vector<Work>& work, COLORREF desktop)
{
    std::atomic<size_t> next{0};
    const auto worker = [&] {
        const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        for (size_t i = next++; i < work.size(); i = next++) {
            try {
                DecodeOne(work[i], desktop);
            } catch (...) {
                platform::TraceCurrentException(L"picture::DecodeAll, a picture");
                *work[i].decoded = false; // out of memory: this picture shows nothing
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

// The part of the picture a crop placement shows, in the picture's shown pixels.
Area PartOf(const wallpaper::Placement& placement)
{
    const platform::Rect& r = placement.source;
    return Area{static_cast<uint32_t>(r.left), static_cast<uint32_t>(r.top), static_cast<uint32_t>(r.Width()),
                static_cast<uint32_t>(r.Height())};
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
    std::map<PartKey, Part> parts;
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
        if (placements[i].kind == wallpaper::Placement::Kind::kCrop) {
            if (!placed.Empty())
                parts.emplace(PartKey{cell.path, PartOf(placements[i]), placed}, Part{});
            continue;
        }
        picture.covering.width = std::max(picture.covering.width, placed.width);
        picture.covering.height = std::max(picture.covering.height, placed.height);
    }
    std::vector<Work> work;
    for (auto& entry : pictures)
        if (entry.second.readable && !entry.second.covering.Empty())
            work.push_back(Work{&entry.second.path, nullptr, entry.second.covering, &entry.second.pixels,
                                &entry.second.decoded});
    for (auto& [key, part] : parts)
        work.push_back(Work{&key.path, &key.area, key.target, &part.pixels, &part.decoded});
    DecodeAll(work, desktop);

    const uint32_t background = OpaquePixel(desktop);
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        const Distinct& picture = pictures[cell.path];
        const bool empty = placements[i].kind == wallpaper::Placement::Kind::kNothing;
        const Size placed = PlacedSize(placements[i], picture.shown);
        if (!picture.readable)
            continue;
        Pixels cellPixels;
        if (empty) {
            cellPixels = ComposeCell(cell.width, cell.height, background, Pixels{}, placements[i]);
        } else if (placements[i].kind == wallpaper::Placement::Kind::kCrop) {
            const auto part = parts.find(PartKey{cell.path, PartOf(placements[i]), placed});
            if (part == parts.end() || !part->second.decoded)
                continue;
            cellPixels = ComposeCell(cell.width, cell.height, background, part->second.pixels, placements[i]);
        } else if (!picture.decoded) {
            continue;
        } else if (placed == picture.covering) {
            cellPixels = ComposeCell(cell.width, cell.height, background, picture.pixels, placements[i]);
        } else {
            cellPixels = ComposeCell(cell.width, cell.height, background, Resample(picture.pixels, placed), placements[i]);
        }
        for (const platform::Offset& at : cell.origins)
            DrawPixels(canvas, at.x, at.y, cellPixels);
    }
}

} // namespace picture
