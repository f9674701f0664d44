// The shell starts again: the icons of the windows that "Tray me" hid come back with the
// program's own, and still bring their windows back.
//
// Wine 8 cannot end and start its virtual desktop's shell: the desktop's explorer is the shell,
// and a new one exits at once while the desktop window the old one made is still there. So the
// case does what a new shell does on Windows, end to end on the desktop with a taskbar: every
// icon is dropped, and "TaskbarCreated" is sent to every top-level window as explorer sends it.
#include "Input.h"
#include "OtherProgram.h"
#include "ShellCase.h"

#include <algorithm>

namespace shell {
namespace {

TEST_F(ShellCase, IconsOfHiddenWindowsComeBackWhenTheShellStartsAgain) {
    ASSERT_TRUE(LaunchParked(WithTheItems(QueueOfThree(true))));
    OtherProgram host;
    ASSERT_TRUE(host.StartWindowHost(L"Hidden"));
    const HWND window = host.Window();
    ASSERT_TRUE(HideByTrayMe(window));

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
