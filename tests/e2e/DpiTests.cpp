// At 150 % (144 DPI) on the 1920 x 1080 screen: the wallpaper and the main dialog in physical pixels.
#include "WallpaperCase.h"

#include <cstdlib>

namespace e2e {
namespace {

constexpr int kSessionDpi = 144;
// What the 1920 x 1080 screen measures in 96-DPI units at 144 DPI, for the failure messages.
constexpr int kLogicalWidth = 1920 * 96 / kSessionDpi;
constexpr int kLogicalHeight = 1080 * 96 / kSessionDpi;

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi;
}

// The session must be the one these cases are for, and this driver must see its physical pixels;
// otherwise every comparison below would be with the wrong numbers.
testing::AssertionResult IsTheHighDpiSession() {
    const int dpi = ScreenDpi();
    if (dpi != kSessionDpi)
        return testing::AssertionFailure() << "the screen runs at " << dpi << " DPI; these cases are for the "
                                           << kSessionDpi << "-DPI session (scripts/wine-session.sh --dpi "
                                           << kSessionDpi << ")";
    const Box screen = VirtualScreen();
    if (!(screen == kFullHdScreen[0]))
        return testing::AssertionFailure() << "the driver sees the virtual screen as " << screen << ", not "
                                           << kFullHdScreen[0] << " (" << kLogicalWidth << " x "
                                           << kLogicalHeight << " would be 96-DPI units)";
    return testing::AssertionSuccess();
}

class HighDpiWallpaper : public WallpaperCase {
protected:
    void SetUp() override {
        WallpaperCase::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(IsTheHighDpiSession());
    }

    // The wallpaper file has the screen's physical size and every pixel is `expected`.
    void ExpectWallpaper(const Painter& expected) {
        BmpFile file;
        ASSERT_TRUE(ReadWallpaper(file));
        ASSERT_TRUE(file.Readable());
        ASSERT_EQ(file.Width(), 1920) << "a width of " << kLogicalWidth << " is the screen in 96-DPI units";
        ASSERT_EQ(file.Height(), 1080) << "a height of " << kLogicalHeight << " is the screen in 96-DPI units";
        EXPECT_TRUE(PixelsMatch(file, expected, desktop));
    }
};

// Four cells of 960 x 540 physical pixels, each covered by its picture; in 96-DPI units the
// cells would be 640 x 360 and the canvas 1280 x 720.
TEST_F(HighDpiWallpaper, EachPictureCoversItsCellInPhysicalPixels) {
    profile::Entries seed = Grid(2, 2);
    // The next entry after the last is the first: the cells show red, green, blue and yellow,
    // column by column.
    seed.emplace_back(L"CurrentImage", Dword(3));
    ASSERT_TRUE(AddQueue({Covering(kRed), Covering(kGreen), Covering(kBlue), Covering(kYellow)}, seed));
    ASSERT_TRUE(LaunchShown(seed));
    ExpectWallpaper(Patches(kRed, {{{0, 540, 960, 540}, kGreen},
                                   {{960, 0, 960, 540}, kBlue},
                                   {{960, 540, 960, 540}, kYellow}}));
}

// A centred picture keeps its own pixels: its size goes through the decoder's HIMETRIC units and
// back, which at 144 DPI must give the same number of pixels, for either decoder.
struct Centred {
    const char* name;
    QueuedPicture::Kind kind;
};
void PrintTo(const Centred& c, std::ostream* out) { *out << c.name; }

class HighDpiCentred : public HighDpiWallpaper, public testing::WithParamInterface<Centred> {};

TEST_P(HighDpiCentred, PictureKeepsItsPixelSize) {
    profile::Entries seed = Grid(1, 1);
    QueuedPicture picture{301, 151, Solid(kGreen), style::kCenter, GetParam().kind};
    ASSERT_TRUE(AddQueue({picture}, seed));
    ASSERT_TRUE(LaunchShown(seed));
    // (1920 - 301) / 2 and (1080 - 151) / 2, cut.
    ExpectWallpaper(Patches(kDesktop, {{{809, 464, 301, 151}, kGreen}}));
}

INSTANTIATE_TEST_SUITE_P(Table, HighDpiCentred,
                         testing::Values(Centred{"Bmp", QueuedPicture::Kind::kBmp},
                                         Centred{"Png", QueuedPicture::Kind::kPng}),
                         CaseName());

class HighDpiDialog : public QuillonCase {
protected:
    void SetUp() override {
        QuillonCase::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(IsTheHighDpiSession());
    }
};

// With its template's font the dialog would be taller than the screen at 150 %; it is made with a
// smaller one, so that the whole of it, buttons included, lies within the work area.
TEST_F(HighDpiDialog, MainDialogFitsTheWorkAreaButtonsIncluded) {
    ASSERT_TRUE(LaunchShown());
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    const auto inside = [&](const Box& box) {
        return box.left >= work.left && box.top >= work.top && box.left + box.width <= work.right &&
               box.top + box.height <= work.bottom;
    };
    EXPECT_TRUE(inside(dlg.Bounds())) << "window " << dlg.Bounds() << ", work area bottom " << work.bottom;
    for (int id : {IDOK, 1042 /* Cancel */, 1015 /* Apply */}) {
        const Window button = dlg.Item(id);
        ASSERT_TRUE(button) << "no button " << id;
        EXPECT_TRUE(inside(button.Bounds())) << "button " << id << " at " << button.Bounds();
    }
}

// The dialog stands at the top, across the screen's middle, with its caption on the screen, where
// the user can take hold of it.
TEST_F(HighDpiDialog, MainDialogKeepsItsCaptionOnTheScreen) {
    ASSERT_TRUE(LaunchShown());
    const Box screen = kFullHdScreen[0];
    const Box window = dlg.Bounds();
    POINT clientTop{0, 0};
    ASSERT_TRUE(ClientToScreen(dlg.Handle(), &clientTop)) << "error " << GetLastError();
    SCOPED_TRACE(testing::Message() << "window " << window << ", client area from y " << clientTop.y);
    EXPECT_GE(window.top, 0);
    EXPECT_GE(window.left, 0);
    EXPECT_LE(window.left + window.width, screen.width) << "wider than the screen";
    // The caption lies between the window's top and its client area's top.
    EXPECT_GT(clientTop.y, window.top) << "no caption";
    EXPECT_LE(clientTop.y, screen.height) << "the caption runs below the screen";
    // Centred across: the left margin is the right one, give or take the odd pixel.
    const int rightMargin = screen.width - window.left - window.width;
    EXPECT_LE(std::abs(window.left - rightMargin), 1) << "left margin " << window.left << ", right margin "
                                                      << rightMargin;
}

}  // namespace
}  // namespace e2e
