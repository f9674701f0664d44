// Tray slots: each process's own table of 255, made by threads at once and refused once all
// are taken, without a write past the table; given back when their window is shown again or
// destroyed; and found whatever another process wrote into the shared count.
#include "HookedCase.h"

#include <atomic>
#include <thread>

namespace mvtest {
namespace {

constexpr long kSlotsPerProcess = 255;

// Opens and closes the system menu of each window of this thread the way the system does, and
// tells for each whether it got "Tray me", which it gets only with a slot.
std::vector<bool> OpenEach(const std::vector<HWND>& windows, UINT trayCommand)
{
    std::vector<bool> withTray;
    for (HWND window : windows) {
        const HMENU menu = GetSystemMenu(window, FALSE);
        SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, 1));
        withTray.push_back(GetMenuState(menu, trayCommand, MF_BYCOMMAND) != 0xFFFFFFFF);
        SendMessageW(window, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    }
    return withTray;
}

void WaitForAll(std::atomic<int>& arrived, int count)
{
    ++arrived;
    const DWORD start = GetTickCount();
    while (arrived.load() < count && GetTickCount() - start < 60000)
        Sleep(5);
}

bool GetsTrayMe(HWND window, UINT trayCommand) { return OpenEach({window}, trayCommand).front(); }

HWND MakeWindow(const wchar_t* title = L"slot window")
{
    return CreateWindowExW(0, L"STATIC", title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                           nullptr);
}

// The library copy hooked by an owner of the test's thread, the items switched on.
class FreshLibrary : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadFreshCopy(library, record));
        ASSERT_EQ(library.SetHook(owner.Get()), 1);
        hooked = true;
    }
    void TearDown() override
    {
        host.Stop();
        for (HWND window : windows)
            DestroyWindow(window);
        if (hooked) {
            EXPECT_NE(library.ClearHook(owner.Get()), 0);
        }
        EXPECT_TRUE(ClearSettings());
    }

    HookLibrary library;
    volatile SharedFields* record = nullptr;
    OwnWindow owner{L"Slots owner"};
    Host host;
    std::vector<HWND> windows;
    bool hooked = false;
    Commands commands = RegisteredCommands();
};

// One window after another, each destroyed before the next: far more than 255 windows in one
// session, and every one of them can be hidden.
TEST_F(FreshLibrary, EveryWindowOfALongSessionGetsTrayMe)
{
    constexpr int kWindows = 600;
    int without = 0;
    int firstWithout = -1;
    for (int i = 0; i < kWindows; ++i) {
        const HWND window = MakeWindow();
        ASSERT_NE(window, nullptr);
        if (!GetsTrayMe(window, commands.tray)) {
            ++without;
            if (firstWithout < 0)
                firstWithout = i;
        }
        DestroyWindow(window);
    }
    EXPECT_EQ(without, 0) << "windows without \"Tray me\", the first being window " << firstWithout;
}

// With every slot of the process taken, a window hidden and shown again gives its slot to the
// next window.
TEST_F(FreshLibrary, AWindowShownAgainGivesItsSlotBack)
{
    for (long i = 0; i < kSlotsPerProcess; ++i) {
        windows.push_back(MakeWindow());
        ASSERT_TRUE(GetsTrayMe(windows.back(), commands.tray)) << "window " << i;
    }
    const HWND late = MakeWindow(L"late window");
    windows.push_back(late);
    ASSERT_FALSE(GetsTrayMe(late, commands.tray)) << "a slot beyond the table";

    const HWND first = windows.front();
    ASSERT_TRUE(PostMessageW(first, WM_SYSCOMMAND, commands.tray, 0));
    ASSERT_TRUE(PumpUntil([&] { return tray::IconExists(first); })) << "the first window was not hidden";
    SendMessageW(first, commands.tray, tray::kIconId, WM_LBUTTONDOWN);  // the press on its icon
    ASSERT_TRUE(PumpUntil([&] { return !tray::IconExists(first); })) << "the icon stayed";
    EXPECT_TRUE(GetsTrayMe(late, commands.tray)) << "the slot of the window shown again was not given back";
}

