// Menuvane with the real Quillon.exe as the owner of the hooks: Quillon publishes the texts and
// installs the hooks at start-up, another program's windows get the items, and Quillon's exit
// removes the hooks after showing every window that "Tray me" hid.
#include "QuillonCase.h"

namespace mvtest {
namespace {

// Checks Quillon as the hooks' owner from outside: what its switches and language put into another
// process's menu, that the commands act on the window, that a second caller can neither take nor
// clear the hooks, and what its exit leaves behind. Each test starts Quillon before the host, and
// closes an opened menu before it chooses a command. The effects happen in other processes, so the
// tests pump until they show.
struct Language {
    const char* name;
    const wchar_t* language;
    const wchar_t* topmost;
    const wchar_t* tray;
};
// A failing case names its row, not its bytes.
void PrintTo(const Language& row, std::ostream* out) { *out << row.name; }

class QuillonTexts : public QuillonOwner, public testing::WithParamInterface<Language> {};

TEST_P(QuillonTexts, TheMenuEndsWithTopmostAndTrayMeInTheTranslatedTexts)
{
    const Language& row = GetParam();
    ASSERT_TRUE(StartQuillon(1, row.language));
    EXPECT_EQ(Narrow(ReadText(L"T178")), Narrow(row.topmost));
    EXPECT_EQ(Narrow(ReadText(L"T179")), Narrow(row.tray));
    ASSERT_TRUE(StartHost());
    // Taken before the menu opens, to compare with the copy made as it closes: the added items
    // must be gone by then.
    const Menu before = host.Now(0);
    ASSERT_TRUE(host.OpenSystemMenu(0));
    // One monitor in this session: no monitor item.
    EXPECT_EQ(Added(), (Menu{{commands.topmost, false, false, Ansi(row.topmost)},
                             {commands.tray, false, false, Ansi(row.tray)}}))
        << "whole menu: " << host.AtOpen(0);
    ASSERT_TRUE(host.EndMenu(0));
    EXPECT_EQ(host.AtClose(0), before);
}

// The empty language writes no Language value at all, so the first row covers the built-in
// English.
INSTANTIATE_TEST_SUITE_P(
    Table, QuillonTexts,
    testing::Values(Language{"built_in", L"", L"Always on top", L"Tray me"},
                    Language{"French", L"fr", L"Toujours au premier plan", L"R\u00e9duire dans la zone de notification"},
                    Language{"German", L"de", L"Immer im Vordergrund", L"In den Infobereich"}),
    RowName());

TEST_F(QuillonOwner, WithTheSwitchesZeroNothingIsAdded)
{
    ASSERT_TRUE(StartQuillon(0));
    ASSERT_TRUE(StartHost());
    ASSERT_TRUE(host.OpenSystemMenu(0));
    EXPECT_EQ(Added(), Menu{}) << "whole menu: " << host.AtOpen(0);
}

TEST_F(QuillonOwner, TheCommandsWork)
{
    ASSERT_TRUE(StartQuillon(1));
    HostWindow spec;
    spec.title = L"Quillon hides me";
    ASSERT_TRUE(StartHost({spec}));
    const HWND window = host.Window(0);
    // The hooks give a window its slot when its menu opens, so this comes before any command is
    // chosen.
    ASSERT_TRUE(host.OpenSystemMenu(0));
    ASSERT_TRUE(host.EndMenu(0));

    ASSERT_TRUE(host.Choose(0, commands.topmost));
    EXPECT_TRUE(PumpUntil([&] { return IsTopmost(window); })) << "not topmost";
    // The item's new state can only be seen in a copy made at an opening after the toggle.
    ASSERT_TRUE(host.OpenSystemMenu(0));
    EXPECT_EQ(Added().front(), TopmostItem(true));
    ASSERT_TRUE(host.EndMenu(0));
    ASSERT_TRUE(host.Choose(0, commands.topmost));
    EXPECT_TRUE(PumpUntil([&] { return !IsTopmost(window); })) << "still topmost";

    ASSERT_TRUE(host.Choose(0, commands.tray));
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(window); })) << "still shown";
    ASSERT_TRUE(PumpUntil([&] { return tray::IconExists(window); })) << "no icon";
    // The icon and its tip are waited for separately, so a failure tells which of the two is
    // missing.
    HWND icon = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (icon = tray::FindIconByTip(spec.title)) != nullptr; }))
        << "no icon with the title as tip";
    ASSERT_TRUE(tray::PressLeftButton(icon));
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(window) != FALSE; })) << "the press did not bring it back";
    EXPECT_TRUE(PumpUntil([&] { return !tray::IconExists(window); })) << "the icon stayed";
}

