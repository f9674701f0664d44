// "Fill"'s drawing: a part of a picture, cut where the picture shows it (its EXIF orientation
// applied), decoded at the smallest scale at which the part still covers its target, averaged by
// the one resampler. The pictures come from a decoder of this file that offers the scales a JPEG
// decoder offers and notes what it was asked.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "wallpaper/CellGeometry.h"
#include "wallpaper/picture/CellComposition.h"
#include "wallpaper/picture/DecoderCalls.h"
#include "wallpaper/picture/Orientation.h"
#include "wallpaper/picture/RenderArea.h"
#include "wallpaper/picture/Resampler.h"

using namespace picture;

namespace {

// A stored picture of any size whose pixel (x, y) at full size is `paint(x, y)`; at 1/2, 1/4 and
// 1/8 (sizes rounded up, as libjpeg does) it gives the pixel at the top-left of each block.
class ScaledDecoder : public Decoder {
public:
    ScaledDecoder(Size stored, int orientation, std::function<uint32_t(uint32_t, uint32_t)> paint)
        : m_stored(stored), m_orientation(orientation), m_paint(std::move(paint))
    {
    }
    Size StoredSize() const override { return m_stored; }
    int Orientation() const override { return m_orientation; }
    bool Decode(Size atLeast, RowSink& sink) override
    {
        asked = atLeast;
        uint32_t scale = 8;
        while (scale > 1 && (Scaled(m_stored.width, scale) < atLeast.width || Scaled(m_stored.height, scale) < atLeast.height))
            scale /= 2;
        decoded = Size{Scaled(m_stored.width, scale), Scaled(m_stored.height, scale)};
        sink.Begin(decoded);
        std::vector<uint32_t> row(decoded.width);
        for (uint32_t y = 0; y < decoded.height; ++y) {
            for (uint32_t x = 0; x < decoded.width; ++x)
                row[x] = m_paint(x * scale, y * scale);
            sink.Row(y, row.data());
        }
        return true;
    }

