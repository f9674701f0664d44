// The shell starts again: the icons of the windows that "Tray me" hid come back with the
// program's own, and still bring their windows back.
//
// Wine 8 cannot end and start its virtual desktop's shell: the desktop's explorer is the shell,
// and a new one exits at once while the desktop window the old one made is still there. So the
// case does what a new shell does on Windows, end to end on the desktop with a taskbar: every
// icon is dropped, and "TaskbarCreated" is sent to every top-level window as explorer sends it.
#include "Input.h"
#include "ShellCase.h"

#include <algorithm>

namespace shell {
namespace {

using e2e::Dword;

TEST_F(ShellCase, IconsOfHiddenWindowsComeBackWhenTheShellStartsAgain) {
    profile::Entries seed = QueueOfThree(true);
    for (const wchar_t* item : {L"DisplayVisible", L"DisplayMonitor", L"DisplayTrayMe"})
        seed.emplace_back(item, Dword(1));
    ASSERT_TRUE(LaunchParked(seed));
    const std::wstring program = e2e::App::ProgramPath();
    std::wstring line = L"\"" + program.substr(0, program.find_last_of(L"\\/") + 1) +
                        L"menuvane_window_host.exe\" --window --title=Hidden";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION host{};
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &host));
    CloseHandle(host.hThread);
    struct EndHost {
        HANDLE process;
        ~EndHost() {
            TerminateProcess(process, 0);
            CloseHandle(process);
        }
    } endHost{host.hProcess};
    HWND window = nullptr;
    ASSERT_TRUE(e2e::WaitUntil(
        [&] { return (window = FindWindowW(L"QuillonMenuvaneHostWindow", L"Hidden")) != nullptr; }, e2e::kStartWait));
    const UINT trayMe = RegisterWindowMessageA("OVIK_TRAY_MSG-{46A93B29-BA47-48f6-BA80-7F12AF45CED4}");
    ASSERT_TRUE(PostMessageW(window, WM_SYSCOMMAND, trayMe, 0));
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(window) && IconKnown(window, 5); }));

    // The shell that starts again knows no icon.
    ASSERT_TRUE(RemoveIcon(window, 5));
    ASSERT_TRUE(RemoveIcon(dlg.Handle(), kTrayIconId));
    ASSERT_TRUE(e2e::WaitUntil([&] {
        std::vector<ShownIcon> icons;
        return ReadShownIcons(icons) && icons.empty();
    }));
    ASSERT_TRUE(SendNotifyMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0));

    EXPECT_TRUE(e2e::WaitUntil([&] { return IconKnown(dlg.Handle(), kTrayIconId); })) << "the program's own icon";
    EXPECT_TRUE(e2e::WaitUntil([&] { return IconKnown(window, 5); })) << "the hidden window's icon";
    // The icon still answers: a press brings the window back.
    const std::vector<ShownIcon> icons =
        WaitForShownIcons([](const std::vector<ShownIcon>& shown) { return shown.size() == 2; });
    const auto hidden = std::find_if(icons.begin(), icons.end(), [](const ShownIcon& icon) { return icon.tip == L"Hidden"; });
    ASSERT_NE(hidden, icons.end()) << icons;
    ASSERT_TRUE(ClickAt(Centre(hidden->cell), Button::kLeft, 1));
    EXPECT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(window) != FALSE; })) << "the press did not show it";
}

}  // namespace
}  // namespace shell
