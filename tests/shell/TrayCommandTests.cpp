// The tray's commands on the dialog: the next wallpaper, and the dialog's way back from the tray and into it again.
#include "Input.h"
#include "ShellCase.h"

namespace shell {
namespace {

using e2e::Box;
using e2e::Dword;

// Where a window of this size sits when centred on the primary screen, in integer halves.
Box CentredOn(const e2e::Screen& screen, const Box& box) {
    return Box{screen.width / 2 - box.width / 2, screen.height / 2 - box.height / 2, box.width, box.height};
}

// Parked: at the notification area's top left corner, with no size.
Box ParkedBox() {
    const Box area = NotificationArea();
    return Box{area.left, area.top, 0, 0};
}

TEST_F(ShellCase, NextImageAppliesTheNextEntryAndSaves) {
    // With the rotation timer on, the start applies nothing and "CurrentImage" stays at 0.
    ASSERT_TRUE(LaunchParked(QueueOfThree(true)));
    ASSERT_TRUE(e2e::HoldsFor([] { return profile::Read(L"CurrentImage") == Dword(0); }))
        << "the start moved \"CurrentImage\" to " << profile::Read(L"CurrentImage");
    ASSERT_FALSE(profile::Exists(L"NbRows")) << "saved before the command";
    const ULONGLONG written = WallpaperWriteTime();

    ASSERT_TRUE(PostCommand(cmd::kNextImage));
    EXPECT_EQ(profile::WaitFor(L"CurrentImage", Dword(1)), Dword(1));
    EXPECT_TRUE(e2e::HoldsFor([] { return profile::Read(L"CurrentImage") == Dword(1); }))
        << "one command moved \"CurrentImage\" on to " << profile::Read(L"CurrentImage");
    // The command saves the settings before it applies them.
    EXPECT_EQ(profile::Read(L"NbRows"), Dword(1));
    EXPECT_EQ(profile::Read(L"NumImages"), Dword(3));
    EXPECT_TRUE(e2e::WaitUntil([&] { return WallpaperWriteTime() > written; }))
        << "the wallpaper file was not written anew (last write " << written << ", now " << WallpaperWriteTime() << ")";
}

// How the user asks for the dialog: a double click on the icon, or the same callback message
// that the shell sends for it.
struct ReturnCase {
    const char* name;
    bool mouse;
};
void PrintTo(const ReturnCase& c, std::ostream* out) { *out << c.name; }

const ReturnCase kReturns[] = {
    {"DoubleClickOnTheIcon", true},
    {"PostedDoubleClickCallback", false},
};

class ReturnFromTray : public ShellCase, public testing::WithParamInterface<ReturnCase> {
protected:
    testing::AssertionResult AskForTheDialog() {
        if (GetParam().mouse) return DoubleClickIcon();
        return dlg.Post(kTrayCallback, kTrayIconId, WM_LBUTTONDBLCLK);
    }
};

TEST_P(ReturnFromTray, ComesBackToItsRectangleAndOkOrCancelParkIt) {
    // Without the rotation timer the start applies entry 1 while the list still selects entry 0,
    // the one current when the dialog was filled.
    ASSERT_TRUE(LaunchParked(QueueOfThree(false)));
    ASSERT_EQ(profile::WaitFor(L"CurrentImage", Dword(1)), Dword(1));
    const Box parked = ParkedBox();
    EXPECT_EQ(dlg.Bounds(), parked) << "parked elsewhere than the notification area " << NotificationArea();
    ShownIcon icon;
    ASSERT_TRUE(WaitForOwnIcon(icon));

    for (const int button : {e2e::ctl::kOk, e2e::ctl::kCancel}) {
        SCOPED_TRACE("parked again with button " + std::to_string(button));
        ASSERT_TRUE(AskForTheDialog());
        const Box back = e2e::WaitForValue([&] { return dlg.Bounds(); }, [](const Box& b) { return !b.Empty(); });
        ASSERT_FALSE(back.Empty()) << "the dialog did not come back from the tray";
        // The rectangle it had before it first parked: centred on the screen at the start.
        EXPECT_EQ(back, CentredOn(e2e::PrimaryScreen(), back));
        EXPECT_EQ(SelectedEntries(), std::vector<int>{1}) << "the current entry is 1";
        EXPECT_TRUE(dlg.Visible());

        ASSERT_TRUE(dlg.Click(button));
        EXPECT_TRUE(WaitParked());
        // Parked where the notification area is, and it stays there.
        EXPECT_TRUE(e2e::HoldsFor([&] { return dlg.Bounds() == parked; }))
            << "parked at " << dlg.Bounds() << ", not at the notification area's corner " << parked;
        EXPECT_TRUE(app.Running()) << "the button ended the program";
    }
}

TEST_P(ReturnFromTray, BeforeTheFirstParkTheDialogStaysAndComesForward) {
    ASSERT_TRUE(LaunchShown(QueueOfThree(true)));
    const Box shown = dlg.Bounds();
    ASSERT_FALSE(shown.Empty());
    // Another window in front, which the dialog must come before.
    HWND other = CreateWindowExW(0, L"Static", L"in front", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(other);
    SetForegroundWindow(other);
    ASSERT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == other; }, e2e::Millis{2000}))
        << "the driver's window did not come to the front";

    ASSERT_TRUE(AskForTheDialog());
    EXPECT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == dlg.Handle(); }))
        << "the foreground window is " << e2e::Window(GetForegroundWindow());
    EXPECT_TRUE(e2e::HoldsFor([&] { return dlg.Bounds() == shown; })) << "moved to " << dlg.Bounds();
    EXPECT_EQ(SelectedEntries(), std::vector<int>{0});
    DestroyWindow(other);
}

INSTANTIATE_TEST_SUITE_P(Table, ReturnFromTray, testing::ValuesIn(kReturns), e2e::CaseName());

}  // namespace
}  // namespace shell
