// The tray icon's menu: its commands in the program's language ("Previous" greyed while there is no wallpaper before, "Show hidden windows" while no window is hidden), the default in bold, and what picking them does.
#include <algorithm>

#include "Input.h"
#include "PopupMenu.h"
#include "OtherProgram.h"
#include "ShellCase.h"

namespace shell {
namespace {

using e2e::Dword;
using e2e::Utf8;

std::string CaseName() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

struct MenuCase {
    const char* name;
    const wchar_t* language;  // the profile's "Language", or nullptr for the program's own texts
    std::vector<MenuLine> lines;
    WORD nextImageKey;  // the underlined letters of two of the lines
    WORD exitKey;
    // "Next" commands before the menu opens: the queue has a rotation period, so the start shows
    // nothing; after two there is a wallpaper before the one shown and "Previous" is offered.
    int nextsFirst = 0;
};
void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }

const MenuCase kMenus[] = {
    {"BuiltIn", nullptr,
     {{cmd::kConfigure, L"&Configure Brindle"},
      {cmd::kNextImage, L"Set Wallpaper to &Next Image"},
      {cmd::kPreviousImage, L"Set Wallpaper to &Previous Image", true},
      {0, nullptr},
      {cmd::kShowHiddenWindows, L"Show hidden windows", true},
      {cmd::kOptions, L"&Options"},
      {cmd::kExit, L"E&xit Brindle"}},
     'N', 'X'},
    {"French", L"fr",
     {{cmd::kConfigure, L"&Configurer Brindle"},
      {cmd::kNextImage, L"Passer à l'image &suivante"},
      {cmd::kPreviousImage, L"Passer à l'image &précédente", true},
      {0, nullptr},
      {cmd::kShowHiddenWindows, L"Afficher les fenêtres masquées", true},
      {cmd::kOptions, L"&Options"},
      {cmd::kExit, L"&Quitter Brindle"}},
     'S', 'Q'},
    {"BuiltInWithAWallpaperBefore", nullptr,
     {{cmd::kConfigure, L"&Configure Brindle"},
      {cmd::kNextImage, L"Set Wallpaper to &Next Image"},
      {cmd::kPreviousImage, L"Set Wallpaper to &Previous Image"},
      {0, nullptr},
      {cmd::kShowHiddenWindows, L"Show hidden windows", true},
      {cmd::kOptions, L"&Options"},
      {cmd::kExit, L"E&xit Brindle"}},
     'N', 'X', 2},
};

class TrayMenu : public ShellCase, public testing::WithParamInterface<MenuCase> {
protected:
    profile::Entries Seed() const {
        profile::Entries seed = QueueOfThree(true);
        if (GetParam().language) seed.emplace_back(L"Language", e2e::Sz(GetParam().language));
        return seed;
    }

