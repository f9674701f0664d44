// The dialog's timers and the clock's news, as posted messages: which of them apply a wallpaper, and the show-desktop button's picture.
#include "ShellCase.h"

#include <string>

namespace shell {
namespace {

using e2e::Dword;

struct TickCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    bool applies;  // a wallpaper, so that "CurrentImage" moves on
};
void PrintTo(const TickCase& c, std::ostream* out) { *out << c.name; }

const TickCase kTicks[] = {
    {"MidnightTimer", WM_TIMER, 3, true},
    {"RotationTimer", WM_TIMER, 1, true},
    // The start applied a wallpaper today, so a clock change or a resume on the same day
    // has nothing to catch up.
    {"TimeChangeOnTheSameDay", WM_TIMECHANGE, 0, false},
    {"ResumeOnTheSameDay", WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, false},
};

class Tick : public ShellCase, public testing::WithParamInterface<TickCase> {};

TEST_P(Tick, AppliesAWallpaperOnlyWhenItShould) {
    const TickCase& c = GetParam();
    ASSERT_TRUE(LaunchParked(QueueOfThree(false)));
    // The start's application: entry 0 was current, 1 is now.
    ASSERT_EQ(profile::WaitFor(L"CurrentImage", Dword(1)), Dword(1));

    ASSERT_TRUE(dlg.Post(c.message, c.wParam, 0));
    // "Next image" behind it in the same queue: once its step shows, the message before it has
    // been handled, and whether that one stepped too shows in the count.
    ASSERT_TRUE(PostCommand(cmd::kNextImage));
    const DWORD expected = c.applies ? 0 : 2;  // three entries: 1, then 2, then 0
    EXPECT_EQ(profile::WaitFor(L"CurrentImage", Dword(expected)), Dword(expected));
    EXPECT_TRUE(e2e::HoldsFor([&] { return profile::Read(L"CurrentImage") == Dword(expected); }))
        << "\"CurrentImage\" went on to " << profile::Read(L"CurrentImage");
    EXPECT_TRUE(app.Running());
}

INSTANTIATE_TEST_SUITE_P(Table, Tick, testing::ValuesIn(kTicks), e2e::CaseName());

constexpr int kDesktopEmptyBitmap = 124;  // at the start, and again once the desktop is back
constexpr int kDesktopIconsBitmap = 125;  // while the desktop is shown

HANDLE ButtonImage(const e2e::Dialog& dlg) {
    LRESULT image = 0;
    if (!dlg.Item(ctl::kShowDesktop).Send(BM_GETIMAGE, IMAGE_BITMAP, 0, &image)) return INVALID_HANDLE_VALUE;
    return reinterpret_cast<HANDLE>(image);
}

// The handle a program gets for a bitmap is no mark of which one it is (each load makes a new
// one), so the button's picture is told by what the button shows.
class ShowDesktop : public ShellCase {
protected:
    void SetUp() override {
        ShellCase::SetUp();
        if (HasFatalFailure()) return;
        empty_ = ProgramBitmap(kDesktopEmptyBitmap);
        icons_ = ProgramBitmap(kDesktopIconsBitmap);
        ASSERT_FALSE(empty_.Empty()) << "no bitmap " << kDesktopEmptyBitmap << " in the program";
        ASSERT_FALSE(icons_.Empty()) << "no bitmap " << kDesktopIconsBitmap << " in the program";
        ASSERT_NE(empty_, icons_) << "the two pictures look alike";
    }

    // Which of the two pictures the button shows: 124, 125, or 0 for neither.
    int ShownPicture() const {
        const Pixels button = CaptureScreen(dlg.Item(ctl::kShowDesktop).Bounds());
        if (Contains(button, empty_)) return kDesktopEmptyBitmap;
        if (Contains(button, icons_)) return kDesktopIconsBitmap;
        return 0;
    }