TEST_F(QuillonOwner, OnlyQuillonOwnsTheHooks)
{
    ASSERT_TRUE(StartQuillon(1));
    HookLibrary library;
    ASSERT_TRUE(library.Load());
    OwnWindow other(L"Not the owner");
    EXPECT_EQ(library.SetHook(other.Get()), 0) << "a second SetHook";
    // A refused call returns 0. A ClearHook that worked all the same would also show below, as a
    // menu without the items.
    EXPECT_EQ(library.ClearHook(other.Get()), 0) << "ClearHook with a wrong owner";
    EXPECT_EQ(library.ClearHook(nullptr), 0) << "ClearHook(0)";
    // The hooks are still Quillon's and still work.
    ASSERT_TRUE(StartHost());
    ASSERT_TRUE(host.OpenSystemMenu(0));
    EXPECT_EQ(Added(), (Menu{TopmostItem(), TrayItem()})) << "whole menu: " << host.AtOpen(0);
}

TEST_F(QuillonOwner, OnA32BitSystemNoHostIsStarted)
{
    BOOL wow64 = TRUE;
    // A 32-bit test process gets TRUE here on a 64-bit system, where this case does not apply.
    ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64) && !wow64) << "this case needs a 32-bit prefix";
    ASSERT_TRUE(StartQuillon(1));
    // Nothing signals that a process will not start, so it gets kSettle to appear before the list
    // is read.
    PumpFor(kSettle);
    EXPECT_EQ(ProcessesNamed(L"Menuvane64Host.exe"), std::vector<DWORD>{});
    ASSERT_TRUE(StartHost());
    ASSERT_TRUE(host.OpenSystemMenu(0));
    EXPECT_EQ(Added(), (Menu{TopmostItem(), TrayItem()})) << "whole menu: " << host.AtOpen(0);
}

TEST_F(QuillonOwner, AfterQuillonExitsHiddenWindowsAreVisibleAgain)
{
    ASSERT_TRUE(StartQuillon(1));
    HostWindow first;
    first.title = L"Hidden when Quillon ends";
    HostWindow second;
    second.title = L"Also hidden when Quillon ends";
    second.rect = {750, 200, 1150, 500};
    ASSERT_TRUE(StartHost({first, second}));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(host.OpenSystemMenu(i));
        ASSERT_TRUE(host.EndMenu(i));
        ASSERT_TRUE(host.Choose(i, commands.tray));
        ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(host.Window(i)); })) << "window " << i << " still shown";
    }
    // Ended here, not in TearDown, so the host's windows can be looked at afterwards; TearDown
    // then finds nothing running.
    ASSERT_TRUE(StopQuillon()) << "Quillon did not end";
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("window " + std::to_string(i));
        EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(host.Window(i)) != FALSE; })) << "still hidden";
        // Not waited for: once the window is visible, its icon must already be gone.
        EXPECT_FALSE(tray::IconExists(host.Window(i))) << "its icon stayed";
    }
    // The hooks went with Quillon.
    ASSERT_TRUE(host.OpenSystemMenu(0));
    EXPECT_EQ(Tail(host.AtOpen(0), ownCount), Menu{}) << "whole menu: " << host.AtOpen(0);
}

} // namespace
} // namespace mvtest
