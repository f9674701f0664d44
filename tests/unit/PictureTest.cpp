// The portable decoders, the EXIF orientation, the BMP header check and the averaging resampler,
// against the pictures ImageMagick makes at build time (see tests/pictures/make_fixtures.py).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "wallpaper/picture/BmpCheck.h"
#include "wallpaper/picture/CellComposition.h"
#include "wallpaper/picture/Exif.h"
#include "wallpaper/picture/Orientation.h"
#include "wallpaper/picture/Picture.h"
#include "wallpaper/picture/RenderArea.h"
#include "wallpaper/picture/Resampler.h"

using namespace picture;

namespace {

// Runs the decoders and pixel rules on fixture files read whole from QUILLON_PICTURES_DIR and on
// small buffers built in place. Decoder tests mostly go through RenderFixture, which reads, opens
// and renders one picture, and then sample the result with Near or ExpectQuadrants. Of only wraps
// a vector's pointer and length, so the vector must outlive any decoder opened on it. Pixels are
// 32-bit words with alpha in the top byte, then red, green and blue, and a zero word is a
// transparent pixel.
std::vector<uint8_t> ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(QUILLON_PICTURES_DIR) + "/" + name, std::ios::binary);
    // A file that cannot be opened reads as an empty vector, so a missing fixture shows up later,
    // as a decoder that does not open.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

Bytes Of(const std::vector<uint8_t>& data) { return Bytes{data.data(), data.size()}; }

