// What the Menuvane tests drive: the library loaded into the test process, the window host in a
// process of its own, and the notification area as Wine's desktop shows it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "HostProtocol.h"

// Global, beside RECT, so that gtest finds it by argument lookup.
std::ostream& operator<<(std::ostream& out, const RECT& rect);

namespace mvtest {

using Millis = std::chrono::milliseconds;

inline constexpr Millis kStep{5000};
// A window host or a program that starts in a warm prefix.
inline constexpr Millis kStart{15000};
// How long a state must last before we call it kept rather than not yet changed.
inline constexpr Millis kSettle{1000};

// Waits for `condition` while this thread answers the messages sent to its windows and
// dispatches its own: the hooks run in this process too, and ClearHook's request to show hidden
// windows reaches every window of the desktop.
bool PumpUntil(const std::function<bool()>& condition, Millis timeout = kStep);
// Whether `condition` held at every look during `duration`, pumping as above.
bool HoldsFor(const std::function<bool()>& condition, Millis duration = kSettle);
void PumpFor(Millis duration);

// The folder of the test program: build/win/bin, beside Quillon.exe and Menuvane.dll.
std::wstring TestFolder();
std::string Narrow(const std::wstring& text);

// The numbers every process gets for the library's registered names.
struct Commands {
    UINT topmost;
    UINT tray;
    UINT restore;
    UINT Monitor(int number) const;
};
Commands RegisteredCommands();

// The library mapped into the test process, by path, so that a case can load a copy.
class HookLibrary {
public:
    HookLibrary() = default;
    ~HookLibrary();
    HookLibrary(const HookLibrary&) = delete;
    HookLibrary& operator=(const HookLibrary&) = delete;

    testing::AssertionResult Load(const std::wstring& path = TestFolder() + L"\\Menuvane.dll");
    int SetHook(HWND owner) const;
    int ClearHook(HWND owner) const;
    HMODULE Module() const { return m_module; }

private:
    HMODULE m_module = nullptr;
    int(WINAPI* m_setHook)(HWND) = nullptr;
    int(WINAPI* m_clearHook)(HWND) = nullptr;
};

// The shared record of the library mapped at `module` (32-bit), as every process that maps the
// library can read and write it: five fields in their order. Null when the image has no
// section .SHARDAT.
struct SharedFields {
    std::uint32_t owner;
    std::uint32_t callWndProcHook;
    std::uint32_t getMessageHook;
    std::uint32_t ownerProcess;  // the owner window's process id while hooked
    std::int32_t trayCount;
};
volatile SharedFields* SharedRecordOf(HMODULE module);

// A copy of Menuvane.dll at a new path: a shared record of its own, which a case may write over
// without touching the one the desktop keeps mapped. Empty when the copy failed.
std::wstring FreshCopyOfTheLibrary();

// A hidden window of the test's thread: an owner token that is a real window.
class OwnWindow {
public:
    explicit OwnWindow(const wchar_t* title = L"Menuvane test owner", DWORD style = WS_OVERLAPPEDWINDOW);
    ~OwnWindow();
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;
    HWND Get() const { return m_window; }
    void Destroy();

private:
    HWND m_window = nullptr;
};

// One item of a system menu, as the window host read it.
struct MenuItem {
    UINT id = 0;
    bool checked = false;
    bool separator = false;
    std::string text;
    bool operator==(const MenuItem& other) const
    {
        return id == other.id && checked == other.checked && separator == other.separator && text == other.text;
    }
};
std::ostream& operator<<(std::ostream& out, const MenuItem& item);
using Menu = std::vector<MenuItem>;
std::ostream& operator<<(std::ostream& out, const Menu& menu);
// The items that follow the ones a window's system menu has of itself.
Menu Tail(const Menu& menu, size_t ownCount);

// Options of one host window, given on its command line.
struct HostWindow {
    std::wstring title = L"Menuvane host window";
    RECT rect{300, 200, 700, 500};  // left, top, right, bottom
    std::wstring show = L"normal";  // normal, max, min
    std::wstring icon = L"red";     // red, none
};

// The window host programs: one of each bitness (the 64-bit one runs in a 64-bit prefix only).
inline constexpr wchar_t kWindowHost32[] = L"menuvane_window_host.exe";
inline constexpr wchar_t kWindowHost64[] = L"menuvane_window_host64.exe";

// The window host: a separate process with ordinary windows. Ended when it goes out of scope.
class Host {
public:
    explicit Host(const wchar_t* program = kWindowHost32) : m_program(program) {}
    ~Host() { Stop(); }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    testing::AssertionResult Start(const std::vector<HostWindow>& windows, const std::vector<std::wstring>& extra = {});
    void Stop();
    DWORD Pid() const { return m_pid; }
    HANDLE Process() const { return m_process; }
    bool Running() const;