struct WrittenCount {
    const char* name;
    std::int32_t count;
};

class WrittenOverCount : public FreshLibrary, public testing::WithParamInterface<WrittenCount> {};

// Another process writes the shared count: a window hidden before is still brought back by its
// icon, and a new window still gets its slot.
TEST_P(WrittenOverCount, ChangesNoSlot)
{
    HostWindow hidden;
    hidden.title = L"Hidden before the count changed";
    HostWindow later;
    later.title = L"Opened after the count changed";
    ASSERT_TRUE(host.Start({hidden, later}));
    const size_t own = host.Now(1).size();
    ASSERT_TRUE(host.OpenSystemMenu(0));
    ASSERT_TRUE(host.EndMenu(0));
    ASSERT_TRUE(host.Choose(0, commands.tray));
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(host.Window(0)); })) << "the window was not hidden";
    HWND icon = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (icon = tray::FindIconByTip(hidden.title)) != nullptr; })) << "no icon";

    record->trayCount = GetParam().count;
    ASSERT_TRUE(host.OpenSystemMenu(1));
    EXPECT_EQ(Tail(host.AtOpen(1), own), (Menu{TopmostItem(), TrayItem()})) << "the window opened after";
    ASSERT_TRUE(host.EndMenu(1));
    ASSERT_TRUE(tray::PressLeftButton(icon));
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(host.Window(0)) != FALSE; })) << "the hidden window stayed hidden";
    EXPECT_TRUE(PumpUntil([&] { return !tray::IconExists(host.Window(0)); })) << "its icon stayed";
}

INSTANTIATE_TEST_SUITE_P(Table, WrittenOverCount,
                         testing::Values(WrittenCount{"lowered_to_0", 0}, WrittenCount{"raised_to_255", 255},
                                         WrittenCount{"negative", -1},
                                         WrittenCount{"largest", 0x7FFFFFFF}),
                         RowName());

TEST(MenuvaneSlots, ThreadsTakeDistinctSlotsAndThe256thWindowGetsNone)
{
    const std::wstring copy = FreshCopyOfTheLibrary();
    ASSERT_FALSE(copy.empty()) << "no copy of the library";
    ASSERT_TRUE(ClearSettings());
    ASSERT_TRUE(SeedMenuSettings(MenuSettings{}));
    HookLibrary library;
    ASSERT_TRUE(library.Load(copy));
    OwnWindow owner(L"Slots owner");
    ASSERT_EQ(library.SetHook(owner.Get()), 1);

    constexpr int kThreads = 4;
    constexpr int kWindowsPerThread = 70;  // 280 windows for 255 slots
    const UINT trayCommand = RegisteredCommands().tray;
    std::vector<std::vector<bool>> first(kThreads);
    std::vector<std::vector<bool>> second(kThreads);
    std::atomic<int> made{0};
    std::atomic<int> opened{0};
    std::atomic<int> checked{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::vector<HWND> windows;
            for (int i = 0; i < kWindowsPerThread; ++i)
                windows.push_back(CreateWindowExW(0, L"STATIC", L"slot window", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                                  nullptr, nullptr, nullptr, nullptr));
            WaitForAll(made, kThreads);
            first[t] = OpenEach(windows, trayCommand);
            WaitForAll(opened, kThreads);
            second[t] = OpenEach(windows, trayCommand);
            // A window destroyed gives its slot back: none goes before every thread has looked.
            WaitForAll(checked, kThreads);
            for (HWND window : windows)
                DestroyWindow(window);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_NE(library.ClearHook(owner.Get()), 0);
    EXPECT_TRUE(ClearSettings());

    int withSlot = 0;
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(first[t].size(), static_cast<size_t>(kWindowsPerThread));
        for (int i = 0; i < kWindowsPerThread; ++i) {
            withSlot += first[t][i] ? 1 : 0;
            // A slot lost to another thread's window would show here as a window that had the
            // item and lost it.
            EXPECT_EQ(second[t][i], first[t][i]) << "thread " << t << ", window " << i;
        }
    }
    EXPECT_EQ(withSlot, 255) << "windows that got a slot";
}

} // namespace
} // namespace mvtest
