// The commands of the items in another process's window: "Always on top" and "Tray me", the
// icon of a hidden window and what brings the window back.
#include "HookedCase.h"

namespace mvtest {
namespace {

using Commands1 = HookedCase;

// Appends whole copies of the piece until the text is long enough, then cuts it to exactly
// `length`. A 13-character piece and a length of 128 give ten copies, 130 characters, cut to 128.
// The piece must not be empty, or the loop would not end.
std::wstring Repeat(const std::wstring& piece, size_t length)
{
    std::wstring text;
    while (text.size() < length)
        text += piece;
    text.resize(length);
    return text;
}

// Adds nothing to the fixture; a type of its own gives these tests their own suite name.
class TopmostCommand : public HookedCase {};

TEST_F(TopmostCommand, TogglesAndTheCheckMarkFollows)
{
    ASSERT_TRUE(StartOne());
    const HWND window = host.Window(0);
    ASSERT_FALSE(IsTopmost(window));
    // StartOne leaves the system menu open, so it is closed before the command is sent.
    ASSERT_TRUE(host.EndMenu(0));

    ASSERT_TRUE(host.Choose(0, commands.topmost));
    EXPECT_TRUE(PumpUntil([&] { return IsTopmost(window); })) << "the first choice did not make it topmost";
    // The wait above ends at the first moment the state is seen; this one shows that nothing takes
    // it back afterwards.
    EXPECT_TRUE(HoldsFor([&] { return IsTopmost(window); })) << "the topmost state did not last";
    ASSERT_TRUE(host.OpenSystemMenu(0));
    EXPECT_EQ(Added(), (Menu{TopmostItem(true), TrayItem()}));
    ASSERT_TRUE(host.EndMenu(0));

    ASSERT_TRUE(host.Choose(0, commands.topmost));
    EXPECT_TRUE(PumpUntil([&] { return !IsTopmost(window); })) << "the second choice did not undo it";
    ASSERT_TRUE(host.OpenSystemMenu(0));
    EXPECT_EQ(Added(), (Menu{TopmostItem(false), TrayItem()}));
}

// A class-library idle loop peeks at every message before it takes it, so the hook of taken
// messages is called twice for each command, once peeked and once taken; acting on both would
// undo the toggle at once.
TEST_F(TopmostCommand, ActsOnceInALoopThatPeeksFirst)
{
    ASSERT_TRUE(StartOne({}, {L"--peek"}));
    ASSERT_TRUE(host.EndMenu(0));
    const HWND window = host.Window(0);
    ASSERT_TRUE(host.Choose(0, commands.topmost));
    // Done twice, the toggle would be undone within the same dispatch: never seen, or not kept.
    EXPECT_TRUE(PumpUntil([&] { return IsTopmost(window); })) << "never topmost";
    EXPECT_TRUE(HoldsFor([&] { return IsTopmost(window); })) << "the toggle did not stay";
}

// The whole road through the menu: the keyboard goes up from the first item to the last one,
// "Tray me", and Enter chooses it.
TEST_F(Commands1, ChoosingTrayMeWithTheKeyboardHidesTheWindow)
{
    HostWindow spec;
    spec.title = L"Keyboard choice";
    ASSERT_TRUE(StartOne(spec));
    // The keys below choose whatever item is last, so this must be "Tray me" for the test to mean
    // anything.
    ASSERT_EQ(Added().back(), TrayItem());
    ASSERT_TRUE(host.PressKey(0, VK_UP));
    ASSERT_TRUE(host.PressKey(0, VK_RETURN));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(host.Window(0)); })) << "the window is still shown";
    EXPECT_TRUE(PumpUntil([&] { return tray::IconExists(host.Window(0)); })) << "no icon for the hidden window";
}

class TrayMe : public HookedCase {
protected:
    // Hides host window 0 by its item and waits for its icon.
    testing::AssertionResult Hide()
    {
        // Works only for a window whose system menu has been opened before, since the command is
        // ignored for a window without a slot; the wait below would then run out with the window
        // still shown.
        auto chosen = host.Choose(0, commands.tray);
        if (!chosen)
            return chosen;
        if (!PumpUntil([&] { return !IsWindowVisible(host.Window(0)); }))
            return testing::AssertionFailure() << "the window is still shown";
        // The icon is waited for separately, so a failure tells a window that never hid from one
        // that hid without an icon.
        if (!PumpUntil([&] { return tray::IconExists(host.Window(0)); }))
            return testing::AssertionFailure() << "the shell has no icon (hWnd, 5) for the hidden window";
        return testing::AssertionSuccess();
    }

    // Returns `expected` once an icon has that tip. If none appears in time, it returns the tips
    // that are there, each in brackets, such as "[Other] ", so the caller's failed comparison
    // prints them.
    std::wstring TipNow(const std::wstring& expected)
    {
        std::wstring tips;
        HWND found = nullptr;
        PumpUntil([&] {
            found = tray::FindIconByTip(expected);
            return found != nullptr;
        });
        if (!found) {
            for (const tray::ShownIcon& icon : tray::ShownIcons())
                tips += L"[" + icon.tip + L"] ";
            return tips;
        }
        return expected;
    }
};

