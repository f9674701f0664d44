// Cells of a monitor, wrapped copies and the destination of a picture in its cell.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "wallpaper/CellGeometry.h"

using namespace wallpaper;
using Kind = Placement::Kind;

namespace platform {
// Found by argument lookup, so that failures print rectangles.
std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
} // namespace platform

namespace {

TEST(CellGeometry, CellsCoverTheMonitorExactly)
{
    struct Case {
        const char* name;
        Rect monitor;
        int column, row, columns, rows;
        Rect cell;
    };
    // Each edge is the monitor's edge plus size x index / count, cut to whole pixels. For 1366 in
    // three that gives 455 and 910, and the last cell ends at 1366, one pixel wider than the
    // others. Neighbours share an edge, so there is neither gap nor overlap. The division is made
    // on the distance from the monitor's own edge, so negative coordinates divide the same way:
    // -1280 + 640 = -640.
    const Case cases[] = {
        {"whole monitor", {0, 0, 1920, 1080}, 0, 0, 1, 1, {0, 0, 1920, 1080}},
        {"3 across 1920, first", {0, 0, 1920, 1080}, 0, 0, 3, 1, {0, 0, 640, 1080}},
        {"3 across 1920, last", {0, 0, 1920, 1080}, 2, 0, 3, 1, {1280, 0, 1920, 1080}},
        {"3 across 1366, first", {0, 0, 1366, 768}, 0, 0, 3, 1, {0, 0, 455, 768}},
        {"3 across 1366, middle", {0, 0, 1366, 768}, 1, 0, 3, 1, {455, 0, 910, 768}},
        {"3 across 1366, last", {0, 0, 1366, 768}, 2, 0, 3, 1, {910, 0, 1366, 768}},
        {"two rows, bottom", {0, 0, 1920, 1081}, 0, 1, 1, 2, {0, 540, 1920, 1081}},
        {"monitor left of the primary", {-1280, 0, 0, 1024}, 1, 0, 2, 1, {-640, 0, 0, 1024}},
        {"monitor above", {0, -600, 800, 0}, 0, 1, 1, 2, {0, -300, 800, 0}},
        {"second monitor, 2x2", {1920, 0, 3200, 1024}, 1, 1, 2, 2, {2560, 512, 3200, 1024}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CellRect(c.monitor, c.column, c.row, c.columns, c.rows), c.cell);
    }
}

TEST(CellGeometry, CellsAtNegativeCoordinatesAreCopiedShifted)
{
    using O = std::vector<Offset>;
    EXPECT_EQ(CellCopyOrigins(10, 20, 3200, 1080), (O{{10, 20}}));
    EXPECT_EQ(CellCopyOrigins(0, 0, 3200, 1080), (O{{0, 0}}));
    // A negative coordinate gets a second copy moved by the whole size of the picture, -1280 +
    // 3200 = 1920, so that the part cut off at one edge shows at the other. When both are negative
    // there are four copies. The comparison also fixes their order: the original place first, the
    // vertical shift before the horizontal one.
    EXPECT_EQ(CellCopyOrigins(-1280, 0, 3200, 1080), (O{{-1280, 0}, {1920, 0}}));
    EXPECT_EQ(CellCopyOrigins(100, -600, 1920, 1680), (O{{100, -600}, {100, 1080}}));
    EXPECT_EQ(CellCopyOrigins(-5, -7, 100, 200), (O{{-5, -7}, {-5, 193}, {95, -7}, {95, 193}}));
}

TEST(CellGeometry, PlacementByStyle)
{
    struct Case {
        const char* name;
        int style, pw, ph, cw, ch;
        Kind kind;
        Rect destination;
    };
    // Centring copies a picture that fits, with half the spare room on each side: (1920 - 200) / 2
    // = 860. One too large in either direction is scaled like kAdjust: 400x2000 becomes 400 x 1080
    // / 2000 = 216 wide, from 852 to 1068. Adjusting also enlarges, so 10x20 and 400x800 end up in
    // the same rectangle. A style that is not known, or a side of 0, places nothing.
    const Case cases[] = {
        {"center small", kCenter, 200, 100, 1920, 1080, Kind::kCopy, {860, 490, 1060, 590}},
        {"center exact", kCenter, 1920, 1080, 1920, 1080, Kind::kCopy, {0, 0, 1920, 1080}},
        {"center as wide but shorter", kCenter, 1920, 500, 1920, 1080, Kind::kCopy, {0, 290, 1920, 790}},
        {"center taller is adjusted", kCenter, 400, 2000, 1920, 1080, Kind::kStretch, {852, 0, 1068, 1080}},
        {"adjust 400x800", kAdjust, 400, 800, 1920, 1080, Kind::kStretch, {690, 0, 1230, 1080}},
        {"adjust enlarges small pictures", kAdjust, 10, 20, 1920, 1080, Kind::kStretch, {690, 0, 1230, 1080}},
        // At least as wide for its height as the cell: fit the width, centred, all of it shown.
        {"adjust wide picture", kAdjust, 4000, 1000, 1920, 1080, Kind::kStretch, {0, 300, 1920, 780}},
        {"adjust same ratio", kAdjust, 960, 540, 1920, 1080, Kind::kStretch, {0, 0, 1920, 1080}},
        {"center too wide", kCenter, 3000, 1000, 1920, 1080, Kind::kStretch, {0, 220, 1920, 860}},
        {"stretch", kStretch, 17, 3000, 640, 1080, Kind::kStretch, {0, 0, 640, 1080}},
        {"tiled", kTiled, 3000, 3000, 640, 480, Kind::kTiles, {0, 0, 640, 480}},
        {"unknown code", 7, 100, 100, 640, 480, Kind::kNothing, {}},
        {"negative code", -1, 100, 100, 640, 480, Kind::kNothing, {}},
        {"picture without pixels", kTiled, 0, 100, 640, 480, Kind::kNothing, {}},
        {"empty cell", kAdjust, 100, 100, 0, 480, Kind::kNothing, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The destination is relative to the cell's own corner, not to the monitor.
        const Placement p = PlacePicture(c.style, c.pw, c.ph, c.cw, c.ch);
        EXPECT_EQ(static_cast<int>(p.kind), static_cast<int>(c.kind));
        // Without a placement the rectangle carries no meaning and is not compared.
        if (c.kind != Kind::kNothing)
            EXPECT_EQ(p.destination, c.destination);
    }
}

// "Fill": the whole cell is the destination; the part of the picture shown has the cell's shape,
// as much of the picture as that allows, cut evenly from both sides of its longer way.
TEST(CellGeometry, FillShowsTheCentredPartWithTheCellsShape)
{
    struct Case {
        const char* name;
        int pw, ph, cw, ch;
        Rect source;
    };
    const Case cases[] = {
        {"landscape in landscape, wider", 4000, 1000, 1920, 1080, {1111, 0, 2889, 1000}},
        {"landscape in landscape, taller", 1600, 1200, 1920, 1080, {0, 150, 1600, 1050}},
        {"portrait in landscape", 600, 800, 1920, 1080, {0, 231, 600, 569}},
        {"landscape in portrait", 800, 600, 1080, 1920, {231, 0, 569, 600}},
        {"portrait in portrait, taller", 300, 900, 600, 1200, {0, 150, 300, 750}},
        {"same shape", 960, 540, 1920, 1080, {0, 0, 960, 540}},
        {"small picture is enlarged", 20, 10, 100, 100, {5, 0, 15, 10}},
        {"one pixel high part at least", 1, 1000, 1000, 1, {0, 499, 1, 500}},
        {"odd cut rounds to the nearest", 101, 100, 100, 100, {0, 0, 100, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Placement p = PlacePicture(kFill, c.pw, c.ph, c.cw, c.ch);
        EXPECT_EQ(static_cast<int>(p.kind), static_cast<int>(Kind::kCrop));
        EXPECT_EQ(p.destination, (Rect{0, 0, c.cw, c.ch}));
        EXPECT_EQ(p.source, c.source);
    }
    EXPECT_EQ(static_cast<int>(PlacePicture(kFill, 0, 10, 100, 100).kind), static_cast<int>(Kind::kNothing));
    EXPECT_EQ(static_cast<int>(PlacePicture(kFill, 10, 10, 100, 0).kind), static_cast<int>(Kind::kNothing));
}

// Every part lies in the picture, is centred to the pixel and keeps the cell's shape to within
// the rounding of one side.
TEST(CellGeometry, FillPartsStayInsideThePictureAndCentred)
{
    for (int pw : {1, 2, 3, 599, 600, 601, 5000}) {
        for (int ph : {1, 7, 800, 1080, 1081, 4000}) {
            for (const auto& [cw, ch] : {std::pair{1366, 768}, std::pair{768, 1366}, std::pair{5, 5}}) {
                const Rect s = PlacePicture(kFill, pw, ph, cw, ch).source;
                SCOPED_TRACE(testing::Message() << pw << "x" << ph << " in " << cw << "x" << ch << " -> " << s);
                EXPECT_GE(s.left, 0);
                EXPECT_GE(s.top, 0);
                EXPECT_LE(s.right, pw);
                EXPECT_LE(s.bottom, ph);
                EXPECT_FALSE(s.Empty());
                EXPECT_LE(std::abs(s.left - (pw - s.right)), 1) << "cut evenly left and right";
                EXPECT_LE(std::abs(s.top - (ph - s.bottom)), 1) << "cut evenly above and below";
                EXPECT_TRUE(s.Width() == pw || s.Height() == ph) << "one whole side of the picture";
                // w / h against cw / ch: within half a pixel of the cut side.
                const double shape = static_cast<double>(cw) / ch;
                if (s.Height() == ph && s.Width() > 1)
                    EXPECT_LE(std::abs(s.Width() - s.Height() * shape), 0.5 + 1e-9);
                else if (s.Width() == pw && s.Height() > 1)
                    EXPECT_LE(std::abs(s.Height() - s.Width() / shape), 0.5 + 1e-9);
            }
        }
    }
}

TEST(CellGeometry, AdjustedPicturesStayInsideTheirCell)
{
    // The sizes mix single pixels, extreme ratios and values just beside round ones, where cutting
    // to whole pixels shows most.
    for (int pw : {1, 3, 400, 1919, 1920, 1921, 5000}) {
        for (int ph : {1, 7, 800, 1080, 1081, 4000}) {
            const Placement p = PlacePicture(kAdjust, pw, ph, 1366, 768);
            SCOPED_TRACE(testing::Message() << pw << "x" << ph << " -> " << p.destination);
            EXPECT_GE(p.destination.left, 0);
            EXPECT_GE(p.destination.top, 0);
            EXPECT_LE(p.destination.right, 1366);
            EXPECT_LE(p.destination.bottom, 768);
            // Compares the two ratios by multiplying crosswise, so no rounding decides the case:
            // for 400x800, 768 x 400 is less than 1366 x 800, so the picture is narrow. The lower
            // bound on its height widens with the ratio: 400x800 must reach 765 rows, while for
            // 1x4000 the bound is negative and leaves the height free.
            if (static_cast<int64_t>(768) * pw >= static_cast<int64_t>(1366) * ph)
                EXPECT_EQ(p.destination.Width(), 1366) << "a wide picture fills the width";
            else
                EXPECT_GE(p.destination.Height(), 768 - ph / pw - 1) << "a narrow one the height, but for truncation";
        }
    }
}

} // namespace
