// The run-time binding of the hook library Menuvane: loaded by file name, SetHook at start-up,
// ClearHook with the same owner handle at teardown. A missing library or export is silent.
//
// Both calls run on a thread of the binding's own that does nothing but take messages from the
// binding to the teardown: on 64-bit Windows the system runs a 32-bit global hook for the
// threads of 64-bit programs on the thread that installed it, so every such program would wait
// while the dialog's thread is busy (a wallpaper, a dialog, the update check).
//
// A 32-bit library reaches the windows of 32-bit programs only. Under WOW64 the binding also
// starts Menuvane64Host.exe from Quillon's folder, which installs the hooks of Menuvane64.dll
// for the windows of 64-bit programs with the same owner, and ends it at the teardown.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/Handles.h"

// Both exports take the owner window and answer a BOOL-like int, with the WINAPI convention.
using MenuvaneHookFunction = int(WINAPI*)(HWND owner);

inline constexpr wchar_t kMenuvaneFileName[] = L"Menuvane.dll";
inline constexpr char kSetHookExport[] = "SetHook";
inline constexpr char kClearHookExport[] = "ClearHook";

// Whether this 32-bit process runs on 64-bit Windows.
bool RunsUnderWow64();

// The registered message a copy of Quillon posts to every top-level window once it removed its
// hooks, so that a copy whose hooks were refused meanwhile takes them.
UINT HooksReleasedMessage();

// Tells every hooked program that "MenuvaneExclude" changed, so that each reads it again. The news
// is posted, so that a busy program holds nobody up.
void AnnounceMenuvaneExclusionList();

// Menuvane64Host.exe, started for one owner and stopped again.
class MenuvaneHost {
public:
    MenuvaneHost() = default;
    ~MenuvaneHost() { Stop(); }
    MenuvaneHost(const MenuvaneHost&) = delete;
    MenuvaneHost& operator=(const MenuvaneHost&) = delete;

    // Starts the host at `program` for `owner` and waits until its hooks are in or it gave up.
    // Nothing is started when the program is missing or a host already runs in this session
    // (a second Quillon's hooks are refused anyway); returns whether a host was started.
    bool Start(HWND owner, const std::wstring& program);
    // Asks the host to remove its hooks and waits for it to end, answering meanwhile the
    // messages that its ClearHook sends to this thread's windows.
    void Stop();
    bool IsStarted() const { return m_process.IsValid(); }
    DWORD ProcessId() const { return m_processId; }

private:
    platform::UniqueHandle m_process;
    DWORD m_processId = 0;
    platform::UniqueHandle m_stopEvent;
};

class MenuvaneBinding {
public:
    MenuvaneBinding() = default;
    ~MenuvaneBinding() { Unbind(); }
    MenuvaneBinding(const MenuvaneBinding&) = delete;
    MenuvaneBinding& operator=(const MenuvaneBinding&) = delete;

    // Loads the library through the platform's default search and hands it the owner, from the
    // hook thread; returns once SetHook has run there. Under WOW64 the 64-bit host follows.
    void Bind(HWND owner);
    // The same with the library at `library` (a test's stand-in).
    void Bind(HWND owner, const wchar_t* library);
    // Stops the 64-bit host, then ClearHook with the handle that SetHook was given (the window
    // may be gone by now), on the hook thread, then ends that thread and frees the library. Meanwhile this thread answers the
    // messages sent to its windows, since ClearHook has every window show what it hid.
    void Unbind();
    // Binds when the items are wanted and unbinds when they are not: with all three items off
    // (settings::DisplaySettings::AnyItem, "1" as Menuvane reads them) Quillon installs no hooks,
    // so that Menuvane is loaded into no other program. Nothing changes while the binding already
    // follows it.
    // A binding whose hooks were refused (another copy of Quillon held them) asks again here.
    void FollowSwitches(HWND owner, bool itemsWanted);
    // Another copy released the hooks: a binding that was refused them takes them now.
    void OnHooksReleased(HWND owner, bool itemsWanted);

    bool IsLoaded() const { return m_hHookLibrary.IsValid(); }
    // Whether SetHook took the hooks for this binding.
    bool HoldsHooks() const { return m_holdsHooks; }
    // The thread that calls the exports, 0 while there is none.
    DWORD HookThreadId() const { return m_hookThreadId; }
    const MenuvaneHost& Host() const { return m_host; }

private:
    static DWORD WINAPI HookThreadMain(void* binding);
    void UnbindLibrary();

    platform::UniqueModule m_hHookLibrary;
    HWND m_hHookOwner = nullptr;
    MenuvaneHookFunction m_setHook = nullptr;
    // Written by the hook thread before it signals that SetHook has run.
    volatile bool m_holdsHooks = false;
    MenuvaneHookFunction m_clearHook = nullptr;
    platform::UniqueHandle m_hHookThread;
    DWORD m_hookThreadId = 0;
    platform::UniqueHandle m_hHookThreadReady;
    MenuvaneHost m_host;
};
