// The hotkeys: set in the options, taken at OK, each doing its action when the system sends it
// (WM_HOTKEY to the dialog, and one pressed as keys), and a combination another program holds
// named in a message and left unset.
#include "WallpaperCase.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

namespace e2e {
namespace {

namespace cmd = ids::tray_menu;
namespace opt = ids::options_dialog;

// The hotkey control's word: the virtual key, HOTKEYF_CONTROL | HOTKEYF_ALT above it.
constexpr DWORD kCtrlAlt = (HOTKEYF_CONTROL | HOTKEYF_ALT) << 8;
constexpr DWORD kCtrlAltN = kCtrlAlt | 'N';
constexpr DWORD kCtrlAltP = kCtrlAlt | 'P';

// The ids the program registers its hotkeys under.
constexpr WPARAM kNextId = 1;
constexpr WPARAM kPreviousId = 2;
constexpr WPARAM kHideId = 3;
constexpr WPARAM kShowId = 4;

class Hotkeys : public WallpaperCase {
protected:
    // Opens the options from the tray command, sets the hotkey controls given, and presses OK.
    testing::AssertionResult SetInOptions(const std::vector<std::pair<int, DWORD>>& controls) {
        auto posted = dlg.Post(WM_COMMAND, MAKEWPARAM(cmd::kOptions, 0), 0);
        if (!posted) return posted;
        Dialog options(app.WaitForMessageBox());
        if (!options || !options.Item(opt::kHotkeyNext))
            return testing::AssertionFailure() << "the options did not open with their hotkeys";
        for (const auto& [id, word] : controls) {
            auto set = options.Item(id).Send(HKM_SETHOTKEY, word, 0);
            if (!set) return set;
        }
        auto ok = options.Click(IDOK);
        if (!ok) return ok;
        if (!WaitUntil([&] { return !options.Exists(); }))
            return testing::AssertionFailure() << "the options stayed open after OK";
        return testing::AssertionSuccess();
    }
};

TEST_F(Hotkeys, NoneIsSetByDefault) {
    ASSERT_TRUE(LaunchShown());
    ASSERT_TRUE(dlg.Post(WM_COMMAND, MAKEWPARAM(cmd::kOptions, 0), 0));
    Dialog options(app.WaitForMessageBox());
    ASSERT_TRUE(options && options.Item(opt::kHotkeyNext)) << "no options dialog with hotkeys";
    for (int id : {opt::kHotkeyNext, opt::kHotkeyPrevious, opt::kHotkeyHide, opt::kHotkeyShow}) {
        LRESULT word = -1;
        ASSERT_TRUE(options.Item(id).Send(HKM_GETHOTKEY, 0, 0, &word));
        EXPECT_EQ(word, 0) << "control " << id;
    }
    EXPECT_EQ(options.CheckState(opt::kHoldUnderFullScreen), BST_CHECKED) << "held under a full-screen program by default";
    ASSERT_TRUE(options.Click(IDCANCEL));
}

TEST_F(Hotkeys, NextAndPreviousActWhenTheSystemSendsTheirHotkeys) {
    ASSERT_TRUE(MonitorsAre(kFullHdScreen));
    ASSERT_TRUE(LaunchShownOverFour());
    ASSERT_TRUE(SetInOptions({{opt::kHotkeyNext, kCtrlAltN}, {opt::kHotkeyPrevious, kCtrlAltP}}));
    EXPECT_EQ(profile::WaitFor(L"HotkeyNext", Dword(kCtrlAltN)), Dword(kCtrlAltN));
    EXPECT_EQ(profile::WaitFor(L"HotkeyPrevious", Dword(kCtrlAltP)), Dword(kCtrlAltP));
    EXPECT_FALSE(app.FindMessageBox()) << "a message after OK: " << Utf8(app.FindMessageBox().Message());

    ASSERT_TRUE(PostAfterRemovingTheFile(WM_HOTKEY, kNextId, MAKELPARAM(MOD_CONTROL | MOD_ALT, 'N')));
    EXPECT_TRUE(WallpaperIs(Solid(kBlue))) << "the next wallpaper's hotkey";
    ASSERT_TRUE(PostAfterRemovingTheFile(WM_HOTKEY, kPreviousId, MAKELPARAM(MOD_CONTROL | MOD_ALT, 'P')));
    EXPECT_TRUE(WallpaperIs(Solid(kGreen))) << "the previous wallpaper's hotkey";

    // The same combination pressed on the keyboard, wherever the focus is.
    ASSERT_TRUE(wallpaper_file::Remove());
    INPUT keys[6] = {};
    const WORD sequence[3] = {VK_CONTROL, VK_MENU, 'N'};
    for (int i = 0; i < 3; ++i) {
        keys[i].type = keys[5 - i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = keys[5 - i].ki.wVk = sequence[i];
        keys[5 - i].ki.dwFlags = KEYEVENTF_KEYUP;
    }
    ASSERT_EQ(SendInput(6, keys, sizeof(INPUT)), 6u) << "SendInput, error " << GetLastError();
    EXPECT_TRUE(WallpaperIs(Solid(kBlue))) << "Ctrl+Alt+N pressed";
}

TEST_F(Hotkeys, ACombinationHeldByAnotherProgramIsNamedAndLeftUnset) {
    // This driver holds Ctrl+Alt+P, as another program would.
    ASSERT_TRUE(RegisterHotKey(nullptr, 0x51, MOD_CONTROL | MOD_ALT, 'P')) << "error " << GetLastError();
    ASSERT_TRUE(LaunchShown());
    ASSERT_TRUE(SetInOptions({{opt::kHotkeyNext, kCtrlAltN}, {opt::kHotkeyPrevious, kCtrlAltP}}));
    MessageBoxWindow message = app.WaitForMessageBox();
    ASSERT_TRUE(message) << "no message named the refused combination";
    const std::wstring text = message.Message();
    EXPECT_NE(text.find(L"+P"), std::wstring::npos) << Utf8(text);
    EXPECT_NE(text.find(L"Previous wallpaper"), std::wstring::npos) << Utf8(text);
    EXPECT_EQ(text.find(L"+N"), std::wstring::npos) << "the one taken is not named: " << Utf8(text);
    ASSERT_TRUE(message.Press(IDOK));
    EXPECT_EQ(profile::WaitFor(L"HotkeyPrevious", Dword(0)), Dword(0)) << "the refused one is stored unset";
    EXPECT_EQ(profile::WaitFor(L"HotkeyNext", Dword(kCtrlAltN)), Dword(kCtrlAltN)) << "the other one is kept";
    UnregisterHotKey(nullptr, 0x51);

    // The options show it unset.
    ASSERT_TRUE(dlg.Post(WM_COMMAND, MAKEWPARAM(cmd::kOptions, 0), 0));
    Dialog options(app.WaitForMessageBox());
    ASSERT_TRUE(options && options.Item(opt::kHotkeyPrevious));
    LRESULT word = -1;
    ASSERT_TRUE(options.Item(opt::kHotkeyPrevious).Send(HKM_GETHOTKEY, 0, 0, &word));
    EXPECT_EQ(word, 0);
    ASSERT_TRUE(options.Click(IDCANCEL));
}

// A top-level window of this driver that notes the messages it receives, standing in for the
// program in front and for every program Menuvane hid windows in.
class NotingWindow {
public:
    NotingWindow() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"QuillonHotkeyProbe";
        RegisterClassW(&windowClass);
        handle_ = CreateWindowExW(0, L"QuillonHotkeyProbe", L"Probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                                  300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        s_received.clear();
    }
    ~NotingWindow() { DestroyWindow(handle_); }
    HWND Handle() const { return handle_; }

    // Pumps this thread's messages until `message` (with `wParam`, when given) has come.
    static bool Received(UINT message, std::optional<WPARAM> wParam = std::nullopt) {
        return WaitUntil([&] {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            return std::any_of(s_received.begin(), s_received.end(), [&](const std::pair<UINT, WPARAM>& m) {
                return m.first == message && (!wParam || m.second == *wParam);
            });
        });
    }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        s_received.emplace_back(message, wParam);
        if (message == WM_SYSCOMMAND) return 0;  // noted, not carried out
        return DefWindowProcW(window, message, wParam, lParam);
    }

    static inline std::vector<std::pair<UINT, WPARAM>> s_received;
    HWND handle_ = nullptr;
};

// What the two window hotkeys hand to Menuvane: "Tray me"'s command to the window in front, as
// its item would, and the restore message to every program. Menuvane carries them out in each
// program; its own cases show that part.
TEST_F(Hotkeys, HideAndShowHandTheirCommandsToTheWindows) {
    ASSERT_TRUE(LaunchShown());
    NotingWindow probe;
    ASSERT_TRUE(probe.Handle());
    SetForegroundWindow(probe.Handle());
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == probe.Handle(); })) << "the probe is not in front";

    const UINT trayCommand = RegisterWindowMessageA("OVIK_TRAY_MSG-{46A93B29-BA47-48f6-BA80-7F12AF45CED4}");
    const UINT restore = RegisterWindowMessageA("OVIK_RESTORE_MSG-{46A93B29-BA47-48f6-BA80-7F12AF45CED6}");
    ASSERT_TRUE(dlg.Post(WM_HOTKEY, kHideId, 0));
    EXPECT_TRUE(NotingWindow::Received(WM_SYSCOMMAND, trayCommand)) << "no \"Tray me\" command reached the window in front";
    ASSERT_TRUE(dlg.Post(WM_HOTKEY, kShowId, 0));
    EXPECT_TRUE(NotingWindow::Received(restore)) << "no restore message reached the program's window";
}

}  // namespace
}  // namespace e2e
