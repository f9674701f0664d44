// Pictures of what the screen shows, captured and drawn by the driver, compared pixel by pixel.
#pragma once

#include "Driver.h"

#include <cstdint>
#include <string>
#include <vector>

namespace shell {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> bits;  // 0x00RRGGBB, rows from the top

    bool Empty() const { return width <= 0 || height <= 0; }
    uint32_t At(int x, int y) const { return bits[static_cast<size_t>(y) * width + x]; }
    bool operator==(const Pixels& o) const {
        return width == o.width && height == o.height && bits == o.bits;
    }
    bool operator!=(const Pixels& o) const { return !(*this == o); }
};

// What the screen shows in `box`; empty when it cannot be read.
Pixels CaptureScreen(const e2e::Box& box);

// What `draw` paints on a bitmap of this size that starts filled with `background`.
template <class Draw>
Pixels Paint(int width, int height, uint32_t background, Draw draw);

// Whether `part` appears somewhere in `picture`, pixel for pixel.
bool Contains(const Pixels& picture, const Pixels& part);

// Quillon.exe beside the driver, loaded for its resources only.
HMODULE ProgramResources();
// The program's bitmap resource `id` as it draws on this screen; empty when there is none.
Pixels ProgramBitmap(int id);

// Describes how `actual` differs from `expected`, for a failure message; empty when alike.
std::string Difference(const Pixels& actual, const Pixels& expected);

// Writes the picture as <build>/e2e-shots/<name>.bmp beside the screenshots; returns the path.
std::wstring Save(const Pixels& pixels, const std::string& name);

// ---------------------------------------------------------------------------------------------
namespace detail {
HBITMAP CreateCanvas(int width, int height, void** bits);
Pixels ReadCanvas(void* bits, int width, int height);
}  // namespace detail

template <class Draw>
Pixels Paint(int width, int height, uint32_t background, Draw draw) {
    void* bits = nullptr;
    HBITMAP canvas = detail::CreateCanvas(width, height, &bits);
    if (!canvas) return {};
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, canvas);
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i) pixels[i] = background;
    draw(dc);
    GdiFlush();
    Pixels result = detail::ReadCanvas(bits, width, height);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(canvas);
    return result;
}

}  // namespace shell
