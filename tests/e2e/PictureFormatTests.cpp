// Every kind of picture a user keeps, as it shows in the written wallpaper: the generated
// fixtures (tests/pictures/make_fixtures.py) queued as they are, each stretched over the one
// 1920 x 1080 cell, checked by pixels at the middle of each part of the picture.
#include "WallpaperCase.h"

#include <cstdlib>

namespace e2e {
namespace {

std::wstring FixturePath(const wchar_t* name) {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder(exe);
    folder.resize(folder.find_last_of(L'\\'));
    return folder + L"\\..\\pictures\\" + name;
}

// A sample of the wallpaper: where, which colour (kDesktop, or a colour over the desktop colour
// with `alpha` out of 255), and how far each channel may be from it (lossy formats).
struct Sample {
    int x;
    int y;
    COLORREF colour;
    int alpha = 255;
    int tolerance = 24;
};

COLORREF Over(COLORREF colour, int alpha, COLORREF behind) {
    auto mix = [alpha](int mine, int theirs) { return (mine * alpha + theirs * (255 - alpha) + 127) / 255; };
    return RGB(mix(GetRValue(colour), GetRValue(behind)), mix(GetGValue(colour), GetGValue(behind)),
               mix(GetBValue(colour), GetBValue(behind)));
}

bool Near(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

constexpr COLORREF kPureRed = RGB(255, 0, 0);
constexpr COLORREF kLime = RGB(0, 255, 0);
constexpr COLORREF kPureBlue = RGB(0, 0, 255);

// The quadrants picture stretched over the screen: red, lime / blue, white.
const std::vector<Sample> kQuadrants = {
    {480, 270, kPureRed}, {1440, 270, kLime}, {480, 810, kPureBlue}, {1440, 810, kWhite}};
// The same, where a lossless format must give the exact colours, corners included.
const std::vector<Sample> kQuadrantsExactly = {
    {480, 270, kPureRed, 255, 0}, {1440, 270, kLime, 255, 0}, {480, 810, kPureBlue, 255, 0},
    {1440, 810, kWhite, 255, 0}, {2, 2, kPureRed, 255, 0}, {1917, 2, kLime, 255, 0},
    {2, 1077, kPureBlue, 255, 0}, {1917, 1077, kWhite, 255, 0}};
// Left half red; right half transparent, its top half-transparent blue.
const std::vector<Sample> kSoftHalves = {
    {480, 540, kPureRed, 255, 4}, {1440, 810, kDesktop, 255, 0}, {1440, 270, kPureBlue, 127, 4}};
const std::vector<Sample> kHardHalves = {{480, 540, kPureRed, 255, 0}, {1440, 540, kDesktop, 255, 0}};
// Left half black, right half white (CCITT).
const std::vector<Sample> kBlackAndWhite = {{480, 540, kBlack, 255, 0}, {1440, 540, kWhite, 255, 0}};
// Top half red; what the truncated file lost shows the desktop colour.
const std::vector<Sample> kTopPart = {
    {960, 100, kPureRed}, {960, 500, kPureRed}, {960, 1070, kDesktop, 255, 0}};

struct Format {
    const char* name;
    const wchar_t* file;
    std::vector<Sample> samples;
};
void PrintTo(const Format& f, std::ostream* out) { *out << f.name; }

const Format kFormats[] = {
    {"BaselineJpeg", L"quadrants.jpg", kQuadrants},
    {"ProgressiveJpeg", L"progressive.jpg", kQuadrants},
    {"CmykJpeg", L"cmyk.jpg", kQuadrants},
    {"ExifOrientation1", L"orientation1.jpg", kQuadrants},
    {"ExifOrientation2Mirrored", L"orientation2.jpg", kQuadrants},
    {"ExifOrientation3HalfTurn", L"orientation3.jpg", kQuadrants},
    {"ExifOrientation4Flipped", L"orientation4.jpg", kQuadrants},
    {"ExifOrientation5Transposed", L"orientation5.jpg", kQuadrants},
    {"ExifOrientation6QuarterTurn", L"orientation6.jpg", kQuadrants},
    {"ExifOrientation7Transversed", L"orientation7.jpg", kQuadrants},
    {"ExifOrientation8ThreeQuarterTurn", L"orientation8.jpg", kQuadrants},
    {"Png", L"quadrants.png", kQuadrants},
    {"InterlacedPng", L"interlaced.png", kQuadrants},
    {"AlphaPngOverTheDesktopColour", L"alpha.png", kSoftHalves},
    {"SixteenBitAlphaPng", L"alpha16.png", kSoftHalves},
    {"PaletteTransparencyPng", L"trns.png", kHardHalves},
    {"TransparentGif", L"transparent.gif", kHardHalves},
    {"Webp", L"quadrants.webp", kQuadrants},
    {"AlphaWebp", L"alpha.webp", kSoftHalves},
    {"TiffWithJpegCompression", L"jpeg.tif", kQuadrants},
    {"TiffWithJpegStrips", L"jpeg-strips.tif", kQuadrants},
    {"TiffWithJpegTiles", L"jpeg-tiles.tif", kQuadrants},
    {"LzwTiff", L"lzw.tif", kQuadrantsExactly},
    {"DeflateTiff", L"deflate.tif", kQuadrantsExactly},
    {"PackBitsTiff", L"packbits.tif", kQuadrantsExactly},
    {"SixteenBitTiff", L"rgb16.tif", kQuadrantsExactly},
    {"PlanarTiff", L"planar.tif", kQuadrantsExactly},
    {"TiledTiff", L"tiled.tif", kQuadrantsExactly},
    {"CieLabTiff", L"cielab.tif", kQuadrants},
    {"PaletteTiff", L"palette.tif", kQuadrantsExactly},
    {"CcittGroup4Tiff", L"g4.tif", kBlackAndWhite},
    {"AlphaTiffOverTheDesktopColour", L"alpha.tif", kSoftHalves},
    {"AssociatedAlphaTiff", L"associated-alpha.tif", kSoftHalves},
    // The second page, plain blue, never shows.
    {"MultiPageTiffShowsItsFirstPage", L"multipage.tif", kQuadrantsExactly},
    {"TiffOrientation2Mirrored", L"orientation2.tif", kQuadrantsExactly},
    {"TiffOrientation3HalfTurn", L"orientation3.tif", kQuadrantsExactly},
    {"TiffOrientation5Transposed", L"orientation5.tif", kQuadrantsExactly},
    {"TiffOrientation6QuarterTurn", L"orientation6.tif", kQuadrantsExactly},
    {"TiffOrientation8ThreeQuarterTurn", L"orientation8.tif", kQuadrantsExactly},
    {"TruncatedTiffShowsItsTopPart", L"truncated.tif", kTopPart},
    {"Gif", L"quadrants.gif", kQuadrantsExactly},
    {"InterlacedGif", L"interlaced.gif", kQuadrantsExactly},
    // The second frame, plain blue, never shows.
    {"AnimatedGifShowsItsFirstFrame", L"animated.gif", kQuadrantsExactly},
    // A red 32 x 24 frame at the bottom-right quadrant of its 64 x 48 screen.
    {"GifFrameAtItsOffsetOverTheDesktopColour", L"offset.gif",
     {{480, 270, kDesktop, 255, 0}, {1440, 270, kDesktop, 255, 0}, {480, 810, kDesktop, 255, 0},
      {1440, 810, kPureRed, 255, 0}}},
    // Neither a global nor a local colour table: indexes 0, 85, 170, 255 as greys.
    {"GifWithoutAColourTableInGreys", L"no-colour-table.gif",
     {{480, 270, kBlack, 255, 0}, {1440, 270, RGB(85, 85, 85), 255, 0}, {480, 810, RGB(170, 170, 170), 255, 0},
      {1440, 810, kWhite, 255, 0}}},
    {"TruncatedGifShowsItsTopPart", L"truncated.gif", kTopPart},
    {"Bmp", L"quadrants.bmp", kQuadrants},
    {"HeaderlessDib", L"headerless.dib", kQuadrants},
    {"RleBmp", L"rle.bmp", kQuadrants},
    {"TruncatedJpegShowsItsTopPart", L"truncated.jpg", kTopPart},
    {"TruncatedPngShowsItsTopPart", L"truncated.png", kTopPart},
    // The pixel offset points past the end of the file: not read at all, and no crash.
    {"BmpOffsetPastTheEndShowsNothing", L"offset-past-end.bmp", {{960, 540, kDesktop, 255, 0}}},
    // Runs past the last row are dropped: every row shows the picture, none anything else.
    {"RleBmpWithRunsPastItsEndShowsThePicture", L"rle-overrun.bmp", kQuadrantsExactly},
    // Indexes beyond the palette draw black, as if the palette were padded with zeros.
    {"BmpIndexesBeyondThePaletteDrawBlack", L"bad-palette-index.bmp",
     {{480, 270, kPureRed, 255, 0}, {1440, 270, kLime, 255, 0}, {480, 810, kBlack, 255, 0},
      {1440, 810, kBlack, 255, 0}}},
};

class Shows : public WallpaperCase, public testing::WithParamInterface<Format> {};

TEST_P(Shows, InTheWallpaper) {
    const Format& f = GetParam();
    ASSERT_TRUE(MonitorsAre(kFullHdScreen));
    const std::wstring path = FixturePath(f.file);
    ASSERT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << Utf8(path) << " missing";
    profile::Entries seed = Grid(1, 1);
    seed.emplace_back(L"NumImages", Dword(1));
    seed.emplace_back(L"0", Sz(path + L"," + std::to_wstring(style::kStretch)));
    ASSERT_TRUE(LaunchShown(seed));
    BmpFile file;
    ASSERT_TRUE(ReadWallpaper(file));
    ASSERT_TRUE(file.Readable());
    for (const Sample& s : f.samples) {
        const COLORREF expected = s.colour == kDesktop ? desktop : Over(s.colour, s.alpha, desktop);
        const COLORREF actual = file.Pixel(s.x, s.y);
        EXPECT_TRUE(Near(actual, expected, s.tolerance))
            << f.name << " at (" << s.x << ", " << s.y << "): " << ColourName(actual) << ", expected "
            << ColourName(expected);
    }
    EXPECT_TRUE(app.Running()) << "the program ended";
}

INSTANTIATE_TEST_SUITE_P(Table, Shows, testing::ValuesIn(kFormats), CaseName());

// A picture an older build listed as unreadable (the value 1) is not decoded: it stays queued and
// listed, now with its file's fingerprint, and the rotation passes over it to the next entry,
// which fills the cell; unlisted, the same picture shows (Table/Png). A mark an older build left
// is one strike only: that picture shows, and its decoding to the end clears the strike.
TEST_F(WallpaperCase, APictureAnOlderBuildListedIsLeftOut) {
    ASSERT_TRUE(MonitorsAre(kFullHdScreen));
    const std::wstring listed = FixturePath(L"quadrants.png");
    const std::wstring next = FixturePath(L"quadrants.bmp");
    profile::Entries seed = Grid(1, 1);
    seed.emplace_back(L"NumImages", Dword(2));
    // The entry after the last is the first, the listed one.
    seed.emplace_back(L"CurrentImage", Dword(1));
    seed.emplace_back(L"0", Sz(listed + L"," + std::to_wstring(style::kCenter)));
    seed.emplace_back(L"1", Sz(next + L"," + std::to_wstring(style::kStretch)));
    const wchar_t* list = L"Software\\Quillon_V1.0\\Quillon\\Unreadable Pictures";
    const wchar_t* olderMarks = L"Software\\Quillon_V1.0\\Quillon\\Pictures Being Read";
    const wchar_t* strikes = L"Software\\Quillon_V1.0\\Quillon\\Suspect Pictures";
    ASSERT_TRUE(hkcu::Write(list, listed, Dword(1)));
    ASSERT_TRUE(hkcu::Write(olderMarks, next, Dword(1)));
    ASSERT_TRUE(LaunchShown(seed));
    BmpFile file;
    ASSERT_TRUE(ReadWallpaper(file));
    ASSERT_TRUE(file.Readable());
    // Stretched over the whole screen: the second entry, not the centred first one.
    for (const Sample& s : kQuadrants) {
        const COLORREF actual = file.Pixel(s.x, s.y);
        EXPECT_TRUE(Near(actual, s.colour, 0))
            << "at (" << s.x << ", " << s.y << "): " << ColourName(actual) << ", expected " << ColourName(s.colour);
    }
    const profile::Value stamped = hkcu::Read(list, listed);
    EXPECT_TRUE(stamped.type == REG_DWORD && stamped.number > 1) << stamped << ": no fingerprint of the file";
    EXPECT_FALSE(hkcu::Read(olderMarks, next).exists) << "the older mark is still there";
    EXPECT_FALSE(hkcu::Read(strikes, next).exists) << "the strike outlived a whole decoding";
    EXPECT_FALSE(hkcu::Read(list, next).exists) << "one older mark listed the picture";
    EXPECT_EQ(profile::Read(L"NumImages"), Dword(2)) << "the listed entry left the queue";
    EXPECT_TRUE(app.Running()) << "the program ended";
}

}  // namespace
}  // namespace e2e
