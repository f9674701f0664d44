// The pictures of a composition's cells: each opened once on one of a few threads, which reads its
// size from the header, decodes it at the size of its largest whole use (and each part that a
// "Fill" shows at that cell's size) and composes its cells.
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

// One cell that shows a picture: its size and style, the picture's placement in it, and its
// pixels once composed.
struct CellWork {
    int width = 0;
    int height = 0;
    int style = 0;
    wallpaper::Placement placement;
    Pixels pixels;
    bool composed = false;
};

// One distinct picture, with the cells that show it. A worker opens it once: its shown size from
// the header gives each cell's placement and the size that covers them all, at which it is
// decoded (opaque, over the desktop colour) and kept until its cells are composed.
struct Distinct {
    std::wstring path;
    uint64_t fileBytes = 0; // the order of the work: the largest files first
    bool readable = false;
    Size shown;
    Size covering;
    Pixels pixels;
    std::vector<CellWork*> uses;
};

// The part of the picture a crop placement shows, in the picture's shown pixels.
Area PartOf(const wallpaper::Placement& placement)
{
    const platform::Rect& r = placement.source;
    return Area{static_cast<uint32_t>(r.left), static_cast<uint32_t>(r.top), static_cast<uint32_t>(r.Width()),
                static_cast<uint32_t>(r.Height())};
}

// One part of a picture at one cell's size ("Fill"): decoded on its own, since only that part is
// wanted, at the scale where the part still covers the cell.
using PartKey = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>;

PartKey KeyOf(const Area& area, Size target)
{
    return {area.left, area.top, area.width, area.height, target.width, target.height};
}

// The cell's pixels: the picture at its placed size, in its place over the desktop colour.
Pixels ComposeUse(const Distinct& picture, const CellWork& use, uint32_t background)
{
    const Size placed = PlacedSize(use.placement, picture.shown);
    if (placed == picture.covering)
        return ComposeCell(use.width, use.height, background, picture.pixels, use.placement);
    return ComposeCell(use.width, use.height, background, Resample(picture.pixels, placed), use.placement);
}

bool IsPart(const CellWork& use) { return use.placement.kind == wallpaper::Placement::Kind::kCrop; }

// Opens, places, decodes and composes one picture on the worker's thread, so that the headers of
// all pictures are read side by side and each file is opened once (once more for each part a
// "Fill" shows); the cells of the pictures done first are ready while the others still decode.
void DecodeOne(Distinct& picture, COLORREF desktop)
{
    std::map<PartKey, Pixels> parts;
    {
        // From opening to the last row: a decoder that ends the program leaves the mark behind.
        ReadingMark mark(picture.path);
        const auto decoder = OpenPictureFile(picture.path);
        if (!decoder)
            return;
        picture.readable = true;
        picture.shown = ShownSize(*decoder);
        for (CellWork* use : picture.uses) {
            use->placement = wallpaper::PlacePicture(use->style, static_cast<int>(picture.shown.width),
                                                     static_cast<int>(picture.shown.height), use->width, use->height);
            if (use->placement.kind == wallpaper::Placement::Kind::kNothing)
                continue;
            const Size placed = PlacedSize(use->placement, picture.shown);
            if (IsPart(*use)) {
                if (!placed.Empty())
                    parts.emplace(KeyOf(PartOf(use->placement), placed), Pixels{});
                continue;
            }
            picture.covering.width = std::max(picture.covering.width, placed.width);
            picture.covering.height = std::max(picture.covering.height, placed.height);
        }
        if (!picture.covering.Empty() && !Render(*decoder, picture.covering, picture.pixels))
            picture.pixels = Pixels{};
        for (auto& [key, pixels] : parts) {
            const auto [left, top, width, height, targetWidth, targetHeight] = key;
            const auto again = OpenPictureFile(picture.path);
            if (!again || !RenderArea(*again, Area{left, top, width, height}, Size{targetWidth, targetHeight}, pixels))
                pixels = Pixels{};
        }
        mark.DecodedWhole();
    }
    if (!picture.pixels.data.empty())
        CompositeOver(picture.pixels, desktop);
    for (auto& entry : parts) {
        if (!entry.second.data.empty())
            CompositeOver(entry.second, desktop);
    }
    const uint32_t background = OpaquePixel(desktop);
    for (CellWork* use : picture.uses) {
        if (use->placement.kind == wallpaper::Placement::Kind::kNothing)
            continue;
        if (IsPart(*use)) {
            const auto part = parts.find(KeyOf(PartOf(use->placement), PlacedSize(use->placement, picture.shown)));
            if (part == parts.end() || part->second.data.empty())
                continue;
            use->pixels = ComposeCell(use->width, use->height, background, part->second, use->placement);
        } else {
            if (picture.pixels.data.empty())
                continue;
            use->pixels = ComposeUse(picture, *use, background);
        }
        use->composed = true;
    }
    picture.pixels = Pixels{};
}

uint64_t FileBytes(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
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
                // Out of memory: this picture shows nothing.
                work[i]->readable = false;
                work[i]->pixels = Pixels{};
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
    std::map<std::wstring, Distinct> pictures;
    std::vector<CellWork> uses(cells.size());
    std::vector<Distinct*> work;
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        auto found = pictures.find(cell.path);
        if (found == pictures.end()) {
            found = pictures.emplace(cell.path, Distinct{}).first;
            Distinct& picture = found->second;
            picture.path = cell.path;
            if (!KnownToCrash(cell.path)) {
                picture.fileBytes = FileBytes(cell.path);
                work.push_back(&picture);
            }
        }
        CellWork& use = uses[i];
        use.width = cell.width;
        use.height = cell.height;
        use.style = cell.style;
        found->second.uses.push_back(&use);
    }
    // The largest files first: the workers then end close together, where in path order the last
    // thread could start on the largest photo when the others are done.
    std::stable_sort(work.begin(), work.end(),
                     [](const Distinct* a, const Distinct* b) { return a->fileBytes > b->fileBytes; });
    DecodeAll(work, desktop);

    // Drawn in the cells' order, on this thread, which owns the canvas DC; an empty placement of
    // a readable picture shows the desktop colour.
    const uint32_t background = OpaquePixel(desktop);
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        const Distinct& picture = pictures[cell.path];
        CellWork& use = uses[i];
        if (!picture.readable)
            continue;
        if (use.placement.kind == wallpaper::Placement::Kind::kNothing)
            use.pixels = ComposeCell(cell.width, cell.height, background, Pixels{}, use.placement);
        else if (!use.composed)
            continue;
        for (const platform::Offset& at : cell.origins)
            DrawPixels(canvas, at.x, at.y, use.pixels);
        use.pixels = Pixels{};
    }
}

} // namespace picture
