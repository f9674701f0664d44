// Menuvane in a 64-bit prefix on two monitors, where 32- and 64-bit programs run side by side as
// on 64-bit Windows. Quillon (32-bit) starts Menuvane64Host.exe, which installs the hooks of
// Menuvane64.dll for the 64-bit programs; each library only passes on the calls it gets for
// windows of the other bitness, so every window gets its items once, from its own bitness.
//
// Wine differs from Windows in one respect: a hook of the other bitness ahead in a chain keeps
// the hooks behind it from the thread's own process, so under Wine only the library installed
// last serves its programs (on Windows both do). The cases with Quillon therefore show the 64-bit
// programs, whose library Quillon installs last; the cases of the test's own hooks install the
// two libraries in either order and show each serving its bitness from the head of the chain.
#include "QuillonCase.h"

#include "app/MenuvaneBinding.h"

namespace mvtest {
namespace {

constexpr wchar_t kHostProgram[] = L"Menuvane64Host.exe";

bool HostRuns() { return !ProcessesNamed(kHostProgram).empty(); }

MenuItem SendItem(int number) { return MonitorItem(number, ("Send to monitor " + std::to_string(number)).c_str()); }
Menu AllItems() { return Menu{TopmostItem(), SendItem(2), TrayItem()}; }

testing::AssertionResult RunsInATwoMonitor64BitPrefix()
{
    BOOL wow64 = FALSE;
    if (!IsWow64Process(GetCurrentProcess(), &wow64) || !wow64)
        return testing::AssertionFailure() << "this case needs a 64-bit prefix";
    if (GetSystemMetrics(SM_CMONITORS) != 2)
        return testing::AssertionFailure() << "this case needs the two-monitor session";
    return testing::AssertionSuccess();
}

// One window host with one window; `count` is its own menu's length, before any hook.
struct Windows {
    explicit Windows(const wchar_t* program) : host(program) {}
    testing::AssertionResult Start(const std::wstring& title)
    {
        HostWindow spec;
        spec.title = title;
        auto started = host.Start({spec});
        if (started)
            count = host.Now(0).size();
        return started;
    }
    // The items the hooks added at a fresh opening; the menu is closed again.
    Menu ItemsAtOpening()
    {
        if (!host.OpenSystemMenu(0))
            return {{0, false, false, "(the menu did not open)"}};
        const Menu added = Tail(host.AtOpen(0), count);
        host.EndMenu(0);
        return added;
    }
    // Opens and closes the system menu (the window's slot made), then chooses `command`.
    testing::AssertionResult Choose(UINT command)
    {
        auto opened = host.OpenSystemMenu(0);
        if (!opened)
            return opened;
        auto ended = host.EndMenu(0);
        if (!ended)
            return ended;
        return host.Choose(0, command);
    }
    HWND Window() const { return host.Window(0); }

    Host host;
    size_t count = 0;
};

// Every command of the menu on `windows`, whose window has the title `title`.
void CheckEveryCommand(Windows& windows, const Commands& commands, const std::wstring& title)
{
    const HWND window = windows.Window();
    ASSERT_TRUE(windows.Choose(commands.topmost));
    EXPECT_TRUE(PumpUntil([&] { return IsTopmost(window); })) << "not topmost";
    ASSERT_TRUE(windows.Choose(commands.topmost));
    EXPECT_TRUE(PumpUntil([&] { return !IsTopmost(window); })) << "still topmost";

    const HMONITOR second = MonitorFromPoint(POINT{GetSystemMetrics(SM_CXSCREEN) + 10, 10}, MONITOR_DEFAULTTONULL);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(windows.Choose(commands.Monitor(2)));
    EXPECT_TRUE(PumpUntil([&] { return MonitorFromWindow(window, MONITOR_DEFAULTTONULL) == second; }))
        << "not sent to monitor 2, at " << WindowRect(window);

    ASSERT_TRUE(windows.Choose(commands.tray));
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(window); })) << "still shown";
    HWND icon = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (icon = tray::FindIconByTip(title)) != nullptr; }))
        << "no icon with the title as tip";
    ASSERT_TRUE(tray::PressLeftButton(icon));
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(window) != FALSE; })) << "the press did not bring it back";
    EXPECT_TRUE(PumpUntil([&] { return !tray::IconExists(window); })) << "the icon stayed";
}

