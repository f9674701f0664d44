// The wallpaper a start, Apply and "exit after" leave behind: placement, cells, picking, the file.
#include "WallpaperCase.h"

#include <algorithm>


namespace e2e {
namespace {

// A picture whose repeats can be told apart from a stretched copy: a blue quarter in its corner.
constexpr int kTileWidth = 700;
// Neither side divides the screen: 1920 is 2 * 700 + 520 and 1080 is 3 * 300 + 180, so the last
// column and the last row of repeats are cut off.
constexpr int kTileHeight = 300;
// Objects in one source file are initialised from top to bottom. The table below copies this
// painter, so it has to be defined first.
const Painter kTile = Patches(kRed, {{{0, 0, 350, 150}, kBlue}});

// Cells of `count` equal parts of `length`, by the truncating rule: the cell that holds `at`.
int CellOf(int at, int length, int count) {
    int cell = 0;
    // The cell moves on while `at` has reached the next edge. With 1920 in 7 parts the first edge
    // is 1920 * 1 / 7 = 274, so 273 is in cell 0 and 274 in cell 1. The product is taken in 64
    // bits so that it cannot overflow, and the last cell takes whatever lies beyond its left edge.
    while (cell + 1 < count && at >= static_cast<int>(static_cast<long long>(length) * (cell + 1) / count))
        ++cell;
    return cell;
}

// ---------------------------------------------------------------------------------------------
// One queue, one grid, one canvas.
struct Composition {
    const char* name;
    std::vector<QueuedPicture> queue;
    int sideBySide;
    int oneAboveTheOther;
    // "CurrentImage" as stored before the start. The first cell takes the entry after it, wrapping
    // at the end: 3 with four entries puts entry 0 in the first cell.
    DWORD currentImage;
    // In canvas pixels of a 1920 x 1080 screen, with kDesktop where no picture reaches.
    Painter expected;
};
// GoogleTest finds this overload through the type's namespace and prints the name when a case
// fails; without it the struct would appear as raw bytes.
void PrintTo(const Composition& c, std::ostream* out) { *out << c.name; }

const Composition kCompositions[] = {
    {"CenterSmallIsCentredUnscaled",
     {{200, 100, Solid(kRed), style::kCenter}}, 1, 1, 0,
     Patches(kDesktop, {{{860, 490, 200, 100}, kRed}})},
    {"CenterOddSizeRoundsTheOffsetDown",
     {{201, 101, Solid(kGreen), style::kCenter}}, 1, 1, 0,
     Patches(kDesktop, {{{859, 489, 201, 101}, kGreen}})},
    {"CenterExactFillsTheScreen",
     {{1920, 1080, Solid(kGreen), style::kCenter}}, 1, 1, 0, Solid(kGreen)},
    {"CenterTooWideIsAdjusted",
     {{2400, 600, Solid(kBlue), style::kCenter}}, 1, 1, 0,
     Patches(kDesktop, {{{0, 300, 1920, 480}, kBlue}})},
    {"AdjustTallFitsTheHeight",
     {{400, 800, Solid(kRed), style::kAdjust}}, 1, 1, 0,
     Patches(kDesktop, {{{690, 0, 540, 1080}, kRed}})},
    // 1080 * 333 / 700 is not a whole width: the width is cut to 513, and the height follows from
    // that width, 513 * 700 / 333 = 1078 cut, so the picture stands 1078 high at y 1.
    {"AdjustUnevenRatioTruncatesWidthThenHeight",
     {{333, 700, Solid(kBlue), style::kAdjust}}, 1, 1, 0,
     [](int x, int y) {
         // The picture starts at (1920 - 513) / 2 = 703 and ends before 703 + 513 = 1216. The
         // exact width is about 513.8, so the column at 1216 may go either way and is not checked.
         if (x == 1216) return kAnyColour;
         return x >= 703 && x < 1216 && y >= 1 && y < 1079 ? kBlue : kDesktop;
     }},
    {"AdjustWideFitsTheWidth",
     {{800, 200, Solid(kGreen), style::kAdjust}}, 1, 1, 0,
     Patches(kDesktop, {{{0, 300, 1920, 480}, kGreen}})},
    {"AdjustSmallIsScaledUp",
     {{100, 50, Solid(kYellow), style::kAdjust}}, 1, 1, 0,
     Patches(kDesktop, {{{0, 60, 1920, 960}, kYellow}})},
    {"StretchCoversTheScreen",
     {{300, 500, Solid(kYellow), style::kStretch}}, 1, 1, 0, Solid(kYellow)},
    {"TiledRepeatsUnscaledAndIsClipped",
     {{kTileWidth, kTileHeight, kTile, style::kTiled}}, 1, 1, 0,
     [](int x, int y) { return kTile(x % kTileWidth, y % kTileHeight); }},
    {"ThreeSideBySideCentreEachPicture",
     {{100, 100, Solid(kRed), style::kCenter}}, 3, 1, 0,
     Patches(kDesktop, {{{270, 490, 100, 100}, kRed},
                        {{910, 490, 100, 100}, kRed},
                        {{1550, 490, 100, 100}, kRed}})},
    {"ThreeSideBySideTileFromEachCellsCorner",
     {{kTileWidth, kTileHeight, kTile, style::kTiled}}, 3, 1, 0,
     [](int x, int y) { return kTile((x - x / 640 * 640) % kTileWidth, y % kTileHeight); }},
    {"TwoAboveEachOtherSplitTheHeight",
     {Covering(kRed), Covering(kGreen)}, 1, 2, 1,
     Patches(kRed, {{{0, 540, 1920, 540}, kGreen}})},
    {"TwoByTwoGoColumnByColumn",
     {Covering(kRed), Covering(kGreen), Covering(kBlue), Covering(kYellow)}, 2, 2, 3,
     Patches(kRed, {{{0, 540, 960, 540}, kGreen},
                    {{960, 0, 960, 540}, kBlue},
                    {{960, 540, 960, 540}, kYellow}})},
    // 1920 / 7 does not divide: the edges are 0, 274, 548, 822, 1097, 1371, 1645, 1920.
    {"SevenSideBySideTruncateTheEdges",
     {Covering(kRed), Covering(kGreen)}, 7, 1, 1,
     [](int x, int) { return CellOf(x, 1920, 7) % 2 == 0 ? kRed : kGreen; }},
    {"NotAPictureLeavesTheDesktopColour",
     {{0, 0, nullptr, style::kStretch, QueuedPicture::Kind::kNotAPicture}}, 1, 1, 0,
     Solid(kDesktop)},
    {"MissingFileLeavesTheDesktopColour",
     {{0, 0, nullptr, style::kStretch, QueuedPicture::Kind::kMissing}}, 1, 1, 0, Solid(kDesktop)},
    {"CodeSevenLeavesTheCellEmpty",
     {{16, 16, Solid(kRed), 7}}, 1, 1, 0, Solid(kDesktop)},
    {"CodeFiveLeavesTheCellEmpty",
     {{16, 16, Solid(kRed), 5}}, 1, 1, 0, Solid(kDesktop)},
    {"EmptyCellBesideAFullOne",
     {{16, 16, Solid(kRed), 7}, Covering(kGreen)}, 2, 1, 1,
     Patches(kDesktop, {{{960, 0, 960, 1080}, kGreen}})},
    {"PngIsCentred",
     {{300, 200, Solid(kGreen), style::kCenter, QueuedPicture::Kind::kPng}}, 1, 1, 0,
     Patches(kDesktop, {{{810, 440, 300, 200}, kGreen}})},
    {"PngIsTiled",
     {{kTileWidth, kTileHeight, kTile, style::kTiled, QueuedPicture::Kind::kPng}}, 1, 1, 0,
     [](int x, int y) { return kTile(x % kTileWidth, y % kTileHeight); }},
};

class Composes : public WallpaperCase, public testing::WithParamInterface<Composition> {};

TEST_P(Composes, TheWallpaperFile) {
    const Composition& c = GetParam();
    // The table's boxes hold only for this one screen; on another, every comparison would fail
    // with a misleading list of pixels.
    ASSERT_TRUE(MonitorsAre(kFullHdScreen));
    profile::Entries seed = Grid(c.sideBySide, c.oneAboveTheOther);
    seed.emplace_back(L"CurrentImage", Dword(c.currentImage));
    // The files must exist before the launch, since the program composes its first wallpaper as it
    // starts.
    ASSERT_TRUE(AddQueue(c.queue, seed));
    ASSERT_TRUE(LaunchShown(seed));
    EXPECT_TRUE(WallpaperIs(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Table, Composes, testing::ValuesIn(kCompositions), CaseName());

// ---------------------------------------------------------------------------------------------
// "Fill": the picture scaled to cover its cell, centred, what overflows cut. Each picture is red
// outside the part the cell should show (cut evenly from both sides of its longer way), green
// inside it, with a blue square in the middle of that part: a wallpaper with any red or desktop
// colour, or the square out of place, shows a wrong cut.
struct FillCase {
    const char* name;
    int width;
    int height;
    int sideBySide; // cells across the 1920 x 1080 screen: 1 gives a landscape cell, 3 portrait ones
    Box shown;      // the part of the picture that must show, in its pixels
};
void PrintTo(const FillCase& c, std::ostream* out) { *out << c.name; }

const FillCase kFills[] = {
    // 200 * 1920 / 1080 = 355.6 columns of 800, centred: 222 cut on the left, 222 on the right.
    {"LandscapePictureInALandscapeCell", 800, 200, 1, {222, 0, 356, 200}},
    // 300 * 1080 / 1920 = 168.75 rows of 600: 215 cut above, 216 below.
    {"PortraitPictureInALandscapeCell", 300, 600, 1, {0, 215, 300, 169}},
    // Cells of 640 x 1080: 500 * 640 / 1080 = 296.3 columns of 900.
    {"LandscapePictureInPortraitCells", 900, 500, 3, {302, 0, 296, 500}},
    // 400 * 1080 / 640 = 675 rows of 1000.
    {"PortraitPictureInPortraitCells", 400, 1000, 3, {0, 162, 400, 675}},
};

// The centred square of the part that shows, a sixth of its shorter side from its middle.
Box MiddleSquare(const Box& part) {
    const int half = std::min(part.width, part.height) / 6;
    return Box{part.left + part.width / 2 - half, part.top + part.height / 2 - half, 2 * half, 2 * half};
}

// What the wallpaper shows at (x, y): the averaged picture over the source area the pixel covers,
// the colour of that area when it has one colour, any colour where it straddles an edge.
Painter FillExpected(const FillCase& c) {
    const Painter picture = Patches(kRed, {{c.shown, kGreen}, {MiddleSquare(c.shown), kBlue}});
    return [c, picture](int x, int y) {
        const int cellWidth = 1920 / c.sideBySide;  // 640 and 1920 divide evenly
        const int cx = x % cellWidth;
        const double across = static_cast<double>(c.shown.width) / cellWidth;
        const double down = static_cast<double>(c.shown.height) / 1080;
        // Half a source pixel more on each side for the rounding of the cut.
        const int x0 = static_cast<int>(c.shown.left + cx * across - 0.5);
        const int x1 = static_cast<int>(c.shown.left + (cx + 1) * across + 0.5);
        const int y0 = static_cast<int>(c.shown.top + y * down - 0.5);
        const int y1 = static_cast<int>(c.shown.top + (y + 1) * down + 0.5);
        const COLORREF colour = picture(std::max(x0, 0), std::max(y0, 0));
        for (int sx : {x0, x1 - 1, x1})
            for (int sy : {y0, y1 - 1, y1})
                if (picture(std::clamp(sx, 0, c.width - 1), std::clamp(sy, 0, c.height - 1)) != colour)
                    return kAnyColour;
        return colour;
    };
}

class Fills : public WallpaperCase, public testing::WithParamInterface<FillCase> {};

TEST_P(Fills, TheCentredPartCoversEveryCell) {
    const FillCase& c = GetParam();
    ASSERT_TRUE(MonitorsAre(kFullHdScreen));
    profile::Entries seed = Grid(c.sideBySide, 1);
    const Painter picture = Patches(kRed, {{c.shown, kGreen}, {MiddleSquare(c.shown), kBlue}});
    ASSERT_TRUE(AddQueue({{c.width, c.height, picture, style::kFill}}, seed));
    ASSERT_TRUE(LaunchShown(seed));
    EXPECT_TRUE(WallpaperIs(FillExpected(c)));
}

INSTANTIATE_TEST_SUITE_P(Table, Fills, testing::ValuesIn(kFills), CaseName());

// Checks the header field by field, then the pixels. The expected sizes come from the session's
// own virtual screen, so unlike the table cases this one does not ask for a particular monitor.
TEST_F(WallpaperCase, FileIsAnUncompressedBmpOfTheVirtualScreen) {
    profile::Entries seed;
    ASSERT_TRUE(AddQueue({Covering(kRed)}, seed));
    ASSERT_TRUE(LaunchShown(seed));
    BmpFile file;
    ASSERT_TRUE(ReadWallpaper(file));
    // 14 bytes of file header and 40 of info header; the fields read below all lie within them.
    ASSERT_GE(file.bytes.size(), 54u);
    const Box screen = VirtualScreen();
    EXPECT_EQ(file.bytes[0], 'B');
    EXPECT_EQ(file.bytes[1], 'M');
    EXPECT_EQ(file.Field32(2), file.bytes.size()) << "bfSize against the file's size";
    EXPECT_EQ(file.Field16(6), 0) << "bfReserved1";
    EXPECT_EQ(file.Field16(8), 0) << "bfReserved2";
    EXPECT_EQ(file.Field32(10), 54u) << "bfOffBits";
    EXPECT_EQ(file.Field32(14), 40u) << "biSize";
    EXPECT_EQ(file.Width(), screen.width) << "biWidth";
    EXPECT_EQ(file.StoredHeight(), screen.height) << "biHeight: positive, rows bottom-up";
    EXPECT_EQ(file.Field16(26), 1) << "biPlanes";
    EXPECT_TRUE(file.Bits() == 24 || file.Bits() == 32) << "biBitCount " << file.Bits();
    EXPECT_EQ(file.Field32(30), static_cast<uint32_t>(BI_RGB)) << "biCompression";
    // Each row is padded to a multiple of four bytes. At 1920 pixels and 24 bits that is (46080 +
    // 31) / 32 * 4 = 5760 bytes with nothing to pad; at 1366 pixels the 4098 bytes of colour would
    // take 4100.
    const uint32_t rowSize = (static_cast<uint32_t>(screen.width) * file.Bits() + 31) / 32 * 4;
    const uint32_t imageSize = rowSize * static_cast<uint32_t>(screen.height);
    EXPECT_EQ(file.Field32(34), imageSize) << "biSizeImage";
    EXPECT_EQ(file.bytes.size(), 54u + imageSize) << "file size for " << file.Bits() << " bits";
    EXPECT_EQ(file.Field32(46), 0u) << "biClrUsed: no palette";
    // The three channels of this red all differ, so swapped colour bytes would show here even
    // though the header is right.
    EXPECT_TRUE(PixelsMatch(file, Solid(kRed), desktop));
}

// ---------------------------------------------------------------------------------------------
// Which queue entries a start picks, and what it leaves in "CurrentImage".
struct Picking {
    const char* name;
    int queueLength;  // entries in kRed, kGreen, kBlue order, each covering its cell
    DWORD randomize;
    int sideBySide;
    int oneAboveTheOther;
    DWORD currentImage;
    Painter expected;
    // The entry the first cell shows, not the last one used; with an empty queue the stored number
    // stays as it was.
    DWORD currentImageAfter;
};
void PrintTo(const Picking& p, std::ostream* out) { *out << p.name; }

// Entries count from 0: with three entries a stored 0 leads to entry 1, green, and a stored 2
// wraps to entry 0, red. The random case starts from a stored 3 that its single entry cannot
// match, and expects 0 afterwards.
const Picking kPickings[] = {
    {"SequentialTakesTheNext", 3, 0, 1, 1, 0, Solid(kGreen), 1},
    {"SequentialWrapsToTheFirst", 3, 0, 1, 1, 2, Solid(kRed), 0},
    {"RandomWithOneEntryFillsEveryCell", 1, 1, 2, 2, 3, Solid(kRed), 0},
    // A stored grid of no cells is brought to one cell a side at start, like any outside 1..20.
    {"NoCellsSideBySideIsOneCell", 2, 0, 0, 1, 0, Solid(kGreen), 1},
    {"NoCellsAboveEachOtherIsOneCell", 2, 0, 1, 0, 0, Solid(kGreen), 1},
    {"EmptyQueueKeepsTheDesktopColour", 0, 0, 1, 1, 4, Solid(kDesktop), 4},
};


class Picks : public WallpaperCase, public testing::WithParamInterface<Picking> {};

TEST_P(Picks, EntriesAndCurrentImage) {
    const Picking& p = GetParam();
    ASSERT_TRUE(MonitorsAre(kFullHdScreen));
    profile::Entries seed = Grid(p.sideBySide, p.oneAboveTheOther);
    seed.emplace_back(L"CurrentImage", Dword(p.currentImage));
    seed.emplace_back(L"Randomize", Dword(p.randomize));
    ASSERT_TRUE(AddQueue(ColourQueue(p.queueLength), seed));
    ASSERT_TRUE(LaunchShown(seed));
    EXPECT_TRUE(WallpaperIs(p.expected));
    EXPECT_EQ(profile::WaitFor(L"CurrentImage", Dword(p.currentImageAfter)), Dword(p.currentImageAfter));
}

INSTANTIATE_TEST_SUITE_P(Table, Picks, testing::ValuesIn(kPickings), CaseName());

// Apply composes anew from where the last application began.
TEST_F(WallpaperCase, TwoCellsTakeTwoEntriesAndApplyTakesTheNextTwo) {
    ASSERT_TRUE(MonitorsAre(kFullHdScreen));
    profile::Entries seed = Grid(2, 1);
    seed.emplace_back(L"CurrentImage", Dword(0));
    ASSERT_TRUE(AddQueue(ColourQueue(3), seed));
    ASSERT_TRUE(LaunchShown(seed));
    const Box left{0, 0, 960, 1080}, right{960, 0, 960, 1080};
    // From the stored 0 the cells take entries 1 and 2, green and blue.
    EXPECT_TRUE(WallpaperIs(Patches(kDesktop, {{left, kGreen}, {right, kBlue}}))) << "at start";
    EXPECT_EQ(profile::WaitFor(L"CurrentImage", Dword(1)), Dword(1)) << "at start";

    // Without this the wait after Apply would be met at once by the file from the start.
    ASSERT_TRUE(wallpaper_file::Remove());
    // The same number again is still an edit, which is what Apply waits for.
    ASSERT_TRUE(dlg.SetText(ctl::kRows, dlg.Text(ctl::kRows)));
    ASSERT_TRUE(WaitUntil([&] { return dlg.Enabled(ctl::kApply); })) << "Apply stayed disabled";
    ASSERT_TRUE(dlg.Click(ctl::kApply));
    // The stored 1 is the first cell's entry, so Apply goes on at 2 and wraps to 0: blue, then
    // red. Entry 2 is therefore shown a second time.
    EXPECT_TRUE(WallpaperIs(Patches(kDesktop, {{left, kBlue}, {right, kRed}}))) << "after Apply";
    EXPECT_EQ(profile::WaitFor(L"CurrentImage", Dword(2)), Dword(2)) << "after Apply";
}

// Every save that has changes to apply composes anew; one without changes does not.
struct Save {
    const char* name;
    int button;
    // Whether the case types into a field before it presses the button.
    bool edit;
    bool applies;
};
void PrintTo(const Save& s, std::ostream* out) { *out << s.name; }

class Saving : public WallpaperCase, public testing::WithParamInterface<Save> {};

TEST_P(Saving, AppliesOnlyPendingChanges) {
    const Save& save = GetParam();
    ASSERT_TRUE(MonitorsAre(kFullHdScreen));
    profile::Entries seed = Grid(1, 1);
    seed.emplace_back(L"CurrentImage", Dword(0));
    ASSERT_TRUE(AddQueue(ColourQueue(3), seed));
    ASSERT_TRUE(LaunchShown(seed));
    EXPECT_TRUE(WallpaperIs(Solid(kGreen))) << "at start";
    // Waits until the start has stored its number, so that a later change can only come from the
    // button. The case stops here if it has not, as what follows builds on 1.
    ASSERT_EQ(profile::WaitFor(L"CurrentImage", Dword(1)), Dword(1)) << "at start";

    ASSERT_TRUE(wallpaper_file::Remove());
    if (save.edit) {
        ASSERT_TRUE(dlg.SetText(ctl::kRows, dlg.Text(ctl::kRows)));
        ASSERT_TRUE(WaitUntil([&] { return dlg.Enabled(ctl::kApply); })) << "Apply stayed disabled";
    } else {
        // The case without an edit proves something only if the dialog really has nothing pending.
        ASSERT_FALSE(dlg.Enabled(ctl::kApply)) << "Apply is enabled without an edit";
    }
    ASSERT_TRUE(dlg.Click(save.button));
    if (save.applies) {
        EXPECT_TRUE(WallpaperIs(Solid(kBlue))) << "after " << save.name;
        EXPECT_EQ(profile::WaitFor(L"CurrentImage", Dword(2)), Dword(2)) << "after " << save.name;
    } else {
        // OK parks the dialog once it has saved; no wallpaper file may follow.
        EXPECT_TRUE(WaitParked());
        // That nothing is written can only be seen by watching for a while, so the condition has
        // to hold throughout and not just once.
        EXPECT_TRUE(HoldsFor([] { return !wallpaper_file::Exists(); })) << "a wallpaper was written";
        // Still the number from the start: a save that composed would have moved it on to 2.
        EXPECT_EQ(profile::Read(L"CurrentImage"), Dword(1));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Saving,
                         testing::Values(Save{"ApplyAfterAnEdit", ctl::kApply, true, true},
                                         Save{"OkAfterAnEdit", ctl::kOk, true, true},
                                         Save{"OkWithoutAnEdit", ctl::kOk, false, false}),
                         CaseName());

// Random picks cannot be foretold, but each cell still shows one whole entry, and the first cell
// the entry that "CurrentImage" names.
TEST_F(WallpaperCase, RandomCellsEachShowOneEntry) {
    ASSERT_TRUE(MonitorsAre(kFullHdScreen));
    profile::Entries seed = Grid(2, 2);
    seed.emplace_back(L"Randomize", Dword(1));
    ASSERT_TRUE(AddQueue(ColourQueue(3), seed));
    ASSERT_TRUE(LaunchShown(seed));
    BmpFile file;
    // No expected canvas can be given to WallpaperIs here, so the case reads the file itself and
    // makes the same checks of format and size before it asks for pixels.
    ASSERT_TRUE(ReadWallpaper(file));
    ASSERT_TRUE(file.Readable());
    ASSERT_EQ(file.Width(), 1920);
    ASSERT_EQ(file.Height(), 1080);
    const COLORREF colours[] = {kRed, kGreen, kBlue};
    // Cells in the order they are filled: down the first column, then down the second.
    const Box cells[] = {{0, 0, 960, 540}, {0, 540, 960, 540}, {960, 0, 960, 540}, {960, 540, 960, 540}};
    std::vector<int> shown;
    for (const Box& cell : cells) {
        // The top-left pixel stands for the cell: it has to be one of the queue's colours, and the
        // rest of the cell has to equal it.
        const COLORREF corner = file.Pixel(cell.left, cell.top);
        int entry = -1;
        for (int i = 0; i < 3; ++i)
            if (corner == colours[i]) entry = i;
        EXPECT_NE(entry, -1) << "cell " << cell << " starts with " << ColourName(corner);
        EXPECT_EQ(PixelsOtherThan(file, cell, corner), 0) << "cell " << cell << " is not all "
                                                          << ColourName(corner);
        // Pushed even when no colour matched, so that shown[0] stays the first cell. Its -1 then
        // becomes 0xFFFFFFFF below, which is no entry's index.
        shown.push_back(entry);
    }
    const profile::Value current = profile::Read(L"CurrentImage");
    EXPECT_EQ(current, Dword(static_cast<DWORD>(shown[0]))) << "the first cell shows entry " << shown[0];
}

// ---------------------------------------------------------------------------------------------
// The desktop's own settings, which an application rewrites; put back as they were.
class DesktopSettings {
public:
    static constexpr wchar_t kKey[] = L"Control Panel\\Desktop";
    DesktopSettings() {
        for (const wchar_t* name : kNames) saved_.emplace_back(name, hkcu::Read(kKey, name));
    }
    // Runs when the fixture is destroyed, also after a failed assertion, so a case cannot leave
    // its wallpaper settings behind.
    ~DesktopSettings() {
        for (const auto& [name, value] : saved_) hkcu::Write(kKey, name, value);
    }
    // A copy would write the saved values back a second time, perhaps in the middle of a case.
    DesktopSettings(const DesktopSettings&) = delete;
    DesktopSettings& operator=(const DesktopSettings&) = delete;
    // Deletes the values an application writes, so that finding them proves it wrote them.
    testing::AssertionResult Forget() const {
        for (const wchar_t* name : kNames) {
            // Writing Absent() is how a value gets deleted.
            auto deleted = hkcu::Write(kKey, name, Absent());
            if (!deleted) return deleted;
        }
        return testing::AssertionSuccess();
    }

private:
    // One list for saving, deleting and restoring: a name added here is covered by all three.
    static constexpr const wchar_t* kNames[] = {L"TileWallpaper", L"WallpaperStyle", L"Wallpaper"};
    std::vector<std::pair<std::wstring, profile::Value>> saved_;
};

class StartApplication : public WallpaperCase {
protected:
    void SetUp() override {
        WallpaperCase::SetUp();
        if (HasFatalFailure()) return;
        // The member below was constructed before SetUp runs, so the user's values are already
        // saved when they are deleted here. GoogleTest destroys the fixture after TearDown, and
        // that puts them back.
        ASSERT_TRUE(desktopSettings.Forget());
    }
    DesktopSettings desktopSettings;
};

TEST_F(StartApplication, ExitAfterAppliesAndEnds) {
    profile::Entries seed = kReturningUser;
    seed.emplace_back(L"ExitAfter", Dword(1));
    ASSERT_TRUE(AddQueue({Covering(kRed)}, seed));
    // The program finds its settings in the registry as it starts, so they have to be stored
    // before Start.
    ASSERT_TRUE(profile::Seed(seed));
    ASSERT_TRUE(app.Start(L""));
    EXPECT_TRUE(app.WaitForExit(kExitWait)) << "still running " << kExitWait.count() << " ms after start";
    // Compared as an optional, so a program without an exit code fails here instead of passing for
    // 0.
    EXPECT_EQ(app.ExitCode(), std::optional<DWORD>(0));
    // The program should have ended by now, so the file should already be there and the long wait
    // for composing is not needed.
    EXPECT_TRUE(WallpaperIs(Solid(kRed), kStepWait));
    EXPECT_EQ(hkcu::Read(DesktopSettings::kKey, L"TileWallpaper"), Sz(L"1"));
    EXPECT_EQ(hkcu::Read(DesktopSettings::kKey, L"WallpaperStyle"), Sz(L"1"));
}

// A timer that is on but set to 0 minutes does not defer anything: the wallpaper is applied at
// once and the program ends, unlike the case with 5 minutes further down.
TEST_F(StartApplication, ExitAfterWithoutMinutesStillAppliesAndEnds) {
    profile::Entries seed = kReturningUser;
    seed.emplace_back(L"ExitAfter", Dword(1));
    seed.emplace_back(L"UseTimer", Dword(1));
    seed.emplace_back(L"TimerMinutes", Dword(0));
    ASSERT_TRUE(AddQueue({Covering(kGreen)}, seed));
    ASSERT_TRUE(profile::Seed(seed));
    ASSERT_TRUE(app.Start(L""));
    EXPECT_TRUE(app.WaitForExit(kExitWait)) << "still running " << kExitWait.count() << " ms after start";
    EXPECT_TRUE(WallpaperIs(Solid(kGreen), kStepWait));
}

TEST_F(StartApplication, NoExitSwitchAppliesAndStays) {
    profile::Entries seed = {{L"ExitAfter", Dword(1)}};
    ASSERT_TRUE(AddQueue({Covering(kBlue)}, seed));
    ASSERT_TRUE(LaunchShown(seed));
    EXPECT_TRUE(WallpaperIs(Solid(kBlue)));
    // Checked after the wallpaper is there, because "exit after" would end the program once it had
    // applied it.
    EXPECT_TRUE(HoldsFor([&] { return app.Running(); })) << "the program ended";
    EXPECT_EQ(hkcu::Read(DesktopSettings::kKey, L"TileWallpaper"), Sz(L"1"));
    EXPECT_EQ(hkcu::Read(DesktopSettings::kKey, L"WallpaperStyle"), Sz(L"1"));
}

// With a rotation timer the first wallpaper waits for the timer, and so does "exit after".
TEST_F(StartApplication, RotationTimerDefersTheFirstApplication) {
    profile::Entries seed = kReturningUser;
    seed.emplace_back(L"ExitAfter", Dword(1));
    seed.emplace_back(L"UseTimer", Dword(1));
    seed.emplace_back(L"TimerMinutes", Dword(5));
    seed.emplace_back(L"CurrentImage", Dword(0));
    ASSERT_TRUE(AddQueue({Covering(kRed), Covering(kGreen)}, seed));
    ASSERT_TRUE(Launch(L"", seed));
    EXPECT_TRUE(WaitParked());
    // SetUp deleted the wallpaper file, so one that appears during this time would come from this
    // start. Both conditions are watched together, as an early exit and an early wallpaper are
    // equally wrong.
    EXPECT_TRUE(HoldsFor([&] { return app.Running() && !wallpaper_file::Exists(); }))
        << "running " << app.Running() << ", wallpaper file there " << wallpaper_file::Exists();
    // Applying would have moved this on to 1, the second of the two entries.
    EXPECT_EQ(profile::Read(L"CurrentImage"), Dword(0));
}

// ---------------------------------------------------------------------------------------------
// The month sheet over the picture: only "EnableCalendar" 1 draws it. Where each day goes is the
// renderer's business and tested there; here only whether the sheet is there.
struct CalendarSwitch {
    const char* name;
    // A number and not a flag, because the value 2 has to count as off.
    DWORD enable;
    bool draws;
};
void PrintTo(const CalendarSwitch& c, std::ostream* out) { *out << c.name; }

class Calendar : public WallpaperCase, public testing::WithParamInterface<CalendarSwitch> {};

TEST_P(Calendar, IsBlendedOnlyWhenEnabled) {
    const CalendarSwitch& c = GetParam();
    ASSERT_TRUE(MonitorsAre(kFullHdScreen));
    // Being constexpr, these can be used in the lambda below without a capture.
    constexpr int kX = 300, kY = 200;
    profile::Entries seed = {{L"EnableCalendar", Dword(c.enable)},
                             {L"StartX", Dword(kX)},
                             {L"StartY", Dword(kY)},
                             {L"Text Color", Dword(kBlack)},
                             {L"Back Ground Color", Dword(kWhite)},
                             {L"BackgroundTransparency", Dword(0)}};
    // With a single entry each cell shows the same red, so the grid does not matter and is not
    // seeded. Red also differs from the sheet's black and white, which lets the counts below tell
    // sheet from picture.
    ASSERT_TRUE(AddQueue({Covering(kRed)}, seed));
    ASSERT_TRUE(LaunchShown(seed));
    if (!c.draws) {
        EXPECT_TRUE(WallpaperIs(Solid(kRed)));
        return;
    }
    // Nothing above or left of the sheet's corner changes.
    EXPECT_TRUE(WallpaperIs([](int x, int y) { return x < kX || y < kY ? kRed : kAnyColour; }));
    BmpFile file;
    // WallpaperIs has already waited for the file, so it is read directly.
    ASSERT_TRUE(ReadBmp(wallpaper_file::Path(), file));
    ASSERT_TRUE(file.Readable());
    // The sheet's background is opaque, so its corner is blended all over; a month of 24-point
    // figures is far larger than the second box.
    const Box corner{kX, kY, 20, 20}, sheet{kX, kY, 120, 60};
    // All 20 * 20 = 400 pixels have to differ from the picture, which also fixes the sheet's
    // corner at exactly (300, 200).
    EXPECT_EQ(PixelsOtherThan(file, corner, kRed), corner.width * corner.height) << corner;
    // Only more than half is asked for here, over 3600 of the 120 * 60 = 7200 pixels.
    EXPECT_GT(PixelsOtherThan(file, sheet, kRed), sheet.width * sheet.height / 2) << sheet;
}

INSTANTIATE_TEST_SUITE_P(Table, Calendar,
                         testing::Values(CalendarSwitch{"EnabledDraws", 1, true},
                                         CalendarSwitch{"TwoDrawsNothing", 2, false},
                                         CalendarSwitch{"DisabledDrawsNothing", 0, false}),
                         CaseName());

}  // namespace
}  // namespace e2e
