// Commands to the running copy: "-next" and "-show" handed to the copy that runs, the second
// start ending without a window; and with none running, a start that then does the command.
#include "WallpaperCase.h"

namespace e2e {
namespace {

class RemoteCommands : public WallpaperCase {
protected:
    // A second start with `arguments`, which must end of itself without showing a window.
    testing::AssertionResult SecondStartHandsOver(const std::wstring& arguments) {
        App second;
        auto started = second.Start(arguments);
        if (!started) return started;
        if (!second.WaitForExit(kExitWait))
            return testing::AssertionFailure() << "the second start of " << Utf8(arguments) << " still runs";
        const std::optional<DWORD> code = second.ExitCode();
        if (!code || *code != 0)
            return testing::AssertionFailure() << "the second start ended with code " << (code ? *code : 259u);
        return testing::AssertionSuccess();
    }
};

TEST_F(RemoteCommands, NextGoesToTheRunningCopy) {
    ASSERT_TRUE(MonitorsAre(kFullHdScreen));
    ASSERT_TRUE(LaunchShownOverFour());
    ASSERT_TRUE(wallpaper_file::Remove());
    ASSERT_TRUE(SecondStartHandsOver(L"-next"));
    EXPECT_TRUE(WallpaperIs(Solid(kBlue))) << "the running copy's next wallpaper";
    EXPECT_EQ(profile::WaitFor(L"CurrentImage", Dword(2)), Dword(2));
    ASSERT_TRUE(wallpaper_file::Remove());
    ASSERT_TRUE(SecondStartHandsOver(L"-NEXT")) << "in capitals";
    EXPECT_TRUE(WallpaperIs(Solid(kYellow)));
    EXPECT_TRUE(app.Running());
}

// The same message from a program that is not Quillon (this driver) is refused and does nothing.
TEST_F(RemoteCommands, ACommandFromAnotherProgramIsRefused) {
    ASSERT_TRUE(LaunchShownOverFour());
    ASSERT_TRUE(wallpaper_file::Remove());
    HWND sender = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(sender);
    uint32_t next = 1;  // what "-next" hands over
    COPYDATASTRUCT data{0x51434D44, sizeof(next), &next};
    LRESULT taken = -1;
    ASSERT_TRUE(dlg.Send(WM_COPYDATA, reinterpret_cast<WPARAM>(sender), reinterpret_cast<LPARAM>(&data), &taken));
    DestroyWindow(sender);
    EXPECT_EQ(taken, FALSE) << "the dialog took a command from this driver";
    EXPECT_TRUE(HoldsFor([] { return !wallpaper_file::Exists(); })) << "the wallpaper changed";
    EXPECT_EQ(profile::Read(L"CurrentImage"), Dword(1));
}

TEST_F(RemoteCommands, ShowBringsTheRunningCopysDialogBack) {
    profile::Entries seed = kReturningUser;
    ASSERT_TRUE(Launch(L"", seed));
    ASSERT_TRUE(WaitParked()) << "a plain start parks the dialog";
    ASSERT_TRUE(SecondStartHandsOver(L"-show"));
    const Box box = WaitForValue([&] { return dlg.Bounds(); }, [](const Box& b) { return !b.Empty(); });
    EXPECT_FALSE(box.Empty()) << "the dialog stayed at the notification area";
}

TEST_F(RemoteCommands, WithNoCopyRunningNextStartsAndThenTakesTheNext) {
    ASSERT_TRUE(MonitorsAre(kFullHdScreen));
    profile::Entries seed = kReturningUser;
    ASSERT_TRUE(AddOneCellOverFour(seed));
    // The start composes one wallpaper (green), then the command the next one (blue).
    ASSERT_TRUE(Launch(L"-next", seed));
    EXPECT_EQ(profile::WaitFor(L"CurrentImage", Dword(2), kWallpaperWait), Dword(2));
    EXPECT_TRUE(WallpaperIs(Solid(kBlue)));
    EXPECT_TRUE(app.Running()) << "the copy that took the command runs on";
}

TEST_F(RemoteCommands, WithNoCopyRunningShowStartsWithTheDialogShown) {
    ASSERT_TRUE(Launch(L"-show", kReturningUser));
    // The start parks the dialog as ever, then the command brings it back, to stay.
    EXPECT_TRUE(WaitUntil([&] { return HoldsFor([&] { return !Parked(); }); }, kStartWait))
        << "parked: " << dlg.Bounds();
}

TEST_F(RemoteCommands, APlainSecondStartStillRunsFully) {
    ASSERT_TRUE(LaunchShown());
    App second;
    ASSERT_TRUE(second.Start(L"-noexit"));
    EXPECT_TRUE(second.WaitForMainDialog()) << "the second copy has its own dialog";
    EXPECT_TRUE(second.Running());
    second.Stop();
}

}  // namespace
}  // namespace e2e
