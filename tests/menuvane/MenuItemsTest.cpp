// The items in the system menu of another process's window: which appear, in what order, with
// which texts, and that closing the menu takes them away.
#include "HookedCase.h"

namespace mvtest {
namespace {

using MenuItems = HookedCase;

TEST_F(MenuItems, AppearAtTheEndInOrderAndLeaveWhenTheMenuCloses)
{
    host.Stop();
    ASSERT_TRUE(host.Start({HostWindow{}}));
    const Menu before = host.Now(0);
    ownCount = before.size();
    ASSERT_GT(ownCount, 0u);
    ASSERT_TRUE(host.OpenSystemMenu(0));
    EXPECT_EQ(Added(), (Menu{TopmostItem(), TrayItem()})) << "whole menu: " << host.AtOpen(0);
    EXPECT_EQ(Tail(host.Now(0), ownCount), (Menu{TopmostItem(), TrayItem()})) << "while it is open";
    ASSERT_TRUE(host.EndMenu(0));
    EXPECT_EQ(host.AtClose(0), before);
    EXPECT_EQ(host.Now(0), before);
}

TEST_F(MenuItems, OpeningAgainGivesTheSameItemsOnce)
{
    ASSERT_TRUE(StartOne());
    ASSERT_TRUE(host.EndMenu(0));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("opening " + std::to_string(round + 2));
        ASSERT_TRUE(host.OpenSystemMenu(0));
        EXPECT_EQ(Added(), (Menu{TopmostItem(), TrayItem()}));
        ASSERT_TRUE(host.EndMenu(0));
    }
}

struct Switches {
    const char* name;
    DWORD visible, monitor, trayMe;
    Menu added;
};
// A failing case names its row, not its bytes.
void PrintTo(const Switches& row, std::ostream* out) { *out << row.name; }

class MenuSwitches : public HookedCase, public testing::WithParamInterface<Switches> {};

// One monitor here: the monitor switch never adds an item, whatever its value.
TEST_P(MenuSwitches, ChooseTheItems)
{
    const Switches& row = GetParam();
    MenuSettings settings;
    settings.visible = row.visible;
    settings.monitor = row.monitor;
    settings.trayMe = row.trayMe;
    ASSERT_TRUE(SeedMenuSettings(settings));
    ASSERT_TRUE(StartOne());
    EXPECT_EQ(Added(), row.added) << "whole menu: " << host.AtOpen(0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MenuSwitches,
    testing::Values(Switches{"all_on", 1, 1, 1, {TopmostItem(), TrayItem()}},
                    Switches{"all_off", 0, 0, 0, {}},
                    Switches{"topmost_only", 1, 0, 0, {TopmostItem()}},
                    Switches{"tray_only", 0, 0, 1, {TrayItem()}},
                    Switches{"monitor_only_on_one_monitor", 0, 1, 0, {}},
                    Switches{"two_is_not_on", 2, 2, 2, {}},
                    Switches{"all_bits_is_not_on", 0xFFFFFFFF, 0, 0xFFFFFFFF, {}}),
    RowName());

TEST_F(MenuItems, NothingStoredMeansNothingAdded)
{
    ASSERT_TRUE(ClearSettings());
    ASSERT_TRUE(StartOne());
    EXPECT_EQ(Added(), Menu{}) << "whole menu: " << host.AtOpen(0);
}

TEST_F(MenuItems, TextsAreReadAnewAtEveryOpening)
{
    MenuSettings settings;
    settings.topmostText = L"Au-dessus";
    settings.trayText = L"Cacher";
    ASSERT_TRUE(SeedMenuSettings(settings));
    ASSERT_TRUE(StartOne());
    const UINT topmost = commands.topmost;
    const UINT trayCommand = commands.tray;
    EXPECT_EQ(Added(), (Menu{{topmost, false, false, "Au-dessus"}, {trayCommand, false, false, "Cacher"}}));
    ASSERT_TRUE(host.EndMenu(0));

    settings.topmostText = L"Always on top of the rest";
    settings.trayText = L"Into the tray";
    ASSERT_TRUE(SeedMenuSettings(settings));
    ASSERT_TRUE(host.OpenSystemMenu(0));
    EXPECT_EQ(Added(), (Menu{{topmost, false, false, "Always on top of the rest"},
                             {trayCommand, false, false, "Into the tray"}}));
}

TEST_F(MenuItems, MissingTextsTakeTheLibraryDefaults)
{
    ASSERT_TRUE(ClearSettings());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Quillon_V1.0\\Quillon\\Configuration", 0, nullptr, 0,
                              KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD on = 1;
    for (const wchar_t* name : {L"DisplayVisible", L"DisplayMonitor", L"DisplayTrayMe"})
        ASSERT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof(on)),
                  ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_TRUE(StartOne());
    EXPECT_EQ(Added(), (Menu{TopmostItem(), TrayItem()})) << "whole menu: " << host.AtOpen(0);
}

TEST_F(MenuItems, TextWithoutTerminatingZeroIsTakenWhole)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Quillon_V1.0\\Quillon\\Configuration", 0, KEY_SET_VALUE,
                            &key),
              ERROR_SUCCESS);
    const char unterminated[] = {'O', 'n', ' ', 't', 'o', 'p'};
    ASSERT_EQ(RegSetValueExA(key, "T178", 0, REG_SZ, reinterpret_cast<const BYTE*>(unterminated), sizeof(unterminated)),
              ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_TRUE(StartOne());
    EXPECT_EQ(Added(), (Menu{{commands.topmost, false, false, "On top"}, TrayItem()}));
}

// Keyboard navigation away from the system menu and back opens its popup again within the same
// menu loop, without a close in between: the items must not pile up, although the last item
// (then "Tray me") is neither the topmost text nor a monitor item.
TEST_F(MenuItems, ReopenedWithinOneMenuLoopGetsTheItemsOnce)
{
    ASSERT_TRUE(StartOne());
    const host::MenuRecord& atOpen = host.Record().windows[0].atOpen;
    const LONG openings = atOpen.sequence;
    // What the system sends when the keyboard comes back to the popup.
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutW(host.Window(0), WM_INITMENUPOPUP, static_cast<WPARAM>(atOpen.menu),
                                    MAKELPARAM(0, 1), SMTO_NORMAL, 2000, &answer));
    ASSERT_NE(atOpen.sequence, openings);
    EXPECT_EQ(Added(), (Menu{TopmostItem(), TrayItem()})) << "whole menu: " << host.AtOpen(0);
}

} // namespace
} // namespace mvtest
