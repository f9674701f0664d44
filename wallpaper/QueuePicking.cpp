// Picking rules of the queue and the default placement of new entries.
#include "wallpaper/QueuePicking.h"

#include <cmath>

#include "wallpaper/CellGeometry.h"

namespace wallpaper {
namespace {

// Ratios are compared at two decimals, rounded up from .49.
double TwoDecimals(double ratio) { return std::floor(ratio * 100 + 0.51) / 100; }

// The first index from `index` on, in queue order and wrapping, that can be shown.
std::optional<int> FirstReadableFrom(int index, int count, const Readable& readable)
{
    if (!readable)
        return index;
    for (int step = 0; step < count; ++step) {
        const int candidate = (index + step) % count;
        if (readable(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<int> DrawFirstIndex(ApplicationMode mode, const PickContext& context, RandomSource& random)
{
    switch (mode) {
    case ApplicationMode::Random:
        random.Seed(context.nowSeconds);
        return random.Next() % context.count;
    case ApplicationMode::SelectedEntry:
        return context.selected;
    case ApplicationMode::Sequential:
        break;
    }
    const int64_t next = static_cast<int64_t>(context.current) + 1;
    return next >= context.count ? 0 : static_cast<int>(next);
}

} // namespace

std::optional<int> PickFirstIndex(ApplicationMode mode, const PickContext& context, RandomSource& random,
                                  const Readable& readable)
{
    if (context.count <= 0)
        return std::nullopt;
    const std::optional<int> drawn = DrawFirstIndex(mode, context, random);
    // A selected entry outside the queue is the caller's to judge, as before.
    if (*drawn < 0 || *drawn >= context.count)
        return drawn;
    return FirstReadableFrom(*drawn, context.count, readable);
}

int PickNextIndex(ApplicationMode mode, int running, int count, RandomSource& random, const Readable& readable)
{
    if (count <= 0)
        return 0;
    int next = 0;
    if (mode == ApplicationMode::Random) {
        next = random.Next() % count;
    } else {
        next = running + 1;
        if (next >= count)
            next = 0;
    }
    return FirstReadableFrom(next, count, readable).value_or(running);
}

int DefaultPlacementFor(uint32_t width, uint32_t height, uint32_t screenWidth, uint32_t screenHeight)
{
    if (width == 0 || height == 0 || screenWidth == 0 || screenHeight == 0)
        return kCenter;
    const double picture = TwoDecimals(static_cast<double>(width) / height);
    const double screen = TwoDecimals(static_cast<double>(screenWidth) / screenHeight);
    return (picture == screen || picture > 1.0) ? kStretch : kCenter;
}

} // namespace wallpaper