// ---- Quillon as the owner ------------------------------------------------------------------

class QuillonUnderWow64 : public QuillonOwner {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RunsInATwoMonitor64BitPrefix());
        QuillonOwner::SetUp();
    }
    void TearDown() override
    {
        windows32.host.Stop();
        windows64.host.Stop();
        QuillonOwner::TearDown();
        EXPECT_TRUE(PumpUntil([] { return !HostRuns(); }, Millis(15000))) << "the 64-bit host outlived Quillon";
    }
    testing::AssertionResult StartQuillonAndHost()
    {
        auto started = StartQuillon(1);
        if (!started)
            return started;
        if (!PumpUntil(HostRuns))
            return testing::AssertionFailure() << "Quillon started no 64-bit host";
        return testing::AssertionSuccess();
    }

    Windows windows32{kWindowHost32};
    Windows windows64{kWindowHost64};
};

TEST_F(QuillonUnderWow64, A64BitProgramGetsTheThreeKindsOfItemsOnce)
{
    ASSERT_TRUE(StartQuillonAndHost());
    ASSERT_TRUE(windows64.Start(L"A 64-bit window"));
    EXPECT_EQ(windows64.ItemsAtOpening(), AllItems());
    EXPECT_EQ(windows64.ItemsAtOpening(), AllItems()) << "opened again";
}

TEST_F(QuillonUnderWow64, EveryCommandWorksInA64BitProgram)
{
    ASSERT_TRUE(StartQuillonAndHost());
    ASSERT_TRUE(windows64.Start(L"A 64-bit window"));
    CheckEveryCommand(windows64, commands, L"A 64-bit window");
}

TEST_F(QuillonUnderWow64, QuittingEndsTheHostRemovesBothHooksAndShowsHiddenWindows)
{
    ASSERT_TRUE(StartQuillonAndHost());
    ASSERT_TRUE(windows64.Start(L"Hidden 64-bit window"));
    ASSERT_TRUE(windows32.Start(L"A 32-bit window"));
    ASSERT_TRUE(windows64.Choose(commands.tray));
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(windows64.Window()); })) << "still shown";

    ASSERT_TRUE(StopQuillon()) << "Quillon did not end";
    EXPECT_TRUE(PumpUntil([] { return !HostRuns(); }, Millis(15000))) << "the host outlived Quillon";
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(windows64.Window()) != FALSE; })) << "still hidden";
    EXPECT_FALSE(tray::IconExists(windows64.Window())) << "its icon stayed";
    EXPECT_EQ(windows64.ItemsAtOpening(), Menu{}) << "the 64-bit hooks stayed";
    EXPECT_EQ(windows32.ItemsAtOpening(), Menu{}) << "the 32-bit hooks stayed";
}

TEST_F(QuillonUnderWow64, ASecondQuillonStartsNoSecondHost)
{
    ASSERT_TRUE(StartQuillonAndHost());
    const std::vector<DWORD> first = ProcessesNamed(kHostProgram);
    ASSERT_EQ(first.size(), 1u);

    e2e::App second;
    ASSERT_TRUE(second.Start(L"-noexit"));
    ASSERT_TRUE(second.WaitForMainDialog()) << "the second Quillon's dialog did not come up";
    PumpFor(kSettle);
    EXPECT_EQ(ProcessesNamed(kHostProgram), first);

    // The second one's exit leaves the first one's host and its items in place.
    second.Stop();
    EXPECT_EQ(ProcessesNamed(kHostProgram), first);
    ASSERT_TRUE(windows64.Start(L"A 64-bit window"));
    EXPECT_EQ(windows64.ItemsAtOpening(), AllItems());
}

TEST_F(QuillonUnderWow64, WithoutTheHostBesideItQuillonRunsOnAsBefore)
{
    // This copy of Quillon sits beside a recording stand-in for Menuvane.dll and nothing else.
    ASSERT_TRUE(app.Start(L"-noexit", e2e::App::HookStandInProgramPath()));
    ASSERT_TRUE(app.WaitForMainDialog()) << "Quillon's main dialog did not come up";
    PumpFor(kSettle);
    EXPECT_FALSE(HostRuns());
    EXPECT_TRUE(app.Running());
    EXPECT_TRUE(app.FindMainDialog()) << "the dialog went";
}