TEST_F(TrayMe, HidesTheWindowBehindAnIconWithItsTitleAsTip)
{
    HostWindow spec;
    spec.title = L"Hidden behind its icon";
    ASSERT_TRUE(StartOne(spec));
    ASSERT_TRUE(host.EndMenu(0));
    ASSERT_TRUE(Hide());
    EXPECT_EQ(Narrow(TipNow(spec.title)), Narrow(spec.title)) << "the tips shown";

    // A choice of "Tray me" for a window already hidden changes nothing.
    ASSERT_TRUE(host.Choose(0, commands.tray));
    // A command without effect gives nothing to wait for, so the hidden state has to last for a
    // while instead.
    EXPECT_TRUE(HoldsFor([&] { return !IsWindowVisible(host.Window(0)) && tray::IconExists(host.Window(0)); }));
}

TEST_F(TrayMe, ALeftButtonPressOnTheIconBringsTheWindowBack)
{
    HostWindow spec;
    spec.title = L"Back by a press";
    ASSERT_TRUE(StartOne(spec));
    ASSERT_TRUE(host.EndMenu(0));
    ASSERT_TRUE(Hide());
    HWND icon = nullptr;
    // The icon is found by its tip alone, which is why the window's title has to differ from the
    // other tips in the tray.
    ASSERT_TRUE(PumpUntil([&] { return (icon = tray::FindIconByTip(spec.title)) != nullptr; }));
    ASSERT_TRUE(tray::PressLeftButton(icon));
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(host.Window(0)) != FALSE; })) << "the window stayed hidden";
    EXPECT_TRUE(PumpUntil([&] { return !tray::IconExists(host.Window(0)); })) << "the icon stayed";
}

TEST_F(TrayMe, OtherButtonsOnTheIconDoNothing)
{
    HostWindow spec;
    spec.title = L"Right button only";
    ASSERT_TRUE(StartOne(spec));
    ASSERT_TRUE(host.EndMenu(0));
    ASSERT_TRUE(Hide());
    HWND icon = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (icon = tray::FindIconByTip(spec.title)) != nullptr; }));
    const LPARAM point = MAKELPARAM(8, 8);
    // These go straight to the icon's window and are only queued here; the check below lasts long
    // enough for them to be handled.
    ASSERT_TRUE(PostMessageW(icon, WM_RBUTTONDOWN, MK_RBUTTON, point));
    ASSERT_TRUE(PostMessageW(icon, WM_RBUTTONUP, 0, point));
    ASSERT_TRUE(PostMessageW(icon, WM_MOUSEMOVE, 0, point));
    EXPECT_TRUE(HoldsFor([&] { return !IsWindowVisible(host.Window(0)) && tray::IconExists(host.Window(0)); }));
}

TEST_F(TrayMe, ATitleLongerThan127CharactersGivesItsFirst127AsTip)
{
    struct Row {
        const char* name;
        size_t length;
        size_t tipLength;
    };
    // The shell's tip field has room for 128 characters with the closing null, so 127 is the
    // longest title that fits whole and 128 the first to lose a character.
    const Row rows[] = {{"126", 126, 126}, {"127", 127, 127}, {"128", 128, 127}, {"200", 200, 127}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HostWindow spec;
        // The letter depends on the length: W, X, Y and S for the four rows. It stands within the
        // first 127 characters, so the tips of the rows with 127, 128 and 200 characters differ
        // and one row's icon cannot pass for another's.
        spec.title = Repeat(L"Long title " + std::wstring(1, static_cast<wchar_t>(L'A' + row.length % 26)) + L" ",
                            row.length);
        // Ends the previous row's host, whose window is still hidden, before the next one starts.
        host.Stop();
        ASSERT_TRUE(StartOne(spec));
        ASSERT_TRUE(host.EndMenu(0));
        ASSERT_TRUE(Hide());
        const std::wstring tip = spec.title.substr(0, row.tipLength);
        EXPECT_EQ(Narrow(TipNow(tip)), Narrow(tip)) << "the tips shown";
    }
}

// The slot, with its icon and tip, is made when "Tray me" is chosen.
TEST_F(TrayMe, TheTipIsTheTitleWhenTheWindowIsHidden)
{
    HostWindow spec;
    spec.title = L"Title at first";
    ASSERT_TRUE(StartOne(spec));
    ASSERT_TRUE(host.EndMenu(0));
    const std::wstring later = L"Title changed later";
    ASSERT_TRUE(SetWindowTextW(host.Window(0), later.c_str()));
    ASSERT_TRUE(OpenAndClose());
    ASSERT_TRUE(Hide());
    EXPECT_EQ(Narrow(TipNow(later)), Narrow(later)) << "the tips shown";
}