    HWND Window(int index) const;
    const host::HostRecord& Record() const { return *m_record; }

    // Opens the window's system menu as Alt+Space does and waits until the window saw it open.
    testing::AssertionResult OpenSystemMenu(int index);
    // The menu as the window saw it at its last opening, at its last closing, and now.
    Menu AtOpen(int index) const;
    Menu AtClose(int index) const;
    Menu Now(int index) const;
    // Ends the tracked menu from inside the host and waits until the window saw it close.
    testing::AssertionResult EndMenu(int index);
    // Keys posted to the window, which its menu loop takes while a menu is open.
    testing::AssertionResult PressKey(int index, WORD key);
    // What a choice in the system menu does: WM_SYSCOMMAND with the item's command.
    testing::AssertionResult Choose(int index, UINT command);
    // WM_SYSCOMMAND messages that reached the window procedure so far.
    LONG SystemCommands(int index) const;

private:
    const wchar_t* m_program;
    HANDLE m_process = nullptr;
    DWORD m_pid = 0;
    HANDLE m_mapping = nullptr;
    host::HostRecord* m_record = nullptr;
};

// The ids of the running processes whose program file is `exe` (no folder), as the system's
// process list names them.
std::vector<DWORD> ProcessesNamed(const wchar_t* exe);

// Window state read from outside, as any program can.
bool IsTopmost(HWND window);
RECT WindowRect(HWND window);
bool SameRect(const RECT& a, const RECT& b);
WINDOWPLACEMENT Placement(HWND window);

// The notification area. Wine's desktop shows each icon as a window of class
// "__winex11_tray_icon" in its "Wine System Tray", with a tooltip control of its own; the tests
// find an icon by that tip and press it with mouse messages, as the pointer would.
namespace tray {
inline constexpr UINT kIconId = 5;
// Whether the shell holds the icon (hWnd, id): a modification that changes nothing succeeds
// only for an icon that is there.
bool IconExists(HWND owner, UINT id = kIconId);
struct ShownIcon {
    HWND window;
    std::wstring tip;
};
std::vector<ShownIcon> ShownIcons();
// The icon window whose tip is `tip`, or null.
HWND FindIconByTip(const std::wstring& tip);
testing::AssertionResult PressLeftButton(HWND iconWindow);
// The colour at the centre of the icon window as the screen shows it.
COLORREF CentreColour(HWND iconWindow);
// What the shell does when it starts: every top-level window hears "TaskbarCreated".
void BroadcastTaskbarCreated();
// Removes an icon the way the shell drops them all when it restarts.
bool DropIcon(HWND owner, UINT id = kIconId);
} // namespace tray

// The three switches and the three texts in Quillon's configuration key.
struct MenuSettings {
    DWORD visible = 1;
    DWORD monitor = 1;
    DWORD trayMe = 1;
    const wchar_t* topmostText = L"Always on top";
    const wchar_t* trayText = L"Tray me";
    const wchar_t* monitorTemplate = L"Send to monitor %d";
};
testing::AssertionResult SeedMenuSettings(const MenuSettings& settings);
// Removes the whole configuration tree of Quillon.
testing::AssertionResult ClearSettings();

// A fresh copy of the library (FreshCopyOfTheLibrary) loaded over cleared settings with the items
// as a fresh profile has them, and its shared record.
testing::AssertionResult LoadFreshCopy(HookLibrary& library, volatile SharedFields*& record);

// Names a table's test after its row: every row type has a `name` fit for a test name.
struct RowName {
    template <class Row>
    std::string operator()(const testing::TestParamInfo<Row>& row) const
    {
        return row.param.name;
    }
};

} // namespace mvtest