// ---- The test's own hooks, in either order ---------------------------------------------------

struct Order {
    const char* name;
    bool hostFirst;                // the 64-bit hooks before the 32-bit ones
    const wchar_t* servedProgram;  // the window host of the bitness at the head of the chain
};
// A failing case names its row, not its bytes.
void PrintTo(const Order& row, std::ostream* out) { *out << row.name; }

class OwnHooks : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RunsInATwoMonitor64BitPrefix());
        ASSERT_TRUE(ClearSettings());
        ASSERT_TRUE(SeedMenuSettings(MenuSettings{}));
        ASSERT_TRUE(library.Load());
    }
    void TearDown() override
    {
        host64.Stop();
        if (hooked32) {
            EXPECT_NE(library.ClearHook(owner.Get()), 0);
        }
        EXPECT_FALSE(HostRuns()) << "the host did not end when asked";
        EXPECT_TRUE(ClearSettings());
    }

    testing::AssertionResult Start64()
    {
        if (!host64.Start(owner.Get(), TestFolder() + L"\\" + kHostProgram) || !HostRuns())
            return testing::AssertionFailure() << "the 64-bit host did not start";
        return testing::AssertionSuccess();
    }
    testing::AssertionResult Start32()
    {
        if (library.SetHook(owner.Get()) != 1)
            return testing::AssertionFailure() << "another owner holds the 32-bit hooks";
        hooked32 = true;
        return testing::AssertionSuccess();
    }

    HookLibrary library;
    OwnWindow owner;
    MenuvaneHost host64;
    bool hooked32 = false;
    Commands commands = RegisteredCommands();
};

class HookOrder : public OwnHooks, public testing::WithParamInterface<Order> {
protected:
    const wchar_t* OtherProgram() const
    {
        return GetParam().servedProgram == kWindowHost32 ? kWindowHost64 : kWindowHost32;
    }
};

TEST_P(HookOrder, ALibraryAloneServesItsBitnessAndLeavesTheOtherAlone)
{
    // The library installed first, alone: the windows of its bitness get the items, those of the
    // other bitness nothing, since it only passes their calls on.
    ASSERT_TRUE(GetParam().hostFirst ? Start64() : Start32());
    Windows own{OtherProgram()};
    Windows foreign{GetParam().servedProgram};
    ASSERT_TRUE(own.Start(L"Of the library's bitness"));
    EXPECT_EQ(own.ItemsAtOpening(), AllItems());
    ASSERT_TRUE(foreign.Start(L"Of the other bitness"));
    EXPECT_EQ(foreign.ItemsAtOpening(), Menu{});
}

TEST_P(HookOrder, TheLibraryAtTheHeadOfTheChainServesItsBitnessOnce)
{
    ASSERT_TRUE(GetParam().hostFirst ? Start64() : Start32());
    ASSERT_TRUE(GetParam().hostFirst ? Start32() : Start64());
    Windows served{GetParam().servedProgram};
    ASSERT_TRUE(served.Start(L"Served window"));
    EXPECT_EQ(served.ItemsAtOpening(), AllItems());
    EXPECT_EQ(served.ItemsAtOpening(), AllItems()) << "opened again";
    CheckEveryCommand(served, commands, L"Served window");
}

TEST_F(OwnHooks, StoppingTheHostRemovesItsHooksAndShowsWhatTheyHid)
{
    ASSERT_TRUE(Start32());
    ASSERT_TRUE(Start64());
    Windows windows64{kWindowHost64};
    ASSERT_TRUE(windows64.Start(L"Hidden by the 64-bit library"));
    ASSERT_TRUE(windows64.Choose(commands.tray));
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(windows64.Window()); })) << "still shown";
    host64.Stop();
    EXPECT_FALSE(HostRuns());
    EXPECT_TRUE(IsWindowVisible(windows64.Window())) << "still hidden";
    EXPECT_FALSE(tray::IconExists(windows64.Window())) << "its icon stayed";
    EXPECT_EQ(windows64.ItemsAtOpening(), Menu{}) << "the 64-bit hooks stayed";
}

INSTANTIATE_TEST_SUITE_P(Table, HookOrder,
                         testing::Values(Order{"host_first", true, kWindowHost32},
                                         Order{"host_last", false, kWindowHost64}),
                         RowName());

} // namespace
} // namespace mvtest
