// Picking rules of the queue and the default placement of new entries.
#include "wallpaper/QueuePicking.h"

#include <cmath>

#include "wallpaper/CellGeometry.h"

namespace wallpaper {
namespace {

// Ratios are compared at two decimals, rounded up from .49.
double TwoDecimals(double ratio) { return std::floor(ratio * 100 + 0.51) / 100; }

} // namespace

std::optional<int> PickFirstIndex(int mode, const PickContext& context, RandomSource& random)
{
    if (context.count <= 0)
        return std::nullopt;
    switch (mode) {
    case kRandom:
        random.Seed(context.nowSeconds);
        return random.Next() % context.count;
    case kSelectedEntry:
        return context.selected;
    default: {
        const int64_t next = static_cast<int64_t>(context.current) + 1;
        return next >= context.count ? 0 : static_cast<int>(next);
    }
    }
}

int PickNextIndex(int mode, int running, int count, RandomSource& random)
{
    if (count <= 0)
        return 0;
    if (mode == kRandom)
        return random.Next() % count;
    const int next = running + 1;
    return next >= count ? 0 : next;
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
