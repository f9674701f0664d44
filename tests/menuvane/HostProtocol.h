// What the window host (a separate test program that owns ordinary windows) shares with the
// tests: its windows' system menus as it sees them from inside, in a named shared memory.
#pragma once

#include <windows.h>

#include <cstdint>

namespace host {

// Followed by the host's process id in decimal.
inline constexpr wchar_t kMappingPrefix[] = L"QuillonMenuvaneHost-";

// Sent to a host window: it copies its system menu into `onRequest` before it answers.
inline constexpr wchar_t kDescribeMessageName[] = L"QuillonMenuvaneHost.Describe";
// Sent to a host window: it ends the menu that its thread is tracking (EndMenu).
inline constexpr wchar_t kEndMenuMessageName[] = L"QuillonMenuvaneHost.EndMenu";
// Posted to a host window: its thread takes no message for wParam milliseconds, as a program
// busy on disk or the network.
inline constexpr wchar_t kBusyMessageName[] = L"QuillonMenuvaneHost.Busy";
// Followed by the host's process id: with --claim=N the host waits for this event before it
// opens the system menus of its N extra windows, so that a test can race it.
inline constexpr wchar_t kClaimEventPrefix[] = L"QuillonMenuvaneHostClaim-";

inline constexpr int kMaxWindows = 8;
inline constexpr int kMaxItems = 40;
inline constexpr int kItemTextSize = 128;

struct MenuItemRecord {
    std::uint32_t id;
    std::uint32_t state;  // MFS_CHECKED and the like, from GetMenuItemInfo
    std::uint32_t type;   // MFT_SEPARATOR and the like
    char text[kItemTextSize];
};

struct MenuRecord {
    volatile LONG sequence;  // raised after each copy
    LONG count;              // -1: the window had no system menu
    std::uint32_t menu;      // the HMENU of the system menu
    MenuItemRecord items[kMaxItems];
};

struct WindowRecord {
    std::uint32_t window;      // the HWND
    MenuRecord atOpen;         // copied when the window saw WM_INITMENUPOPUP of its system menu
    MenuRecord onRequest;      // copied when the window was sent kDescribeMessageName
    MenuRecord atClose;        // copied when the window saw its menu close (WM_MENUSELECT 0xFFFF)
    volatile LONG systemCommands;  // WM_SYSCOMMAND messages that reached the window procedure
};

struct HostRecord {
    volatile LONG ready;  // 1 once every window exists
    LONG windowCount;
    WindowRecord windows[kMaxWindows];
    // The slot claims of --claim=N: windows made and how many of them got a "Tray me" item.
    volatile LONG claimsDone;
    LONG claimsMade;
    LONG claimsWithTrayItem;
    // With --set-hook: what SetHook answered for the first window, -1 before the call.
    volatile LONG setHookResult;
};

} // namespace host
