// Tray slots: each process's own table of 255, taken by "Tray me" (never by a menu that only
// opens), by threads at once and refused once all hold hidden windows, without a write past the
// table; given back when their window is shown again or destroyed; and found whatever another
// process wrote into the shared count.
#include "HookedCase.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace mvtest {
namespace {

constexpr long kSlotsPerProcess = 255;

enum class TrayEntry { Missing, Enabled, Greyed };

// Opens and closes the system menu of each window of this thread the way the system does, and
// tells for each how it showed "Tray me".
std::vector<TrayEntry> OpenEach(const std::vector<HWND>& windows, UINT trayCommand)
{
    std::vector<TrayEntry> items;
    for (HWND window : windows) {
        const HMENU menu = GetSystemMenu(window, FALSE);
        SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, 1));
        const UINT state = GetMenuState(menu, trayCommand, MF_BYCOMMAND);
        items.push_back(state == 0xFFFFFFFF ? TrayEntry::Missing
                                            : (state & MF_GRAYED) ? TrayEntry::Greyed : TrayEntry::Enabled);
        SendMessageW(window, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    }
    return items;
}

// Chooses "Tray me" for each window of this thread, as the menu does: the command is posted and
// taken from the queue, where the hook sees it.
void ChooseTrayMe(const std::vector<HWND>& windows, UINT trayCommand)
{
    for (HWND window : windows)
        PostMessageW(window, WM_SYSCOMMAND, trayCommand, 0);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

int CountHidden(const std::vector<HWND>& windows)
{
    int hidden = 0;
    for (HWND window : windows)
        hidden += IsWindowVisible(window) ? 0 : 1;
    return hidden;
}

void WaitForAll(std::atomic<int>& arrived, int count)
{
    ++arrived;
    const DWORD start = GetTickCount();
    while (arrived.load() < count && GetTickCount() - start < 60000)
        Sleep(5);
}

TrayEntry TrayItemOf(HWND window, UINT trayCommand) { return OpenEach({window}, trayCommand).front(); }

HWND MakeWindow(const wchar_t* title = L"slot window")
{
    return CreateWindowExW(0, L"STATIC", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                           nullptr, nullptr);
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

// One window after another, each hidden and destroyed before the next: far more than 255 hidden
// windows in one session, and every one of them could be hidden.
TEST_F(FreshLibrary, EveryWindowOfALongSessionCanBeHidden)
{
    constexpr int kWindows = 600;
    int notHidden = 0;
    int firstNotHidden = -1;
    for (int i = 0; i < kWindows; ++i) {
        const HWND window = MakeWindow();
        ASSERT_NE(window, nullptr);
        ChooseTrayMe({window}, commands.tray);
        if (IsWindowVisible(window)) {
            ++notHidden;
            if (firstNotHidden < 0)
                firstNotHidden = i;
        }
        DestroyWindow(window);
    }
    EXPECT_EQ(notHidden, 0) << "windows that \"Tray me\" did not hide, the first being window " << firstNotHidden;
}

// Menus that only open take no slot: after 300 windows opened theirs, a new window still gets
// "Tray me", and it hides the window.
TEST_F(FreshLibrary, MenusThatOpenTakeNoSlot)
{
    for (int i = 0; i < 300; ++i)
        windows.push_back(MakeWindow());
    const std::vector<TrayEntry> opened = OpenEach(windows, commands.tray);
    EXPECT_EQ(std::count(opened.begin(), opened.end(), TrayEntry::Enabled), 300);
    const HWND late = MakeWindow(L"late window");
    windows.push_back(late);
    ASSERT_EQ(TrayItemOf(late, commands.tray), TrayEntry::Enabled);
    ChooseTrayMe({late}, commands.tray);
    EXPECT_FALSE(IsWindowVisible(late)) << "the window was not hidden";
    EXPECT_TRUE(PumpUntil([&] { return tray::IconExists(late); })) << "no icon";
}

// With every slot of the process holding a hidden window the item is greyed and the command
// hides nothing; a window shown again gives its slot to the next window.
TEST_F(FreshLibrary, TrayMeIsGreyedWhileEverySlotHoldsAHiddenWindow)
{
    for (long i = 0; i < kSlotsPerProcess; ++i)
        windows.push_back(MakeWindow());
    ChooseTrayMe(windows, commands.tray);
    ASSERT_EQ(CountHidden(windows), kSlotsPerProcess);
    const HWND late = MakeWindow(L"late window");
    windows.push_back(late);
    EXPECT_EQ(TrayItemOf(late, commands.tray), TrayEntry::Greyed) << "the item while every slot is in use";
    ChooseTrayMe({late}, commands.tray);
    EXPECT_TRUE(IsWindowVisible(late)) << "hidden without a slot, so nothing could bring it back";
    EXPECT_FALSE(tray::IconExists(late));

    const HWND first = windows.front();
    SendMessageW(first, commands.tray, tray::kIconId, WM_LBUTTONDOWN);  // the press on its icon
    ASSERT_TRUE(PumpUntil([&] { return !tray::IconExists(first); })) << "the icon stayed";
    ASSERT_TRUE(IsWindowVisible(first));
    EXPECT_EQ(TrayItemOf(late, commands.tray), TrayEntry::Enabled) << "the slot of the window shown again";
    ChooseTrayMe({late}, commands.tray);
    EXPECT_FALSE(IsWindowVisible(late));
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

TEST(MenuvaneSlots, ThreadsTakeDistinctSlotsAndThe256thWindowIsNotHidden)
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
    std::vector<int> hidden(kThreads);
    std::vector<int> hiddenWithoutIcon(kThreads);
    std::atomic<int> made{0};
    std::atomic<int> chosen{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::vector<HWND> windows;
            for (int i = 0; i < kWindowsPerThread; ++i)
                windows.push_back(MakeWindow());
            WaitForAll(made, kThreads);
            ChooseTrayMe(windows, trayCommand);
            hidden[t] = CountHidden(windows);
            for (HWND window : windows)
                hiddenWithoutIcon[t] += !IsWindowVisible(window) && !tray::IconExists(window) ? 1 : 0;
            // A window destroyed gives its slot back: none goes before every thread has hidden.
            WaitForAll(chosen, kThreads);
            for (HWND window : windows)
                DestroyWindow(window);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_NE(library.ClearHook(owner.Get()), 0);
    EXPECT_TRUE(ClearSettings());

    int total = 0;
    for (int t = 0; t < kThreads; ++t) {
        total += hidden[t];
        EXPECT_EQ(hiddenWithoutIcon[t], 0) << "thread " << t << ": hidden windows that nothing could bring back";
    }
    EXPECT_EQ(total, 255) << "windows hidden";
}

} // namespace
} // namespace mvtest
