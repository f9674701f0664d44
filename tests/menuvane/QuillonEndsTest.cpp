// However Quillon ends, no window that "Tray me" hid is lost: killed, it leaves each program to
// show what it hid; ended while a program is busy, that program shows it once it takes messages
// again; and a start of Quillon shows what an earlier run left hidden. A second copy takes the
// hooks when the first lets them go.
#include "Notepad.h"
#include "QuillonCase.h"

#include "menuvane/HiddenWindowRecord.h"

namespace mvtest {
namespace {

// Within this time of Quillon's end a hidden window is shown again.
constexpr Millis kGivenBack{5000};

class QuillonEnds : public QuillonOwner {
protected:
    // "Tray me" chosen in `window`'s system menu, and its icon shown.
    testing::AssertionResult HideWindow(HWND window)
    {
        if (!PostMessageW(window, WM_SYSCOMMAND, commands.tray, 0))
            return testing::AssertionFailure() << "the command could not be posted";
        if (!PumpUntil([&] { return !IsWindowVisible(window); }))
            return testing::AssertionFailure() << "the window is still shown";
        if (!PumpUntil([&] { return tray::IconExists(window); }))
            return testing::AssertionFailure() << "no icon for the hidden window";
        return testing::AssertionSuccess();
    }

    // Quillon with the items on, and a window of the host titled `title` hidden by "Tray me".
    testing::AssertionResult StartWithAHiddenWindow(const wchar_t* title, HWND& window)
    {
        auto started = StartQuillon(1);
        if (started) {
            HostWindow spec;
            spec.title = title;
            started = StartHost({spec});
        }
        if (!started)
            return started;
        window = host.Window(0);
        return HideWindow(window);
    }

    testing::AssertionResult GivenBack(HWND window, Millis within = kGivenBack)
    {
        if (!PumpUntil([&] { return IsWindowVisible(window) != FALSE; }, within))
            return testing::AssertionFailure() << "still hidden after " << within.count() << " ms";
        if (!PumpUntil([&] { return !tray::IconExists(window); }))
            return testing::AssertionFailure() << "shown, but its icon stayed";
        return testing::AssertionSuccess();
    }
};

TEST_F(QuillonEnds, KilledItLeavesEveryProgramToShowWhatItHid)
{
    HWND window = nullptr;
    ASSERT_TRUE(StartWithAHiddenWindow(L"Hidden when Quillon is killed", window));
    Notepad notepad;
    ASSERT_TRUE(notepad.Start());
    ASSERT_TRUE(HideWindow(notepad.Window()));

    app.Kill();
    EXPECT_TRUE(GivenBack(window)) << "the host's window";
    EXPECT_TRUE(GivenBack(notepad.Window())) << "notepad's window";
    // Wine keeps the hooks of an ended thread running, where Windows removes them with it; the
    // next Quillon's SetHook removes them. Without it the cases after this one would meet a
    // second, ownerless pair of hooks in their own windows.
    EXPECT_TRUE(StartQuillon(1));
}

// The window's thread takes no message for 7 s while Quillon ends: ClearHook's request goes
// unanswered, and the window comes back once the thread answers.
TEST_F(QuillonEnds, AProgramBusyWhileItEndsShowsTheWindowOnceItAnswers)
{
    HWND window = nullptr;
    ASSERT_TRUE(StartWithAHiddenWindow(L"Busy when Quillon ends", window));

    constexpr DWORD kBusyMs = 7000;
    ASSERT_TRUE(PostMessageW(window, RegisterWindowMessageW(host::kBusyMessageName), kBusyMs, 0));
    PumpFor(Millis(300));
    const DWORD before = GetTickCount();
    ASSERT_TRUE(StopQuillon()) << "Quillon did not end";
    EXPECT_TRUE(GivenBack(window, Millis(kBusyMs + 5000)));
    EXPECT_GE(GetTickCount() - before + 300, kBusyMs - 500) << "shown before its thread woke: the case proves nothing";
}

// The record path alone: a window left hidden by a run of Quillon that is gone (as when the
// program that hid it could not show it), recorded as that program writes it.
TEST_F(QuillonEnds, AStartShowsWhatAnEarlierRunLeftHidden)
{
    HostWindow spec;
    spec.title = L"Left hidden by an earlier run";
    ASSERT_TRUE(StartHost({spec}));
    const HWND window = host.Window(0);
    ShowWindowAsync(window, SW_HIDE);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(window); }));

    menuvane::HiddenWindowRecord record;
    record.window = static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(window));
    FILETIME created{}, exited{}, kernel{}, user{};
    ASSERT_TRUE(GetProcessTimes(host.Process(), &created, &exited, &kernel, &user));
    record.process = {host.Pid(), (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime};
    // An owner that ran once: this process's id with another start.
    ASSERT_TRUE(GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user));
    record.owner = {GetCurrentProcessId(),
                    ((static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime) - 1};
    const menuvane::HiddenWindowBytes bytes = menuvane::EncodeHiddenWindowRecord(record);
    char name[9];
    menuvane::HiddenWindowValueName(record.window, name);
    ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, menuvane::kHiddenWindowsKey, name, REG_BINARY, bytes.data(),
                              static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);

    ASSERT_TRUE(StartQuillon(1));
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(window) != FALSE; })) << "the start did not show it";
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, menuvane::kHiddenWindowsKey, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
        EXPECT_NE(RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS)
            << "the record stayed";
        RegCloseKey(key);
    }
}

// The whole road: hidden under one run, that run killed, the window's program still running at
// the next start.
TEST_F(QuillonEnds, AWindowHiddenBeforeARestartIsShownByThen)
{
    HWND window = nullptr;
    ASSERT_TRUE(StartWithAHiddenWindow(L"Hidden across a restart", window));
    app.Kill();
    ASSERT_TRUE(StartQuillon(1));
    EXPECT_TRUE(GivenBack(window, Millis(1000)));
}

// A second copy started while the first hides windows leaves them hidden: their icons still
// answer the first copy's hooks.
TEST_F(QuillonEnds, ASecondCopyLeavesTheFirstCopysHiddenWindowsHidden)
{
    HWND window = nullptr;
    ASSERT_TRUE(StartWithAHiddenWindow(L"Hidden under the first copy", window));
    e2e::App second;
    ASSERT_TRUE(second.Start(L"-noexit"));
    ASSERT_TRUE(second.WaitForMainDialog());
    EXPECT_TRUE(HoldsFor([&] { return !IsWindowVisible(window); }, Millis(2000)));
    EXPECT_TRUE(tray::IconExists(window));
    second.Stop();
}

// Two copies with the items on: the first holds the hooks, and once it is closed the second
// takes them, so a window of another program still gets the items.
TEST_F(QuillonEnds, TheSecondCopyTakesTheHooksWhenTheFirstCloses)
{
    ASSERT_TRUE(StartQuillon(1));
    e2e::App second;
    ASSERT_TRUE(second.Start(L"-noexit"));
    ASSERT_TRUE(second.WaitForMainDialog());
    PumpFor(kSettle);
    ASSERT_TRUE(StopQuillon()) << "the first copy did not end";
    ASSERT_TRUE(second.Running());

    ASSERT_TRUE(StartHost());
    Menu added;
    const bool got = PumpUntil([&] {
        if (!host.OpenSystemMenu(0))
            return false;
        added = Added();
        host.EndMenu(0);
        return added == Menu{TopmostItem(), TrayItem()};
    }, Millis(10000));
    EXPECT_TRUE(got) << "the items of the new window: " << added;
    second.Stop();
}

} // namespace
} // namespace mvtest