    // Opens the menu with the right button on the icon, as the user does; `before` is the
    // screen just before it.
    testing::AssertionResult OpenMenu(e2e::Window& menu, Pixels* before = nullptr) {
        if (before) *before = CaptureWholeScreen();
        auto clicked = RightClickIcon();
        if (!clicked) return clicked;
        menu = WaitForPopupMenu(app.Pid());
        if (!menu) return testing::AssertionFailure() << "no menu of the program came up after a right click on its icon";
        return testing::AssertionSuccess();
    }
};

TEST_P(TrayMenu, OffersItsCommandsWithConfigureInBoldAndShowHiddenWindowsGreyedWhileNoneIs) {
    const MenuCase& c = GetParam();
    // The driver's own menus of these lines are drawn before the program runs. Once "next image"
    // has applied a picture the desktop repaints in its own time, and a repaint between the
    // screen before a menu and the menu would be taken for the menu.
    Pixels expected;
    ASSERT_TRUE(PictureOfMenu(c.lines, cmd::kConfigure, expected));
    // The same lines with another default, or with another text, look different: the comparison
    // tells bold and text apart.
    Pixels otherDefault;
    ASSERT_TRUE(PictureOfMenu(c.lines, cmd::kNextImage, otherDefault));
    std::vector<MenuLine> otherText = c.lines;
    otherText[5].text = L"&Option";
    Pixels otherWords;
    ASSERT_TRUE(PictureOfMenu(otherText, cmd::kConfigure, otherWords));

    ASSERT_TRUE(LaunchParked(Seed()));
    ASSERT_EQ(profile::WaitFor(L"CurrentImage", Dword(0)), Dword(0));
    for (int n = 1; n <= c.nextsFirst; ++n) {
        ASSERT_TRUE(PostCommand(cmd::kNextImage));
        ASSERT_EQ(profile::WaitFor(L"CurrentImage", Dword(n)), Dword(n));
    }
    e2e::Window menu;
    Pixels before;
    ASSERT_TRUE(OpenMenu(menu, &before));
    const Pixels shown = PaintedPicture(menu, before);
    ASSERT_FALSE(shown.Empty()) << "no picture of the menu at " << menu.Bounds();

    // Picking a line by its letter sends that line's command: the menu is live, not a picture.
    ASSERT_TRUE(TypeKey(c.nextImageKey));
    EXPECT_TRUE(e2e::WaitUntil([&] { return !menu.Visible(); })) << "the menu stayed open after its letter";
    const DWORD next = static_cast<DWORD>((c.nextsFirst + 1) % 3);
    EXPECT_EQ(profile::WaitFor(L"CurrentImage", Dword(next)), Dword(next)) << "\"next image\" did not apply the next entry";

    const std::string difference = Difference(shown, expected);
    if (!difference.empty()) {
        Save(shown, CaseName() + ".shown");
        Save(expected, CaseName() + ".expected");
    }
    EXPECT_EQ(difference, "") << "the program's menu does not look like one of the lines it should offer";
    EXPECT_NE(shown, otherDefault) << "the bold line cannot be told from the picture";
    std::vector<MenuLine> otherGrey = c.lines;
    otherGrey[2].grayed = !otherGrey[2].grayed;
    Pixels otherPrevious;
    ASSERT_TRUE(PictureOfMenu(otherGrey, cmd::kConfigure, otherPrevious));
    EXPECT_NE(shown, otherPrevious) << "a greyed \"Previous\" cannot be told from an offered one";
    EXPECT_NE(shown, otherWords) << "a changed text cannot be told from the picture";
}

TEST_P(TrayMenu, ExitEndsTheProgramAndTakesItsIcon) {
    const MenuCase& c = GetParam();
    ASSERT_TRUE(LaunchParked(Seed()));
    ShownIcon icon;
    ASSERT_TRUE(WaitForOwnIcon(icon));
    const HWND dialog = dlg.Handle();
    e2e::Window menu;
    ASSERT_TRUE(OpenMenu(menu));
    ASSERT_TRUE(TypeKey(c.exitKey));
    EXPECT_TRUE(app.WaitForExit(e2e::kExitWait)) << "still running " << e2e::kExitWait.count() << " ms after Exit";
    EXPECT_TRUE(WaitForNoIcon()) << "after Exit";
    EXPECT_FALSE(IsWindow(dialog)) << "the dialog outlived the exit";
}

INSTANTIATE_TEST_SUITE_P(Table, TrayMenu, testing::ValuesIn(kMenus), e2e::CaseName());

// "Show hidden windows" shows the windows that "Tray me" hid in every program.
TEST_F(ShellCase, ShowHiddenWindowsShowsWhatTrayMeHidInEveryProgram) {
    ASSERT_TRUE(LaunchParked(WithTheItems(QueueOfThree(true))));
    OtherProgram notepad;
    ASSERT_TRUE(notepad.Start(L"notepad.exe", L"Notepad"));
    OtherProgram host;
    ASSERT_TRUE(host.StartWindowHost(L"Hidden"));
    for (HWND window : {notepad.Window(), host.Window()})
        ASSERT_TRUE(HideByTrayMe(window));

    // The item is offered now: the menu is the built-in one with it enabled.
    const std::vector<MenuLine> lines = {{cmd::kConfigure, L"&Configure Brindle"},
                                         {cmd::kNextImage, L"Set Wallpaper to &Next Image"},
                                         {cmd::kPreviousImage, L"Set Wallpaper to &Previous Image", true},
                                         {0, nullptr},
                                         {cmd::kShowHiddenWindows, L"Show hidden windows"},
                                         {cmd::kOptions, L"&Options"},
                                         {cmd::kExit, L"E&xit Brindle"}};
    Pixels expected;
    ASSERT_TRUE(PictureOfMenu(lines, cmd::kConfigure, expected));
    // Three icons now: the program's is the one with the date as its tip.
    const std::vector<ShownIcon> icons =
        WaitForShownIcons([](const std::vector<ShownIcon>& shown) { return shown.size() == 3; });
    ASSERT_EQ(icons.size(), 3u) << icons;
    const auto own = std::find_if(icons.begin(), icons.end(), [](const ShownIcon& icon) {
        return icon.tip != L"Hidden" && icon.tip.find(L"Notepad") == std::wstring::npos;
    });
    ASSERT_NE(own, icons.end()) << icons;
    const Pixels before = CaptureWholeScreen();
    ASSERT_TRUE(ClickAt(Centre(own->cell), Button::kRight, 1));
    const e2e::Window menu = WaitForPopupMenu(app.Pid());
    ASSERT_TRUE(menu) << "no menu after a right click on the icon";
    const Pixels shown = PaintedPicture(menu, before);
    EXPECT_EQ(Difference(shown, expected), "") << "the menu does not offer \"Show hidden windows\"";

    // Down to the item, as the user's keys go: the first line, the next two (the keys stop on a
    // greyed line too), then past the separator.
    for (WORD key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN})
        ASSERT_TRUE(TypeKey(key));
    for (HWND window : {notepad.Window(), host.Window()}) {
        EXPECT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(window) != FALSE; })) << "still hidden";
        EXPECT_TRUE(e2e::WaitUntil([&] { return !IconKnown(window, 5); })) << "its icon stayed";
    }
}

// Exit posted as the menu sends it, without the menu: the command alone ends the program.
TEST_F(ShellCase, ExitCommandEndsTheProgramAndTakesItsIcon) {
    ASSERT_TRUE(LaunchParked({}));
    ShownIcon icon;
    ASSERT_TRUE(WaitForOwnIcon(icon));
    ASSERT_TRUE(PostCommand(cmd::kExit));
    EXPECT_TRUE(app.WaitForExit(e2e::kExitWait)) << "still running " << e2e::kExitWait.count() << " ms after Exit";
    EXPECT_TRUE(WaitForNoIcon()) << "after Exit";
}

}  // namespace
}  // namespace shell