constexpr uint32_t kRed = 0xFFFF0000, kLime = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// Each channel within tolerance (lossy formats).
::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 24)
{
    // Shift 24 takes in alpha too, so a wrong opacity fails like a wrong colour.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        // A difference equal to the tolerance still passes, and tolerance 0 asks for an exact
        // match.
        if (std::abs(a - e) > tolerance)
        {
            char text[64];
            std::snprintf(text, sizeof(text), "0x%08X is not near 0x%08X", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

// An empty `shown` means the picture's own size after its orientation is applied. On failure the
// result can be empty, so callers check the size before they index rows.
Pixels RenderFixture(const std::string& name, Size shown, Size* stored = nullptr)
{
    static std::vector<std::vector<uint8_t>> kept; // the decoder borrows the bytes
    // When the outer vector grows it moves the inner ones, and a moved vector keeps its heap
    // buffer, so views taken earlier stay valid.
    kept.push_back(ReadFixture(name));
    auto decoder = OpenPortable(Of(kept.back()));
    Pixels pixels;
    if (!decoder) {
        // The ASSERT macros return void and cannot be used in a function that returns Pixels,
        // hence the recorded failure and the early return.
        ADD_FAILURE() << name << " did not open";
        return pixels;
    }
    // Taken before rendering, so the caller gets the stored size even when Render fails.
    if (stored)
        *stored = decoder->StoredSize();
    if (shown.Empty())
        shown = ShownSize(*decoder);
    EXPECT_TRUE(Render(*decoder, shown, pixels)) << name;
    return pixels;
}

// The quadrants picture as it shows: red, lime / blue, white, sampled at each quadrant's middle.
void ExpectQuadrants(const Pixels& p, const std::string& name)
{
    // Ends only this helper and not the calling test. It keeps the row reads below off an empty
    // buffer.
    ASSERT_FALSE(p.size.Empty()) << name;
    const uint32_t w = p.size.width;
    const uint32_t h = p.size.height;
    // At 64x48 the four samples are (16,12), (48,12), (16,36) and (48,36), well away from the
    // quadrant borders, where scaling and lossy coding mix colours.
    EXPECT_TRUE(Near(p.Row(h / 4)[w / 4], kRed)) << name;
    EXPECT_TRUE(Near(p.Row(h / 4)[3 * w / 4], kLime)) << name;
    EXPECT_TRUE(Near(p.Row(3 * h / 4)[w / 4], kBlue)) << name;
    EXPECT_TRUE(Near(p.Row(3 * h / 4)[3 * w / 4], kWhite)) << name;
}

TEST(PictureDecoders, EveryFormatShowsItsQuadrantsAtFullAndReducedSize)
{
    for (const char* name :
         {"quadrants.jpg", "progressive.jpg", "cmyk.jpg", "quadrants.png", "interlaced.png", "quadrants.webp",
          // TIFF: JPEG in one piece, in strips and in tiles; each codec; 16 bits; planes; tiles;
          // CIELab at 8 and 16 bits; a palette; two pages, of which the first shows.
          "jpeg.tif", "jpeg-strips.tif", "jpeg-tiles.tif", "lzw.tif", "deflate.tif", "packbits.tif",
          "uncompressed.tif", "rgb16.tif", "planar.tif", "tiled.tif", "cielab.tif", "cielab16.tif", "palette.tif",
          "multipage.tif",
          // GIF: plain, interlaced, and an animation's first frame.
          "quadrants.gif", "interlaced.gif", "animated.gif"}) {
        Size stored;
        ExpectQuadrants(RenderFixture(name, {}, &stored), name);
        EXPECT_EQ(stored, (Size{64, 48})) << name;
        ExpectQuadrants(RenderFixture(name, {16, 12}), std::string(name) + " at 16x12");
        ExpectQuadrants(RenderFixture(name, {200, 90}), std::string(name) + " at 200x90");
    }
}

TEST(PictureDecoders, GreyJpegComesOutGrey)
{
    const Pixels p = RenderFixture("gray.jpg", {});
    ASSERT_FALSE(p.size.Empty());
    const uint32_t red = p.Row(12)[16];
    // The colour channels are compared with each other and not with a fixed level, so the test
    // holds for whatever grey the conversion yields.
    EXPECT_EQ(red >> 24, 0xFFu);
    EXPECT_EQ(red & 0xFF, (red >> 8) & 0xFF);
    EXPECT_EQ(red & 0xFF, (red >> 16) & 0xFF);
}

TEST(PictureDecoders, ExifAndTiffOrientationsOneToEightShowTheSamePicture)
{
    for (int o = 1; o <= 16; ++o) {
        const std::string name = "orientation" + std::to_string((o - 1) % 8 + 1) + (o <= 8 ? ".jpg" : ".tif");
        const auto data = ReadFixture(name);
        auto decoder = OpenPortable(Of(data));
        ASSERT_TRUE(decoder) << name;
        EXPECT_EQ(decoder->Orientation(), (o - 1) % 8 + 1) << name;
        EXPECT_EQ(ShownSize(*decoder), (Size{64, 48})) << name;
        EXPECT_EQ(decoder->StoredSize(), SwapsAxes((o - 1) % 8 + 1) ? (Size{48, 64}) : (Size{64, 48})) << name;
        Pixels p;
        ASSERT_TRUE(Render(*decoder, Size{32, 24}, p)) << name;
        ExpectQuadrants(p, name);
    }
}

// "Fill" cuts its part where the picture shows it: in every orientation a part inside the red
// quadrant is red and one inside the white quadrant white, whichever way the JPEG stores them.
TEST(PictureDecoders, APartOfAnOrientedJpegIsCutAsThePictureShows)
{
    struct Part {
        Area area;
        uint32_t colour;
    };
    const Part parts[] = {{{4, 4, 24, 16}, kRed}, {{36, 28, 24, 16}, kWhite}, {{36, 4, 24, 16}, kLime}};
    for (int o = 1; o <= 8; ++o) {
        const std::string name = "orientation" + std::to_string(o) + ".jpg";
        const auto data = ReadFixture(name);
        for (const Part& part : parts) {
            auto decoder = OpenPortable(Of(data));
            ASSERT_TRUE(decoder) << name;
            Pixels p;
            ASSERT_TRUE(RenderArea(*decoder, part.area, Size{12, 8}, p)) << name;
            ASSERT_EQ(p.size, (Size{12, 8})) << name;
            int off = 0;
            for (uint32_t v : p.data)
                off += Near(v, part.colour, 32) ? 0 : 1;
            EXPECT_EQ(off, 0) << name << ", the part at " << part.area.left << "," << part.area.top;
        }
    }
}

TEST(PictureDecoders, AlphaIsPremultipliedAndOverTheDesktopColour)
{
    for (const char* name :
         {"alpha.png", "alpha16.png", "alpha.webp", "alpha.tif", "associated-alpha.tif", "alpha16.tif"}) {
        Pixels p = RenderFixture(name, {});
        ASSERT_EQ(p.size, (Size{64, 64})) << name;
        EXPECT_TRUE(Near(p.Row(48)[16], kRed, 2)) << name;
        EXPECT_EQ(p.Row(48)[48], 0u) << name; // fully transparent
        EXPECT_TRUE(Near(p.Row(16)[48], 0x7F00007F, 2)) << name; // half blue, premultiplied
        CompositeOver(p, 0x00008000); // COLORREF green
        EXPECT_TRUE(Near(p.Row(48)[48], 0xFF008000, 0)) << name;
        EXPECT_TRUE(Near(p.Row(16)[48], 0xFF00407F, 2)) << name;
        EXPECT_TRUE(Near(p.Row(48)[16], kRed, 2)) << name;
    }
}

TEST(PictureDecoders, PaletteTransparencyBecomesAlpha)
{
    const Pixels p = RenderFixture("trns.png", {});
    ASSERT_EQ(p.size, (Size{64, 64}));
    EXPECT_TRUE(Near(p.Row(10)[10], kRed, 0));
    // The whole word must be zero, colour included, since premultiplying by alpha 0 leaves no
    // colour.
    EXPECT_EQ(p.Row(10)[50], 0u);
}

TEST(PictureDecoders, TruncatedFilesShowTheirTopPart)
{
    for (const char* name : {"truncated.jpg", "truncated.png", "truncated.gif", "truncated.tif"}) {
        const Pixels p = RenderFixture(name, {});
        ASSERT_EQ(p.size, (Size{64, 256})) << name;
        EXPECT_TRUE(Near(p.Row(8)[32], kRed)) << name;
        EXPECT_TRUE(Near(p.Row(120)[32], kRed)) << name;
        EXPECT_EQ(p.Row(250)[32], 0u) << name; // not decoded: transparent, the desktop shows
    }
}

TEST(PictureDecoders, GarbageOpensNothing)
{
    // Apart from the empty case, each one stops just after the opening bytes of a JPEG, PNG or
    // WebP file, so recognising the signature must not be enough to open it.
    const std::vector<std::vector<uint8_t>> cases = {
        {}, {0xFF, 0xD8}, {0xFF, 0xD8, 0xFF, 0xE0, 0, 2}, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A},
        {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', ' '}};
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_FALSE(OpenPortable(Of(cases[i]))) << "case " << i;
}

TEST(Exif, OrientationTagInEitherByteOrder)
{
    // The value takes two bytes, at 18 and 19, so 20 bytes are the least that can name an
    // orientation. The loop over cut lengths therefore ends at 19.
    const uint8_t little[] = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
    const uint8_t big[] = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ExifOrientation(little, sizeof(little)), 6);
    EXPECT_EQ(ExifOrientation(big, sizeof(big)), 8);
    // Cut anywhere, the block names no orientation.
    for (size_t n = 0; n < sizeof(little) - 6; ++n)
        EXPECT_EQ(ExifOrientation(little, n), 1) << n;
    uint8_t outOfRange[sizeof(little)];
    std::copy(std::begin(little), std::end(little), outOfRange);
    // Byte 18 is the low byte of the value, 6 until now. 9 is the first number past the valid 1 to
    // 8, and the reader must fall back to 1.
    outOfRange[18] = 9;
    EXPECT_EQ(ExifOrientation(outOfRange, sizeof(outOfRange)), 1);
}

TEST(BmpCheck, OffsetPastTheEndIsDamaged)
{
    // The temporary vector lives until the end of the full expression, which covers the whole
    // call. A view stored in a variable would dangle.
    EXPECT_EQ(CheckBmp(Of(ReadFixture("quadrants.bmp"))), BmpVerdict::kSound);
    EXPECT_EQ(CheckBmp(Of(ReadFixture("rle.bmp"))), BmpVerdict::kSound);
    EXPECT_EQ(CheckBmp(Of(ReadFixture("offset-past-end.bmp"))), BmpVerdict::kDamaged);
    EXPECT_EQ(CheckBmp(Of(ReadFixture("quadrants.png"))), BmpVerdict::kNotBmp);
    auto cut = ReadFixture("quadrants.bmp");
    cut.resize(cut.size() - 100); // pixel rows missing
    EXPECT_EQ(CheckBmp(Of(cut)), BmpVerdict::kDamaged);
    // Shorter than the headers but with the signature still there, so the verdict is damaged and
    // not kNotBmp.
    cut.resize(20);
    EXPECT_EQ(CheckBmp(Of(cut)), BmpVerdict::kDamaged);
}

// A sound BMP's size comes from its headers, which is all a queuing needs for a placement.
TEST(BmpCheck, SoundHeadersGiveTheSize)
{
    auto topDown = ReadFixture("quadrants.bmp");
    const int32_t rows = -48;
    std::memcpy(topDown.data() + 22, &rows, sizeof(rows)); // biHeight of the info header
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        BmpVerdict verdict;
        Size size; // {7, 7}: left as it was
    };
    const Case cases[] = {
        {"24-bit", ReadFixture("quadrants.bmp"), BmpVerdict::kSound, {64, 48}},
        {"run-length 8-bit", ReadFixture("rle.bmp"), BmpVerdict::kSound, {64, 48}},
        {"header-less DIB", ReadFixture("headerless.dib"), BmpVerdict::kSound, {64, 48}},
        {"rows stored from the top", topDown, BmpVerdict::kSound, {64, 48}},
        {"offset past the end", ReadFixture("offset-past-end.bmp"), BmpVerdict::kDamaged, {7, 7}},
        {"no BMP", ReadFixture("quadrants.png"), BmpVerdict::kNotBmp, {7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Size size{7, 7};
        EXPECT_EQ(CheckBmp(Of(c.bytes), &size), c.verdict);
        EXPECT_EQ(size.width, c.size.width);
        EXPECT_EQ(size.height, c.size.height);
    }
}

TEST(BmpCheck, HeaderlessDibGetsItsFileHeaderBack)
{
    const auto dib = ReadFixture("headerless.dib");
    const auto bmp = ReadFixture("quadrants.bmp");
    // Compared byte for byte, so the two fixtures must hold the same picture and differ only by
    // the file header.
    EXPECT_EQ(DibAsBmp(Of(dib)), bmp);
    // A file that already has its header gets an empty result, which tells the caller there is
    // nothing to add.
    EXPECT_TRUE(DibAsBmp(Of(bmp)).empty());
}

Pixels Checkerboard(uint32_t size)
{
    Pixels p;
    p.size = {size, size};
    // Widened before multiplying, so the product is not computed in 32 bits.
    p.data.resize(size_t{size} * size);
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
            p.Row(y)[x] = ((x + y) & 1) ? 0xFFFFFFFF : 0xFF000000;
    return p;
}

TEST(BoxResampler, FineCheckerboardDownscaledTenTimesIsUniformGrey)
{
    for (uint32_t target : {64u, 63u, 47u}) {
        // Each target pixel covers a 10x10 block of 50 white and 50 black pixels, a mean of 127.5.
        // A resampler that picked single pixels would give pure black or white.
        const Pixels out = Resample(Checkerboard(target * 10), Size{target, target});
        ASSERT_EQ(out.size, (Size{target, target}));
        for (uint32_t p : out.data)
            ASSERT_TRUE(Near(p, 0xFF808080, 3)) << "at " << target;
    }
    // Not a multiple: 1000 to 97 still averages.
    const Pixels odd = Resample(Checkerboard(1000), Size{97, 89});
    // Here a target pixel covers about 10.3 columns and 11.2 rows, so black and white no longer
    // balance exactly and the tolerance is wider.
    for (uint32_t p : odd.data)
        ASSERT_TRUE(Near(p, 0xFF808080, 8));
}

TEST(BoxResampler, KeepsSolidAreasAndCopiesOnUpscale)
{
    Pixels two;
    two.size = {2, 1};
    two.data = {kRed, kBlue};
    // Each source pixel spreads over four columns, and the single row repeats three times. The
    // edge between columns 3 and 4 must stay sharp, with no blended pixel.
    const Pixels wide = Resample(two, Size{8, 3});
    for (uint32_t y = 0; y < 3; ++y) {
        for (uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(wide.Row(y)[x], kRed) << x;
        for (uint32_t x = 4; x < 8; ++x)
            EXPECT_EQ(wide.Row(y)[x], kBlue) << x;
    }
    const Pixels same = Resample(two, Size{2, 1});
    EXPECT_EQ(same.data, two.data);
}

TEST(Orientation, TurnsMatchTheirNames)
{
    Pixels p;
    p.size = {3, 2};
    p.data = {1, 2, 3, 4, 5, 6}; // rows 1 2 3 / 4 5 6
    // Entry 0 is a filler so that the orientation number indexes the table directly. Orientation
    // 6, for example, is a quarter turn clockwise: the rows become 4 1 / 5 2 / 6 3.
    const std::vector<std::vector<uint32_t>> expected = {
        {}, {1, 2, 3, 4, 5, 6}, {3, 2, 1, 6, 5, 4}, {6, 5, 4, 3, 2, 1}, {4, 5, 6, 1, 2, 3},
        {1, 4, 2, 5, 3, 6}, {4, 1, 5, 2, 6, 3}, {6, 3, 5, 2, 4, 1}, {3, 6, 2, 5, 1, 4}};
    for (int o = 1; o <= 8; ++o) {
        const Pixels shown = Orient(p, o);
        // The data alone cannot tell 3x2 from 2x3, so the size is checked as well.
        EXPECT_EQ(shown.size, OrientedSize(p.size, o)) << o;
        EXPECT_EQ(shown.data, expected[o]) << "orientation " << o;
    }
}

} // namespace

namespace {

TEST(ComposeCell, CopiesClipAndTilesRepeatFromTheCorner)
{
    Pixels two;
    two.size = {2, 2};
    two.data = {1, 2, 3, 4};
    wallpaper::Placement copy{wallpaper::Placement::Kind::kCopy, {-1, 1, 1, 3}, {}};
    EXPECT_EQ(ComposeCell(3, 3, 9, two, copy).data, (std::vector<uint32_t>{9, 9, 9, 2, 9, 9, 4, 9, 9}));
    wallpaper::Placement tiles{wallpaper::Placement::Kind::kTiles, {0, 0, 3, 3}, {}};
    EXPECT_EQ(ComposeCell(3, 3, 9, two, tiles).data, (std::vector<uint32_t>{1, 2, 1, 3, 4, 3, 1, 2, 1}));
    wallpaper::Placement nothing;
    EXPECT_EQ(ComposeCell(2, 1, 9, two, nothing).data, (std::vector<uint32_t>{9, 9}));
    EXPECT_EQ(PlacedSize(tiles, Size{5, 7}), (Size{5, 7}));
    wallpaper::Placement stretch{wallpaper::Placement::Kind::kStretch, {10, 20, 110, 70}, {}};
    EXPECT_EQ(PlacedSize(stretch, Size{5, 7}), (Size{100, 50}));
    // A part is made at the cell's size and laid over the whole cell.
    wallpaper::Placement crop{wallpaper::Placement::Kind::kCrop, {0, 0, 2, 2}, {1, 0, 4, 7}};
    EXPECT_EQ(PlacedSize(crop, Size{5, 7}), (Size{2, 2}));
    EXPECT_EQ(ComposeCell(2, 2, 9, two, crop).data, two.data);
    EXPECT_EQ(OpaquePixel(0x00332211), 0xFF112233u);
}

} // namespace

namespace {

// Colour-table BMPs are decoded here, every pixel exactly: both run-length codings, and runs
// going on past the last row, which are dropped.
TEST(PaletteBmp, RunLengthPicturesShowTheirQuadrantsExactly)
{
    for (const char* name : {"rle.bmp", "rle4.bmp", "rle-overrun.bmp"}) {
        SCOPED_TRACE(name);
        const auto data = ReadFixture(name);
        const auto decoder = OpenPaletteBmp(Of(data));
        ASSERT_TRUE(decoder);
        Pixels p;
        ASSERT_TRUE(Render(*decoder, decoder->StoredSize(), p));
        ASSERT_EQ(p.size, (Size{64, 48}));
        for (uint32_t y = 0; y < 48; ++y)
            for (uint32_t x = 0; x < 64; ++x)
                ASSERT_EQ(p.Row(y)[x], y < 24 ? (x < 32 ? kRed : kLime) : (x < 32 ? kBlue : kWhite))
                    << "at " << x << ", " << y;
    }
}

TEST(PaletteBmp, IndexesBeyondTheColourTableAreBlack)
{
    const auto data = ReadFixture("bad-palette-index.bmp");
    const auto decoder = OpenPaletteBmp(Of(data));
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->BitsPerPixel(), 8u);
    Pixels p;
    ASSERT_TRUE(Render(*decoder, decoder->StoredSize(), p));
    constexpr uint32_t kBlack = 0xFF000000;
    EXPECT_EQ(p.Row(10)[10], kRed);
    EXPECT_EQ(p.Row(10)[50], kLime);
    EXPECT_EQ(p.Row(40)[10], kBlack);
    EXPECT_EQ(p.Row(40)[50], kBlack);
}

// A run-length file cut short shows the rows it holds (the bottom ones: rows are stored from the
// bottom) and leaves the others transparent, for the desktop colour.
TEST(PaletteBmp, CutRunsShowTheRowsTheyReachAndNothingElse)
{
    for (const char* name : {"rle.bmp", "rle4.bmp"}) {
        SCOPED_TRACE(name);
        auto data = ReadFixture(name);
        const uint32_t offset = data[10] | data[11] << 8 | data[12] << 16 | uint32_t{data[13]} << 24;
        data.resize(offset + (data.size() - offset) / 2);
        const auto decoder = OpenPaletteBmp(Of(data));
        ASSERT_TRUE(decoder);
        Pixels p;
        ASSERT_TRUE(Render(*decoder, decoder->StoredSize(), p));
        EXPECT_EQ(p.Row(2)[10], 0u) << "a row past the data holds something";
        EXPECT_EQ(p.Row(2)[50], 0u);
        EXPECT_EQ(p.Row(45)[10], kBlue);
        EXPECT_EQ(p.Row(45)[50], kWhite);
    }
}

// Runs that jump or reach past the picture's edges, and codes cut in the middle, draw nothing
// outside the picture and nothing but palette colours.
TEST(PaletteBmp, RunsPastTheEdgesAreDropped)
{
    auto data = ReadFixture("rle.bmp");
    const uint32_t offset = data[10] | data[11] << 8 | data[12] << 16 | uint32_t{data[13]} << 24;
    data.resize(offset);
    const uint8_t runs[] = {255, 0,       // a run longer than the row
                            0,   2, 250, 3, // a move far to the right
                            5,   0,       // dropped: outside
                            0,   0,       // next row
                            0,   200, 0}; // a literal group cut after its first pixel by the end of the file
    data.insert(data.end(), std::begin(runs), std::end(runs));
    const auto decoder = OpenPaletteBmp(Of(data));
    ASSERT_TRUE(decoder);
    Pixels p;
    ASSERT_TRUE(Render(*decoder, decoder->StoredSize(), p));
    const uint32_t first = p.Row(47)[0];
    EXPECT_EQ(first >> 24, 0xFFu);
    // The bottom row from the long run, and the literal's one pixel four rows up; nothing else.
    for (uint32_t y = 0; y < 48; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            ASSERT_EQ(p.Row(y)[x], y == 47 || (y == 43 && x == 0) ? first : 0u) << "at " << x << ", " << y;
}

TEST(PictureDecoders, BitsPerPixelAsStored)
{
    const std::pair<const char*, uint32_t> cases[] = {{"quadrants.jpg", 24}, {"gray.jpg", 8},   {"cmyk.jpg", 32},
                                                      {"alpha.png", 32},     {"alpha16.png", 64}, {"alpha.webp", 32},
                                                      {"jpeg-strips.tif", 24}, {"rgb16.tif", 48},
                                                      {"g4.tif", 1},         {"alpha.tif", 32},
                                                      {"stripes.tif", 24}};
    for (const auto& [name, bits] : cases) {
        const auto data = ReadFixture(name);
        const auto decoder = OpenPortable(Of(data));
        ASSERT_TRUE(decoder) << name;
        EXPECT_EQ(decoder->BitsPerPixel(), bits) << name;
    }
}

TEST(PictureDecoders, FaxTiffShowsItsBlackAndWhiteHalvesExactly)
{
    for (const char* name : {"g4.tif", "g3.tif"}) {
        const Pixels p = RenderFixture(name, {});
        ASSERT_EQ(p.size, (Size{64, 48})) << name;
        for (uint32_t y = 0; y < 48; y += 7) {
            EXPECT_EQ(p.Row(y)[5], 0xFF000000u) << name << " row " << y;
            EXPECT_EQ(p.Row(y)[60], 0xFFFFFFFFu) << name << " row " << y;
        }
    }
}

// A TIFF of one strip taller than a band is read a scanline at a time, so that a scanner's
// single-strip page never has its whole raster in memory; each layout read that way gives the
// same pixels as its twin in strips of 16 rows, which the RGBA interface reads (JPEG, whose
// twins are encoded apart, strip by strip, within a few levels).
TEST(PictureDecoders, SingleStripTiffsShowTheSamePixelsAsTheirStripedTwins)
{
    for (const char* kind : {"rgb", "rgba", "grey", "greyalpha", "palette", "bilevel", "jpeg"}) {
        const int tolerance = std::string(kind) == "jpeg" ? 6 : 0;
        const std::string single = std::string("tall-") + kind + "-single.tif";
        const std::string strips = std::string("tall-") + kind + "-strips.tif";
        const Pixels a = RenderFixture(single, {});
        const Pixels b = RenderFixture(strips, {});
        ASSERT_EQ(a.size, (Size{64, 256})) << single;
        ASSERT_EQ(b.size, (Size{64, 256})) << strips;
        size_t differing = 0;
        for (size_t i = 0; i < a.data.size(); ++i)
            differing += !Near(a.data[i], b.data[i], tolerance);
        EXPECT_EQ(differing, 0u) << single << " against " << strips << ", first pixel 0x" << std::hex << a.data[0]
                                 << " and 0x" << b.data[0];
    }
    const Pixels bilevel = RenderFixture("tall-bilevel-single.tif", {});
    ASSERT_EQ(bilevel.size, (Size{64, 256}));
    EXPECT_EQ(bilevel.Row(10)[10], 0xFF000000u);
    EXPECT_EQ(bilevel.Row(50)[50], 0xFFFFFFFFu);
    EXPECT_EQ(bilevel.Row(120)[50], 0xFF000000u);
}

TEST(PictureDecoders, GifFramesOnTheirLogicalScreen)
{
    constexpr uint32_t kClear = 0; // transparent: the desktop colour shows
    struct Case {
        const char* name;
        uint32_t topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        // A 32 x 24 red frame at (32, 24) of a 64 x 48 screen: drawn there, nothing elsewhere.
        {"offset.gif", kClear, kClear, kClear, kRed},
        // Neither the screen nor the frame has a colour table: index i is grey i.
        {"no-colour-table.gif", 0xFF000000u, 0xFF555555u, 0xFFAAAAAAu, 0xFFFFFFFFu},
        {"animated.gif", kRed, kLime, kBlue, kWhite},
    };
    for (const Case& c : cases) {
        const Pixels p = RenderFixture(c.name, {});
        ASSERT_EQ(p.size, (Size{64, 48})) << c.name;
        EXPECT_EQ(p.Row(12)[16], c.topLeft) << c.name;
        EXPECT_EQ(p.Row(12)[48], c.topRight) << c.name;
        EXPECT_EQ(p.Row(36)[16], c.bottomLeft) << c.name;
        EXPECT_EQ(p.Row(36)[48], c.bottomRight) << c.name;
    }
    const Pixels halves = RenderFixture("transparent.gif", {});
    ASSERT_EQ(halves.size, (Size{64, 64}));
    EXPECT_EQ(halves.Row(32)[10], kRed);
    EXPECT_EQ(halves.Row(32)[50], kClear);
}

// Every file of the test sets that giflib's and libtiff's sources publish (third_party/, with
// Debian's patches), and the damaged files made beside the fixtures: each is refused, or shows a
// picture; none may crash or overrun (this test runs under ASan and UBSan). Sound files of the
// sets must show.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    const std::string list = "ls -1 '" + folder + "' 2>/dev/null";
    if (FILE* pipe = popen(list.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof(line), pipe)) {
            std::string name(line);
            while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
                name.pop_back();
            names.push_back(folder + "/" + name);
        }
        pclose(pipe);
    }
    return names;
}

TEST(PictureDecoders, PublishedTestSetsAndDamagedFilesAreRefusedOrShown)
{
    const std::string thirdParty = std::string(QUILLON_SOURCE_DIR) + "/third_party";
    std::vector<std::string> files;
    for (const std::string& folder : {thirdParty + "/libtiff/test/images", thirdParty + "/giflib/pic",
                                     thirdParty + "/giflib/tests", std::string(QUILLON_PICTURES_DIR) + "/damaged"}) {
        const auto found = FilesIn(folder);
        EXPECT_FALSE(found.empty()) << folder << " holds nothing";
        files.insert(files.end(), found.begin(), found.end());
    }
    int opened = 0;
    std::vector<std::string> shown;
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> data(std::istreambuf_iterator<char>(in), {});
        auto decoder = OpenPortable(Of(data));
        if (!decoder)
            continue;
        ++opened;
        const Size size = ShownSize(*decoder);
        Pixels p;
        const bool small = uint64_t{size.width} * size.height <= (1u << 22);
        if (Render(*decoder, small ? size : Size{64, 64}, p))
            shown.push_back(file.substr(file.find_last_of('/') + 1));
    }
    EXPECT_GE(files.size(), 60u);
    EXPECT_GE(opened, 30);
    for (const char* sound :
         {"minisblack-1c-16b.tiff", "minisblack-1c-8b.tiff", "minisblack-2c-8b-alpha.tiff", "miniswhite-1c-1b.tiff",
          "palette-1c-1b.tiff", "palette-1c-4b.tiff", "palette-1c-8b.tiff", "rgb-3c-16b.tiff", "rgb-3c-8b.tiff",
          "logluv-3c-16b.tiff", "lzw-single-strip.tiff", "quad-lzw-compat.tiff", "quad-tile.jpg.tiff",
          "ojpeg_zackthecat_subsamp22_single_strip.tiff", "ojpeg_chewey_subsamp21_multi_strip.tiff", "testfax4.tiff",
          "deflate-last-strip-extra-data.tiff", "fire.gif", "gifgrid.gif", "porsche.gif", "solid2.gif",
          "treescap.gif", "treescap-interlaced.gif", "welcome2.gif", "x-trans.gif", "wedge.gif",
          // A frame far beyond its screen shows alone.
          "gif-frame-beyond-screen.gif"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), sound), shown.end()) << sound << " did not show";
}

} // namespace
