// The screens change under the running program, on the desktop with a taskbar where Wine changes
// the screen's mode at a program's request and tells every window: the wallpaper is composed
// again for the new screen with the pictures it showed, once for a burst of changes.
#include "Pictures.h"
#include "ShellCase.h"
#include "ShellDesktop.h"

namespace shell {
namespace {

using e2e::Dword;

constexpr e2e::Millis kRecomposed{2000};

// The picture at a point of the wallpaper, as a fraction of its size.
struct Spot {
    double x;
    double y;
};
constexpr Spot kCellCentres[] = {{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};

bool ChangeMode(int width, int height) {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    return ChangeDisplaySettingsW(&mode, 0) == DISP_CHANGE_SUCCESSFUL;
}

std::wstring WallpaperPath() {
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder) + L"\\Quillon.bmp";
}

class ScreenChange : public ShellCase {
protected:
    void TearDown() override {
        ChangeMode(kDesktopWidth, kDesktopHeight);
        ShellCase::TearDown();
    }

    // A 2x2 grid of the three pictures, stretched, no calendar and no rotation timer: the start
    // applies the next entries.
    profile::Entries Grid() const {
        profile::Entries seed = QueueOfThree(false);
        for (int i = 0; i < 3; ++i)
            seed.emplace_back(std::to_wstring(i), e2e::Sz(pictureFolder + L"\\picture" + std::to_wstring(i) + L".bmp,2"));
        seed.emplace_back(L"NbRows", Dword(2));
        seed.emplace_back(L"NbCols", Dword(2));
        seed.emplace_back(L"EnableCalendar", Dword(0));
        return seed;
    }

    // Waits until the wallpaper file is `width` x `height`, and reads the colours at the cells' centres.
    testing::AssertionResult WallpaperOfSize(int width, int height, std::vector<COLORREF>& colours,
                                             e2e::Millis timeout) {
        e2e::BmpFile file;
        const bool sized = e2e::WaitUntil(
            [&] {
                return e2e::ReadBmp(WallpaperPath(), file) && file.Readable() && file.Width() == width &&
                       file.Height() == height;
            },
            timeout);
        if (!sized)
            return testing::AssertionFailure() << "the wallpaper is " << file.Width() << " x " << file.Height()
                                               << ", not " << width << " x " << height;
        colours.clear();
        for (const Spot& spot : kCellCentres)
            colours.push_back(file.Pixel(static_cast<int>(spot.x * width), static_cast<int>(spot.y * height)));
        return testing::AssertionSuccess();
    }
};

TEST_F(ScreenChange, AModeChangeGivesAWallpaperOfTheNewSizeWithTheSamePictures) {
    ASSERT_TRUE(LaunchParked(Grid()));
    ASSERT_EQ(profile::WaitFor(L"CurrentImage", Dword(1)), Dword(1)) << "the start applied no wallpaper";
    std::vector<COLORREF> before;
    ASSERT_TRUE(WallpaperOfSize(kDesktopWidth, kDesktopHeight, before, e2e::kStepWait));

    ASSERT_TRUE(ChangeMode(1024, 768));
    std::vector<COLORREF> after;
    EXPECT_TRUE(WallpaperOfSize(1024, 768, after, kRecomposed));
    EXPECT_EQ(after, before) << "the cells show other pictures";
    EXPECT_EQ(profile::Read(L"CurrentImage"), Dword(1)) << "the rotation stepped on";
}

TEST_F(ScreenChange, ThreeChangesWithinASecondGiveOneComposition) {
    ASSERT_TRUE(LaunchParked(Grid()));
    std::vector<COLORREF> before;
    ASSERT_TRUE(WallpaperOfSize(kDesktopWidth, kDesktopHeight, before, e2e::kStepWait));
    const ULONGLONG start = WallpaperWriteTime();

    // A dock: the mode changes three times within a second.
    ASSERT_TRUE(ChangeMode(1024, 768));
    Sleep(400);
    ASSERT_TRUE(ChangeMode(800, 600));
    Sleep(400);
    ASSERT_TRUE(ChangeMode(1024, 768));

    std::vector<ULONGLONG> writes;
    const DWORD began = GetTickCount();
    while (GetTickCount() - began < 3000) {
        const ULONGLONG now = WallpaperWriteTime();
        if (now != (writes.empty() ? start : writes.back()))
            writes.push_back(now);
        Sleep(20);
    }
    EXPECT_EQ(writes.size(), 1u) << "compositions after the burst";
    std::vector<COLORREF> after;
    EXPECT_TRUE(WallpaperOfSize(1024, 768, after, e2e::Millis(0)));
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace shell
