// No change under a full-screen program: a rotation that falls due while one is in front waits,
// and one application is made once it has gone; the tray's commands act at once meanwhile.
//
// Wine's shell reports no full-screen state whatever is on the screen (its
// SHQueryUserNotificationState always answers "accepts notifications"), so beside a full-screen
// window of this driver the state is given through the one seam the program reads it by: the
// file that QUILLON_NOTIFICATION_STATE_FILE names, which the program reads in place of the shell.
#include "WallpaperCase.h"

#include <fstream>

namespace e2e {
namespace {

namespace cmd = ids::tray_menu;

constexpr int kBusy = 2;                   // QUNS_BUSY: a full-screen window in front
constexpr int kAcceptsNotifications = 5;  // QUNS_ACCEPTS_NOTIFICATIONS

class FullScreen : public WallpaperCase {
protected:
    void SetUp() override {
        WallpaperCase::SetUp();
        if (HasFatalFailure()) return;
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        stateFile_ = std::wstring(temp) + L"QuillonNotificationState.txt";
        ASSERT_TRUE(SetEnvironmentVariableW(L"QUILLON_NOTIFICATION_STATE_FILE", stateFile_.c_str()));
    }
    void TearDown() override {
        WallpaperCase::TearDown();
        SetEnvironmentVariableW(L"QUILLON_NOTIFICATION_STATE_FILE", nullptr);
        DeleteFileW(stateFile_.c_str());
        if (window_) DestroyWindow(window_);
    }

    testing::AssertionResult SetState(int state) {
        std::ofstream out(stateFile_.c_str(), std::ios::binary | std::ios::trunc);
        out << state;
        out.close();
        if (!out) return testing::AssertionFailure() << "cannot write " << Utf8(stateFile_);
        return testing::AssertionSuccess();
    }

    // A window of this driver over the whole screen, topmost, as a full-screen program shows one.
    void ShowFullScreenWindow() {
        window_ = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"Full screen", WS_POPUP | WS_VISIBLE, 0, 0,
                                  GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        SetForegroundWindow(window_);
    }
    void CloseFullScreenWindow() {
        DestroyWindow(window_);
        window_ = nullptr;
    }

    // A rotation period long enough that only the posted timer messages fall due.
    testing::AssertionResult AddSeed(bool hold, profile::Entries& seed) {
        seed.emplace_back(L"UseTimer", Dword(1));
        seed.emplace_back(L"TimerMinutes", Dword(600));
        if (!hold) seed.emplace_back(L"HoldUnderFullScreen", Dword(0));
        return AddOneCellOverFour(seed);
    }

    std::wstring stateFile_;
    HWND window_ = nullptr;
};

// The timers whose application waits: the rotation and the midnight update.
struct DueTimer {
    const char* name;
    WPARAM id;
};
void PrintTo(const DueTimer& t, std::ostream* out) { *out << t.name; }

class HeldTimer : public FullScreen, public testing::WithParamInterface<DueTimer> {};

TEST_P(HeldTimer, IsMadeOnceTheFullScreenProgramEnds) {
    const WPARAM timer = GetParam().id;
    ASSERT_TRUE(MonitorsAre(kFullHdScreen));
    profile::Entries seed;
    ASSERT_TRUE(AddSeed(true, seed));
    ASSERT_TRUE(SetState(kBusy));
    ShowFullScreenWindow();
    ASSERT_TRUE(LaunchShown(seed));
    ASSERT_TRUE(HoldsFor([] { return !wallpaper_file::Exists(); })) << "a rotation period was set: no change at start";

    // It falls due twice while the full-screen program runs.
    ASSERT_TRUE(dlg.Post(WM_TIMER, timer, 0));
    ASSERT_TRUE(dlg.Post(WM_TIMER, timer, 0));
    EXPECT_TRUE(HoldsFor([] { return !wallpaper_file::Exists(); }, Millis{3000})) << "changed under a full-screen program";
    EXPECT_EQ(profile::Read(L"CurrentImage"), Dword(0));

    CloseFullScreenWindow();
    ASSERT_TRUE(SetState(kAcceptsNotifications));
    EXPECT_TRUE(WallpaperIs(Solid(kGreen))) << "the held rotation, once the full-screen program went";
    EXPECT_EQ(profile::WaitFor(L"CurrentImage", Dword(1)), Dword(1));
    // One application for both: nothing follows.
    ASSERT_TRUE(wallpaper_file::Remove());
    EXPECT_TRUE(HoldsFor([] { return !wallpaper_file::Exists(); }, Millis{3000})) << "a second held application";
    EXPECT_EQ(profile::Read(L"CurrentImage"), Dword(1));
}

INSTANTIATE_TEST_SUITE_P(Table, HeldTimer,
                         testing::Values(DueTimer{"Rotation", 1}, DueTimer{"Midnight", 3}), CaseName());

TEST_F(FullScreen, TheTraysNextActsAtOnceUnderAFullScreenProgram) {
    profile::Entries seed;
    ASSERT_TRUE(AddSeed(true, seed));
    ASSERT_TRUE(SetState(kBusy));
    ASSERT_TRUE(LaunchShown(seed));
    ASSERT_TRUE(PostTrayCommand(cmd::kNextImage));
    EXPECT_TRUE(WallpaperIs(Solid(kGreen)));
}

TEST_F(FullScreen, WithTheOptionOffARotationIsMadeAtOnce) {
    profile::Entries seed;
    ASSERT_TRUE(AddSeed(false, seed));
    ASSERT_TRUE(SetState(kBusy));
    ASSERT_TRUE(LaunchShown(seed));
    ASSERT_TRUE(dlg.Post(WM_TIMER, 1, 0));
    EXPECT_TRUE(WallpaperIs(Solid(kGreen)));
}

}  // namespace
}  // namespace e2e
