// The box resampler against a plain area average in doubles, over a table of sizes and both of
// its code paths (portable and, where the processor has it, SSE2), plus what it owes truncated
// files: rows never delivered stay transparent.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "wallpaper/picture/Resampler.h"

using namespace picture;

namespace {

struct SizeCase {
    const char* name;
    Size source;
    Size target;
};

// Reductions by non-integer factors, enlargements, 1:1, single rows and columns, ratios steep
// enough for the exact sums (more than eight source pixels or rows to a target one), extremes.
const SizeCase kSizes[] = {
    {"down 97x61 to 40x29", {97, 61}, {40, 29}},
    {"down 300x200 to 123x77", {300, 200}, {123, 77}},
    {"a tenth of 1632x1224 to 1920x1080", {163, 122}, {192, 108}},
    {"a tenth of 2000x1500 to 1920x1080", {200, 150}, {192, 108}},
    {"down by 4.2 and 5.6", {400, 300}, {96, 54}},
    {"up 40x30 to 97x71", {40, 30}, {97, 71}},
    {"up twice", {30, 20}, {60, 40}},
    {"up steeply down the rows", {20, 3}, {21, 50}},
    {"one to one", {64, 48}, {64, 48}},
    {"one pixel wide, up", {1, 50}, {13, 20}},
    {"one pixel tall, down", {50, 1}, {7, 3}},
    {"to one pixel", {200, 3}, {1, 1}},
    {"from one pixel", {1, 1}, {5, 4}},
    {"steep down the rows", {50, 100}, {50, 11}},
    {"steep both ways", {300, 280}, {13, 9}},
    {"30000 to 7 across", {30000, 2}, {7, 1}},
    {"30000 to 7 down", {3, 30000}, {2, 7}},
};

const ResampleCode kCodes[] = {ResampleCode::kFastest, ResampleCode::kPortable};

const char* NameOf(ResampleCode code) { return code == ResampleCode::kFastest ? "fastest" : "portable"; }

// Random premultiplied pixels, alpha anywhere from transparent to opaque.
Pixels Noise(Size size, uint32_t seed)
{
    std::mt19937 random(seed);
    Pixels p;
    p.size = size;
    p.data.resize(size_t{size.width} * size.height);
    for (uint32_t& pixel : p.data) {
        const uint32_t a = random() % 256;
        pixel = a << 24;
        for (int c = 0; c < 3; ++c)
            pixel |= (a == 0 ? 0 : random() % (a + 1)) << (8 * c);
    }
    return p;
}

Pixels Solid(Size size, uint32_t colour)
{
    Pixels p;
    p.size = size;
    p.data.assign(size_t{size.width} * size.height, colour);
    return p;
}

// Each target pixel as the mean of the source area under it, in source coordinates: target
// pixel t covers [t * source / target, (t + 1) * source / target).
std::vector<std::array<double, 4>> AreaAverage(const Pixels& source, Size target)
{
    const double sx = static_cast<double>(source.size.width) / target.width;
    const double sy = static_cast<double>(source.size.height) / target.height;
    std::vector<std::array<double, 4>> out(size_t{target.width} * target.height);
    for (uint32_t ty = 0; ty < target.height; ++ty) {
        const double y0 = ty * sy, y1 = (ty + 1) * sy;
        for (uint32_t tx = 0; tx < target.width; ++tx) {
            const double x0 = tx * sx, x1 = (tx + 1) * sx;
            std::array<double, 4> sum{};
            for (uint32_t y = static_cast<uint32_t>(y0); y < source.size.height && y < y1; ++y) {
                const double wy = std::min<double>(y1, y + 1) - std::max<double>(y0, y);
                for (uint32_t x = static_cast<uint32_t>(x0); x < source.size.width && x < x1; ++x) {
                    const double w = wy * (std::min<double>(x1, x + 1) - std::max<double>(x0, x));
                    const uint32_t pixel = source.Row(y)[x];
                    for (int c = 0; c < 4; ++c)
                        sum[c] += w * ((pixel >> (8 * c)) & 0xFF);
                }
            }
            for (int c = 0; c < 4; ++c)
                out[size_t{ty} * target.width + tx][c] = sum[c] / ((x1 - x0) * (y1 - y0));
        }
    }
    return out;
}

TEST(BoxResampler, EveryPixelIsTheAreaAverageRounded)
{
    for (const SizeCase& size : kSizes) {
        const Pixels source = Noise(size.source, 7);
        const auto expected = AreaAverage(source, size.target);
        for (ResampleCode code : kCodes) {
            SCOPED_TRACE(std::string(size.name) + ", " + NameOf(code));
            const Pixels out = Resample(source, size.target, code);
            ASSERT_EQ(out.size, size.target);
            double worst = 0;
            size_t worstAt = 0;
            for (size_t i = 0; i < out.data.size(); ++i) {
                for (int c = 0; c < 4; ++c) {
                    const double off = std::fabs(((out.data[i] >> (8 * c)) & 0xFF) - expected[i][c]);
                    if (off > worst) {
                        worst = off;
                        worstAt = i;
                    }
                }
            }
            // The mean rounded to the level, give or take what the fixed-point sums lose: less than
            // 1/128 level a source pixel across and 1/256 a source row down, at most eight of each
            // (longer spans sum exactly). So within a level, and closer than that.
            EXPECT_LE(worst, 0.5 + 0.1) << "at pixel " << worstAt % size.target.width << ","
                                        << worstAt / size.target.width;
        }
    }
}

TEST(BoxResampler, SolidColourStaysExactlyThatColour)
{
    for (const SizeCase& size : kSizes) {
        for (uint32_t colour : {0xFFFFFFFFu, 0xFF000000u, 0xFF3A6EA5u, 0x80402010u, 0x01010000u, 0u}) {
            for (ResampleCode code : kCodes) {
                const Pixels out = Resample(Solid(size.source, colour), size.target, code);
                const auto wrong = std::find_if(out.data.begin(), out.data.end(), [colour](uint32_t p) { return p != colour; });
                EXPECT_TRUE(wrong == out.data.end())
                    << size.name << ", " << NameOf(code) << ": 0x" << std::hex << colour << " became 0x" << *wrong;
            }
        }
    }
}

TEST(BoxResampler, FineCheckerboardTenTimesSmallerIsUniform)
{
    for (Size target : {Size{64, 48}, Size{47, 31}, Size{1, 90}, Size{90, 1}}) {
        Pixels board;
        board.size = {target.width * 10, target.height * 10};
        board.data.resize(size_t{board.size.width} * board.size.height);
        for (uint32_t y = 0; y < board.size.height; ++y)
            for (uint32_t x = 0; x < board.size.width; ++x)
                board.Row(y)[x] = ((x + y) & 1) ? 0xFFFFFFFF : 0xFF000000;
        for (ResampleCode code : kCodes) {
            const Pixels out = Resample(board, target, code);
            // The exact mean is 127.5 in each colour, so either neighbour of it is right.
            for (uint32_t p : out.data) {
                ASSERT_EQ(p >> 24, 0xFFu);
                for (int c = 0; c < 3; ++c) {
                    const uint32_t level = (p >> (8 * c)) & 0xFF;
                    ASSERT_TRUE(level == 127 || level == 128)
                        << target.width << "x" << target.height << ", " << NameOf(code) << ": 0x" << std::hex << p;
                }
            }
        }
    }
}

// The resampler fed every row but those in [from, to), as from a damaged file.
Pixels Delivering(const Pixels& source, Size target, ResampleCode code, uint32_t from, uint32_t to)
{
    BoxResampler resampler(target, code);
    resampler.Begin(source.size);
    for (uint32_t y = 0; y < source.size.height; ++y)
        if (y < from || y >= to)
            resampler.Row(y, source.Row(y));
    return resampler.Finish();
}

TEST(BoxResampler, RowsNeverDeliveredStayTransparent)
{
    struct Case {
        const char* name;
        Size source;
        Size target;
        uint32_t missingFrom; // source rows [missingFrom, missingTo) never come
        uint32_t missingTo;
    };
    const Case cases[] = {
        {"cut short, reducing", {90, 120}, {40, 50}, 60, 120},
        {"cut short, enlarging", {30, 20}, {70, 90}, 9, 20},
        {"cut short, steep", {20, 600}, {10, 20}, 290, 600},
        {"a gap, reducing", {90, 120}, {40, 50}, 30, 80},
        {"a gap, steep", {20, 600}, {10, 20}, 100, 400},
        {"nothing after the first row", {16, 16}, {16, 16}, 1, 16},
    };
    for (const Case& c : cases) {
        const Pixels source = Solid(c.source, 0xFF3A6EA5);
        // Target row t covers source rows [t * h / H, (t + 1) * h / H).
        auto top = [&c](uint32_t t) { return static_cast<double>(t) * c.source.height / c.target.height; };
        for (ResampleCode code : kCodes) {
            SCOPED_TRACE(std::string(c.name) + ", " + NameOf(code));
            const Pixels out = Delivering(source, c.target, code, c.missingFrom, c.missingTo);
            for (uint32_t t = 0; t < c.target.height; ++t) {
                const bool whole = top(t + 1) <= c.missingFrom || top(t) >= c.missingTo;
                const bool none = top(t) >= c.missingFrom && top(t + 1) <= c.missingTo;
                const uint32_t p = out.Row(t)[c.target.width / 2];
                if (whole)
                    EXPECT_EQ(p, 0xFF3A6EA5u) << "row " << t;
                else if (none)
                    EXPECT_EQ(p, 0u) << "row " << t;
                else // partly covered: it fades by the part it got
                    EXPECT_TRUE(p != 0 && (p >> 24) < 0xFF) << "row " << t << std::hex << ": 0x" << p;
            }
        }
    }
}

// A header can claim any length; the resampler's tables grow with it. The longest side it takes
// is drawn, one pixel longer leaves the target as a file that delivers nothing.
TEST(BoxResampler, SourceLongerThanItTakesLeavesTheTargetTransparent)
{
    const uint32_t white = 0xFFFFFFFF;
    for (const uint32_t length : {BoxResampler::kMaxSourceSide, BoxResampler::kMaxSourceSide + 1}) {
        for (const bool tall : {true, false}) {
            SCOPED_TRACE(std::to_string(length) + (tall ? " rows" : " columns"));
            const Size size = tall ? Size{1, length} : Size{length, 1};
            BoxResampler resampler(size);
            resampler.Begin(size);
            const std::vector<uint32_t> row(size.width, white);
            resampler.Row(0, row.data());
            const Pixels out = resampler.Finish();
            ASSERT_EQ(out.data.size(), size_t{length});
            EXPECT_EQ(out.data[0], length <= BoxResampler::kMaxSourceSide ? white : 0u);
        }
    }
}

TEST(BoxResampler, VectorAndPortableCodeGiveTheSamePixels)
{
    // The native tree is built for x86-64, whose processors all have SSE2: without the vector
    // code found, the comparison would hold the portable code to itself.
    ASSERT_TRUE(ResamplerHasVectorCode()) << "no vector code chosen on this processor";
    uint32_t seed = 1;
    for (const SizeCase& size : kSizes) {
        SCOPED_TRACE(size.name);
        Pixels source = Noise(size.source, ++seed);
        EXPECT_EQ(Resample(source, size.target, ResampleCode::kFastest).data,
                  Resample(source, size.target, ResampleCode::kPortable).data);
        // Pixels that are not premultiplied reach the clamps.
        std::mt19937 random(++seed);
        for (uint32_t& p : source.data)
            p = static_cast<uint32_t>(random());
        EXPECT_EQ(Resample(source, size.target, ResampleCode::kFastest).data,
                  Resample(source, size.target, ResampleCode::kPortable).data)
            << "not premultiplied";
        const uint32_t half = size.source.height / 2;
        EXPECT_EQ(Delivering(source, size.target, ResampleCode::kFastest, half / 2, half).data,
                  Delivering(source, size.target, ResampleCode::kPortable, half / 2, half).data)
            << "a gap";
    }
}

TEST(BoxResampler, WeightsOfEveryTargetPixelAddUpExactly)
{
    const Size axes[] = {{1, 1}, {1, 7}, {7, 1}, {1632, 1920}, {1224, 1080}, {2000, 1920}, {8000, 1920},
                         {30000, 7}, {3, 2}, {400000, 3}, {65535, 65521}};
    for (const Size& axis : axes) {
        for (uint32_t bits : {BoxResampler::kAcrossBits, BoxResampler::kDownBits}) {
            SCOPED_TRACE(std::to_string(axis.width) + " to " + std::to_string(axis.height) + " in " +
                         std::to_string(bits) + " bits");
            const uint32_t one = 1u << bits;
            const auto made = BoxResampler::MakeAxis(axis.width, axis.height, bits);
            ASSERT_EQ(made.spans.size(), axis.height);
            std::vector<uint32_t> given(axis.width); // each source pixel's weight over all target pixels
            for (uint32_t t = 0; t < axis.height; ++t) {
                const auto& span = made.spans[t];
                ASSERT_GE(span.count, 1u) << "at " << t;
                ASSERT_LE(span.first + span.count, axis.width) << "at " << t;
                EXPECT_NE(made.weights[span.weights], 0u) << "at " << t;
                EXPECT_NE(made.weights[span.weights + span.count - 1], 0u) << "at " << t;
                uint32_t sum = 0;
                for (uint32_t k = 0; k < span.count; ++k) {
                    sum += made.weights[span.weights + k];
                    given[span.first + k] += made.weights[span.weights + k];
                }
                EXPECT_EQ(sum, one) << "at " << t;
            }
            // Each source pixel covers target / source of a target pixel; rounding its two edges
            // moves that by less than one unit.
            const double share = static_cast<double>(axis.height) * one / axis.width;
            for (uint32_t i = 0; i < axis.width; ++i)
                ASSERT_LT(std::fabs(given[i] - share), 1.0) << "source pixel " << i;
        }
    }
}

} // namespace
