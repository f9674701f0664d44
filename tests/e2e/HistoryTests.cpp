// "Previous" and "Next" through the history of wallpapers, read from the file the program writes:
// each cell as it was composed, "CurrentImage" as it was, and the history over a restart; and
// the picks without repeats over several applications.
#include "WallpaperCase.h"

#include <set>

namespace e2e {
namespace {

namespace cmd = ids::tray_menu;

// A grid of two cells side by side over red, green, blue, yellow in order: each application
// begins one entry on, so the cells tell every wallpaper apart.
profile::Entries TwoCellsOverFour() {
    profile::Entries entries = Grid(2, 1);
    entries.emplace_back(L"CurrentImage", Dword(0));
    return entries;
}

class History : public WallpaperCase {
protected:
    // One command, then the wallpaper it wrote and the entry the queue goes on from.
    testing::AssertionResult Shows(unsigned command, const Painter& expected, DWORD currentImage) {
        auto posted = PostTrayCommand(command);
        if (!posted) return posted;
        auto shown = WallpaperIs(expected);
        if (!shown) return shown;
        const profile::Value current = profile::WaitFor(L"CurrentImage", Dword(currentImage));
        if (current != Dword(currentImage))
            return testing::AssertionFailure() << "CurrentImage is " << current << ", not " << currentImage;
        return testing::AssertionSuccess();
    }
};

TEST_F(History, ThreeNextThenTwoPreviousGiveBackTheSecondAndTheFirst) {
    ASSERT_TRUE(MonitorsAre(kFullHdScreen));
    profile::Entries seed = TwoCellsOverFour();
    ASSERT_TRUE(AddQueue(ColourQueue(4), seed));
    ASSERT_TRUE(LaunchShown(seed));
    ASSERT_TRUE(WallpaperIs(Halves(kGreen, kBlue))) << "at start";

    ASSERT_TRUE(Shows(cmd::kNextImage, Halves(kBlue, kYellow), 2)) << "first Next";
    ASSERT_TRUE(Shows(cmd::kNextImage, Halves(kYellow, kRed), 3)) << "second Next";
    ASSERT_TRUE(Shows(cmd::kNextImage, Halves(kRed, kGreen), 0)) << "third Next";
    EXPECT_TRUE(Shows(cmd::kPreviousImage, Halves(kYellow, kRed), 3)) << "first Previous: the second wallpaper";
    EXPECT_TRUE(Shows(cmd::kPreviousImage, Halves(kBlue, kYellow), 2)) << "second Previous: the first wallpaper";
    // "Next" comes forward through what "Previous" went back over before it picks anew.
    EXPECT_TRUE(Shows(cmd::kNextImage, Halves(kYellow, kRed), 3)) << "Next after Previous";
    EXPECT_TRUE(Shows(cmd::kNextImage, Halves(kRed, kGreen), 0)) << "Next to the newest";
    EXPECT_TRUE(Shows(cmd::kNextImage, Halves(kGreen, kBlue), 1)) << "Next past the history picks anew";
}

TEST_F(History, PreviousAfterARestartShowsTheLastWallpaperOfTheRunBefore) {
    ASSERT_TRUE(MonitorsAre(kFullHdScreen));
    profile::Entries seed = TwoCellsOverFour();
    ASSERT_TRUE(AddQueue(ColourQueue(4), seed));
    ASSERT_TRUE(LaunchShown(seed));
    ASSERT_TRUE(WallpaperIs(Halves(kGreen, kBlue))) << "at the first start";
    ASSERT_TRUE(Shows(cmd::kNextImage, Halves(kBlue, kYellow), 2));
    app.Stop();
    ASSERT_FALSE(app.Running());
    EXPECT_TRUE(profile::Exists(L"WallpaperHistory")) << "the history is stored";

    ASSERT_TRUE(wallpaper_file::Remove());
    ASSERT_TRUE(LaunchShown());
    ASSERT_TRUE(WallpaperIs(Halves(kYellow, kRed))) << "the second start goes on from the stored entry";
    EXPECT_TRUE(Shows(cmd::kPreviousImage, Halves(kBlue, kYellow), 2)) << "Previous after the restart";
    EXPECT_TRUE(Shows(cmd::kPreviousImage, Halves(kGreen, kBlue), 1)) << "and the first start's wallpaper";
}

TEST_F(History, AWallpaperWhosePictureWasDeletedIsSkipped) {
    ASSERT_TRUE(MonitorsAre(kFullHdScreen));
    // One cell over four pictures: each wallpaper is one picture.
    ASSERT_TRUE(LaunchShownOverFour());
    ASSERT_TRUE(Shows(cmd::kNextImage, Solid(kBlue), 2));
    ASSERT_TRUE(Shows(cmd::kNextImage, Solid(kYellow), 3));
    // The blue picture's file goes: "Previous" passes over its wallpaper to the green one.
    const std::wstring bluePath = profile::Read(L"2").text;
    const std::wstring blueFile = bluePath.substr(0, bluePath.rfind(L','));
    ASSERT_TRUE(DeleteFileW(blueFile.c_str())) << Utf8(blueFile) << ", error " << GetLastError();
    EXPECT_TRUE(Shows(cmd::kPreviousImage, Solid(kGreen), 1));
}

TEST_F(History, PreviousWithNothingBeforeChangesNothing) {
    profile::Entries seed = Grid(1, 1);
    ASSERT_TRUE(AddQueue(ColourQueue(2), seed));
    ASSERT_TRUE(LaunchShown(seed));
    ASSERT_TRUE(WallpaperIs(Solid(kGreen)));
    ASSERT_TRUE(PostTrayCommand(cmd::kPreviousImage));
    EXPECT_TRUE(HoldsFor([] { return !wallpaper_file::Exists(); })) << "a wallpaper was written";
    EXPECT_EQ(profile::Read(L"CurrentImage"), Dword(1));
}

// With "Show every picture once before any repeats", four wallpapers of two cells over eight
// pictures show each picture once; the deck is stored for the next start.
TEST_F(History, NoRepeatsShowsEveryPictureOnceBeforeAnyRepeats) {
    ASSERT_TRUE(MonitorsAre(kFullHdScreen));
    profile::Entries seed = Grid(2, 1);
    seed.emplace_back(L"Randomize", Dword(1));
    seed.emplace_back(L"NoRepeats", Dword(1));
    // Eight pictures in eight colours.
    const COLORREF colours[] = {kRed, kGreen, kBlue, kYellow, kWhite, kBlack, RGB(120, 0, 120), RGB(0, 120, 120)};
    std::vector<QueuedPicture> queue;
    for (COLORREF colour : colours) queue.push_back(Covering(colour));
    ASSERT_TRUE(AddQueue(queue, seed));
    ASSERT_TRUE(LaunchShown(seed));
    ASSERT_EQ(dlg.CheckState(ctl::kNoRepeats), BST_CHECKED);

    std::multiset<COLORREF> shown;
    for (int w = 0; w < 4; ++w) {
        SCOPED_TRACE(testing::Message() << "wallpaper " << w);
        if (w > 0) {
            ASSERT_TRUE(PostTrayCommand(cmd::kNextImage));
        }
        BmpFile file;
        ASSERT_TRUE(ReadWallpaper(file));
        const COLORREF left = file.Pixel(480, 540);
        const COLORREF right = file.Pixel(1440, 540);
        EXPECT_NE(left, right) << "one picture twice in one wallpaper";
        shown.insert(left);
        shown.insert(right);
    }
    for (COLORREF colour : colours)
        EXPECT_EQ(shown.count(colour), 1u) << ColourName(colour) << " in four wallpapers of eight cells";
    EXPECT_TRUE(profile::Exists(L"ShuffleDeck"));
}

}  // namespace
}  // namespace e2e