TEST_F(TrayMe, TheIconIsTheWindowsSmallIcon)
{
    HostWindow spec;
    spec.title = L"Red small icon";
    spec.icon = L"red";
    ASSERT_TRUE(StartOne(spec));
    ASSERT_TRUE(host.EndMenu(0));
    ASSERT_TRUE(Hide());
    HWND icon = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (icon = tray::FindIconByTip(spec.title)) != nullptr; }));
    COLORREF colour = 0;
    // Polled, because the icon's window can exist before its picture is drawn; the last colour
    // read is kept for the failure message.
    EXPECT_TRUE(PumpUntil([&] { return (colour = tray::CentreColour(icon)) == RGB(255, 0, 0); }))
        << "the icon's centre shows 0x" << std::hex << colour;
}

TEST_F(TrayMe, AWindowWithoutASmallIconGetsAnotherIcon)
{
    HostWindow spec;
    spec.title = L"No small icon";
    spec.icon = L"none";
    ASSERT_TRUE(StartOne(spec));
    ASSERT_TRUE(host.EndMenu(0));
    ASSERT_TRUE(Hide());
    HWND icon = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (icon = tray::FindIconByTip(spec.title)) != nullptr; }));
    // "Not red" would also hold before anything is drawn, so polling would prove nothing; the
    // pause gives the icon time to appear.
    PumpFor(Millis(300));
    EXPECT_NE(tray::CentreColour(icon), RGB(255, 0, 0));
}

// What a hotkey or another program does: the command without the menu ever opened.
TEST_F(TrayMe, TheCommandHidesAWindowWhoseMenuNeverOpened)
{
    HostWindow spec;
    spec.title = L"Never opened";
    host.Stop();
    ASSERT_TRUE(host.Start({spec}));
    ASSERT_TRUE(Hide());
    HWND icon = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (icon = tray::FindIconByTip(spec.title)) != nullptr; }));
    ASSERT_TRUE(tray::PressLeftButton(icon));
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(host.Window(0)) != FALSE; })) << "the window stayed hidden";
}

TEST_F(TrayMe, ClearHookFirstShowsEveryHiddenWindow)
{
    HostWindow first;
    first.title = L"Hidden one";
    HostWindow second;
    second.title = L"Hidden two";
    second.rect = {750, 200, 1150, 500};
    host.Stop();
    ASSERT_TRUE(host.Start({first, second}));
    for (int i = 0; i < 2; ++i) {
        // The opening gives each window its slot, without which the command below would do
        // nothing.
        ASSERT_TRUE(OpenAndClose(i));
        ASSERT_TRUE(host.Choose(i, commands.tray));
    }
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(host.Window(0)) && !IsWindowVisible(host.Window(1)); }));
    ASSERT_NE(library.ClearHook(owner.Get()), 0);
    // The test has taken the hooks off itself, so the fixture's flag has to follow.
    hooked = false;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("window " + std::to_string(i));
        EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(host.Window(i)) != FALSE; })) << "still hidden";
        // Checked once, without waiting: the icon must be gone by the time its window is seen
        // again.
        EXPECT_FALSE(tray::IconExists(host.Window(i))) << "its icon stayed";
    }
}

TEST_F(TrayMe, TheIconComesBackWhenTheShellRestarts)
{
    HostWindow spec;
    spec.title = L"Shell restarted";
    ASSERT_TRUE(StartOne(spec));
    ASSERT_TRUE(host.EndMenu(0));
    ASSERT_TRUE(Hide());
    // Takes the icon away as a restarted shell would have lost it; with its absence confirmed, an
    // icon seen later can only have been added anew.
    ASSERT_TRUE(tray::DropIcon(host.Window(0)));
    ASSERT_FALSE(tray::IconExists(host.Window(0)));
    // The shell broadcasts this message when it has made a new taskbar, and programs answer it by
    // adding their icons again.
    tray::BroadcastTaskbarCreated();
    EXPECT_TRUE(PumpUntil([&] { return tray::IconExists(host.Window(0)); })) << "the icon was not added again";
    HWND icon = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (icon = tray::FindIconByTip(spec.title)) != nullptr; }));
    // The icon added again must also still work: it has the same tip, and a press brings the
    // window back.
    ASSERT_TRUE(tray::PressLeftButton(icon));
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(host.Window(0)) != FALSE; })) << "the window stayed hidden";
}

TEST_F(TrayMe, AShownWindowGetsNoIconWhenTheShellRestarts)
{
    HostWindow spec;
    spec.title = L"Shown at restart";
    ASSERT_TRUE(StartOne(spec));
    ASSERT_TRUE(host.EndMenu(0));
    tray::BroadcastTaskbarCreated();
    // This window has a slot but was never hidden, so the broadcast must not give it an icon.
    EXPECT_TRUE(HoldsFor([&] { return !tray::IconExists(host.Window(0)); }));
}

} // namespace
} // namespace mvtest
