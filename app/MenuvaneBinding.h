// The run-time binding of the hook library Menuvane: loaded by file name, SetHook at start-up,
// ClearHook with the same owner handle at teardown. A missing library or export is silent.
//
// Both calls run on a thread of the binding's own that does nothing but take messages from the
// binding to the teardown: on 64-bit Windows the system runs a 32-bit global hook for the
// threads of 64-bit programs on the thread that installed it, so every such program would wait
// while the dialog's thread is busy (a wallpaper, a dialog, the update check).
#pragma once

#include <windows.h>

#include "platform/Handles.h"

// Both exports take the owner window and answer a BOOL-like int, with the WINAPI convention.
using MenuvaneHookFunction = int(WINAPI*)(HWND owner);

inline constexpr wchar_t kMenuvaneFileName[] = L"Menuvane.dll";
inline constexpr char kSetHookExport[] = "SetHook";
inline constexpr char kClearHookExport[] = "ClearHook";

class MenuvaneBinding {
public:
    MenuvaneBinding() = default;
    ~MenuvaneBinding() { Unbind(); }
    MenuvaneBinding(const MenuvaneBinding&) = delete;
    MenuvaneBinding& operator=(const MenuvaneBinding&) = delete;

    // Loads the library through the platform's default search and hands it the owner, from the
    // hook thread; returns once SetHook has run there.
    void Bind(HWND owner) { Bind(owner, kMenuvaneFileName); }
    // The same with the library at `library` (a test's stand-in).
    void Bind(HWND owner, const wchar_t* library);
    // ClearHook with the handle that SetHook was given (the window may be gone by now), on the
    // hook thread, then ends that thread and frees the library. Meanwhile this thread answers the
    // messages sent to its windows, since ClearHook has every window show what it hid.
    void Unbind();

    bool IsLoaded() const { return m_hHookLibrary.IsValid(); }
    // The thread that calls the exports, 0 while there is none.
    DWORD HookThreadId() const { return m_hookThreadId; }

private:
    static DWORD WINAPI HookThreadMain(void* binding);

    platform::UniqueModule m_hHookLibrary;
    HWND m_hHookOwner = nullptr;
    MenuvaneHookFunction m_setHook = nullptr;
    MenuvaneHookFunction m_clearHook = nullptr;
    platform::UniqueHandle m_hHookThread;
    DWORD m_hookThreadId = 0;
    platform::UniqueHandle m_hHookThreadReady;
};