    // Waits for the button to show `bitmap`; the failure saves what it shows.
    testing::AssertionResult WaitForPicture(int bitmap) const {
        const int shown = e2e::WaitForValue([&] { return ShownPicture(); }, [&](int b) { return b == bitmap; });
        if (shown == bitmap) return testing::AssertionSuccess();
        const std::wstring saved = Save(CaptureScreen(dlg.Item(ctl::kShowDesktop).Bounds()), "shell.show-desktop-button");
        return testing::AssertionFailure() << "the show-desktop button shows "
                                           << (shown ? "bitmap " + std::to_string(shown) : std::string("neither bitmap"))
                                           << ", not " << bitmap << " (saved as " << e2e::Utf8(saved) << ")";
    }

    // Back from the tray by the icon's callback, to where it was: the button is on screen again.
    testing::AssertionResult BringBack(const e2e::Box& where) {
        auto posted = dlg.Post(kTrayCallback, kTrayIconId, WM_LBUTTONDBLCLK);
        if (!posted) return posted;
        const e2e::Box box = e2e::WaitForValue([&] { return dlg.Bounds(); }, [&](const e2e::Box& b) { return b == where; });
        if (box == where) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the dialog came back to " << box << ", not " << where;
    }

private:
    Pixels empty_, icons_;
};

TEST_F(ShowDesktop, PressSwapsThePictureUntilTheRestoreTimer) {
    ASSERT_TRUE(LaunchShown(QueueOfThree(true)));
    const e2e::Box shown = dlg.Bounds();
    ASSERT_TRUE(WaitForPicture(kDesktopEmptyBitmap)) << "at the start";
    const HANDLE atStart = ButtonImage(dlg);

    ASSERT_TRUE(dlg.Click(ctl::kShowDesktop));
    EXPECT_TRUE(WaitParked()) << "the first press parks the dialog";
    const e2e::Box area = NotificationArea();
    const e2e::Box parked{area.left, area.top, 0, 0};
    EXPECT_TRUE(e2e::HoldsFor([&] { return dlg.Bounds() == parked; }))
        << "parked at " << dlg.Bounds() << ", not at the notification area's corner " << parked;
    EXPECT_NE(e2e::WaitForValue([&] { return ButtonImage(dlg); }, [&](HANDLE h) { return h != atStart; }), atStart)
        << "the button kept its bitmap";
    // The restore timer runs 2 minutes: the dialog comes back long before it.
    ASSERT_TRUE(BringBack(shown));
    EXPECT_TRUE(WaitForPicture(kDesktopIconsBitmap)) << "after the press";
    EXPECT_TRUE(e2e::HoldsFor([&] { return ShownPicture() == kDesktopIconsBitmap; })) << "changed back by itself";

    ASSERT_TRUE(dlg.Post(WM_TIMER, 2, 0));
    EXPECT_TRUE(WaitForPicture(kDesktopEmptyBitmap)) << "after the restore timer";
    EXPECT_TRUE(app.Running());
}

TEST_F(ShowDesktop, SecondPressPutsTheFirstPictureBack) {
    ASSERT_TRUE(LaunchShown(QueueOfThree(true)));
    const e2e::Box shown = dlg.Bounds();
    ASSERT_TRUE(WaitForPicture(kDesktopEmptyBitmap)) << "at the start";
    ASSERT_TRUE(dlg.Click(ctl::kShowDesktop));
    ASSERT_TRUE(WaitParked());

    // Back from the tray by a double click on the icon, then the second press.
    ASSERT_TRUE(DoubleClickIcon());
    ASSERT_EQ(e2e::WaitForValue([&] { return dlg.Bounds(); }, [&](const e2e::Box& b) { return b == shown; }), shown);
    ASSERT_TRUE(WaitForPicture(kDesktopIconsBitmap)) << "after the first press";
    ASSERT_TRUE(dlg.Click(ctl::kShowDesktop));
    EXPECT_TRUE(WaitForPicture(kDesktopEmptyBitmap)) << "after the second press";
    EXPECT_TRUE(e2e::HoldsFor([&] { return dlg.Bounds() == shown; })) << "the second press moved the dialog to "
                                                                    << dlg.Bounds();
}

}  // namespace
}  // namespace shell
