// Tray slots: handed out at the index of a count that all processes share, made by threads at
// once, and refused once all 255 are gone, without a write past the table.
#include "HookedCase.h"

#include <atomic>
#include <thread>

namespace mvtest {
namespace {

// A copy of the library at a new path has a shared record of its own, with no slot handed out
// yet: the real library's count, which the desktop keeps mapped, is left alone.
std::wstring FreshCopyOfTheLibrary()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"menuvane-slots-" + std::to_wstring(GetCurrentProcessId()) +
                                L"-" + std::to_wstring(GetTickCount());
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring copy = folder + L"\\Menuvane.dll";
    if (!CopyFileW((TestFolder() + L"\\Menuvane.dll").c_str(), copy.c_str(), FALSE))
        return {};
    return copy;
}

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