    Size asked;
    Size decoded;

private:
    static uint32_t Scaled(uint32_t length, uint32_t scale) { return (length + scale - 1) / scale; }
    Size m_stored;
    int m_orientation;
    std::function<uint32_t(uint32_t, uint32_t)> m_paint;
};

// Every pixel a colour of its own.
uint32_t Unique(uint32_t x, uint32_t y) { return 0xFF000000u | (y << 12) | x; }

// The part of a picture in memory, as the crop of what it shows.
Pixels Cut(const Pixels& p, Area a)
{
    Pixels out;
    out.size = Size{a.width, a.height};
    for (uint32_t y = 0; y < a.height; ++y)
        for (uint32_t x = 0; x < a.width; ++x)
            out.data.push_back(p.Row(a.top + y)[a.left + x]);
    return out;
}

// At its own size the part is exactly the crop of the picture as it shows, whichever way the
// picture is stored: the cut is made after the orientation.
TEST(RenderArea, APartIsCutFromThePictureAsItShowsInEveryOrientation)
{
    const Size stored{7, 5};
    for (int o = 1; o <= 8; ++o) {
        SCOPED_TRACE(testing::Message() << "orientation " << o);
        Pixels whole;
        whole.size = stored;
        for (uint32_t y = 0; y < stored.height; ++y)
            for (uint32_t x = 0; x < stored.width; ++x)
                whole.data.push_back(Unique(x, y));
        const Pixels shown = Orient(whole, o);
        for (const Area a : {Area{1, 2, 3, 2}, Area{0, 0, 1, 1}, Area{0, 0, shown.size.width, shown.size.height},
                             Area{shown.size.width - 2, shown.size.height - 3, 2, 3}}) {
            SCOPED_TRACE(testing::Message() << "part " << a.left << "," << a.top << " " << a.width << "x" << a.height);
            ScaledDecoder decoder(stored, o, Unique);
            Pixels out;
            ASSERT_TRUE(RenderArea(decoder, a, Size{a.width, a.height}, out));
            EXPECT_EQ(decoder.decoded, stored) << "a part at its own size needs the full size";
            EXPECT_EQ(out.size, (Size{a.width, a.height}));
            EXPECT_EQ(out.data, Cut(shown, a).data);
        }
    }
}

// The scale: the smallest at which the part, not the whole picture, still covers the target.
TEST(RenderArea, DecodesAtTheSmallestScaleThatStillCoversThePart)
{
    struct Case {
        const char* name;
        Size stored;
        int orientation;
        Area part;
        Size target;
        Size decoded;
    };
    const Case cases[] = {
        // The whole picture at 1/4 would cover the target (200 x 150 against 150 x 150), and so
        // does the part: 150 x 150 of it.
        {"a quarter", {800, 600}, 1, {100, 0, 600, 600}, {150, 150}, {200, 150}},
        // The whole at 1/8 (100 x 75) covers 75 x 75, but its middle part only 37 x 75: 1/4.
        {"the part needs more than the whole", {800, 600}, 1, {250, 0, 300, 600}, {75, 75}, {200, 150}},
        {"full size", {800, 600}, 1, {0, 0, 400, 300}, {401, 300}, {800, 600}},
        // Turned a quarter: the part's 600 shown columns are 600 stored rows.
        {"turned", {600, 800}, 6, {100, 0, 600, 600}, {150, 150}, {150, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScaledDecoder decoder(c.stored, c.orientation, Unique);
        Pixels out;
        ASSERT_TRUE(RenderArea(decoder, c.part, c.target, out));
        EXPECT_EQ(decoder.decoded, c.decoded) << "asked " << decoder.asked.width << "x" << decoder.asked.height;
        EXPECT_EQ(out.size, c.target);
    }
}

// A wide picture of three bands in a square cell: only the middle band shows, every pixel of it,
// and as many decodes were counted as were made.
TEST(RenderArea, FillOfABandedPictureShowsItsMiddleBandAlone)
{
    constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;
    const auto bands = [](uint32_t x, uint32_t) { return x < 1200 ? kRed : x < 2400 ? kGreen : kBlue; };
    for (const auto& [stored, turned] : {std::pair{Size{3600, 1200}, 1}, std::pair{Size{1200, 3600}, 8}}) {
        const int orientation = turned;
        ScaledDecoder decoder(stored, orientation, [&](uint32_t x, uint32_t y) {
            // Orientation 8 shows the stored pixel (x, y) at (y, 1199 - x).
            return orientation == 1 ? bands(x, y) : bands(y, 1199 - x);
        });
        const Size shown = ShownSize(decoder);
        ASSERT_EQ(shown, (Size{3600, 1200}));
        const wallpaper::Placement fill = wallpaper::PlacePicture(wallpaper::kFill, 3600, 1200, 300, 300);
        const Area part{static_cast<uint32_t>(fill.source.left), static_cast<uint32_t>(fill.source.top),
                        static_cast<uint32_t>(fill.source.Width()), static_cast<uint32_t>(fill.source.Height())};
        const uint32_t before = DecodesSoFar();
        Pixels out;
        ASSERT_TRUE(RenderArea(decoder, part, PlacedSize(fill, shown), out));
        EXPECT_EQ(DecodesSoFar(), before + 1);
        ASSERT_EQ(out.size, (Size{300, 300}));
        int other = 0;
        for (uint32_t v : out.data)
            other += v != kGreen;
        EXPECT_EQ(other, 0) << "pixels of another band, orientation " << orientation;
    }
}

TEST(RenderArea, APartOutsideThePictureOrEmptyIsRefused)
{
    ScaledDecoder decoder(Size{10, 10}, 1, Unique);
    Pixels out;
    const uint32_t before = DecodesSoFar();
    EXPECT_FALSE(RenderArea(decoder, Area{5, 5, 6, 1}, Size{1, 1}, out));
    EXPECT_FALSE(RenderArea(decoder, Area{10, 0, 1, 1}, Size{1, 1}, out));
    EXPECT_FALSE(RenderArea(decoder, Area{0, 0, 0, 1}, Size{1, 1}, out));
    EXPECT_FALSE(RenderArea(decoder, Area{0, 0, 1, 1}, Size{0, 1}, out));
    EXPECT_EQ(DecodesSoFar(), before) << "nothing was decoded";
}

} // namespace
