// The run-time binding of the hook library Menuvane: loaded by file name, SetHook at start-up,
// ClearHook with the same owner handle at teardown. A missing library or export is silent.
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

    // Loads the library through the platform's default search and hands it the owner.
    void Bind(HWND owner);
    // ClearHook with the handle that SetHook was given (the window may be gone by now), then
    // frees the library.
    void Unbind();

    bool IsLoaded() const { return m_hHookLibrary.IsValid(); }

private:
    platform::UniqueModule m_hHookLibrary;
    HWND m_hHookOwner = nullptr;
};
