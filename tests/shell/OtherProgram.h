// Programs of their own beside the one under test, each with one window, for the windows that
// "Tray me" hides: Wine's notepad and the Menuvane cases' window host.
#pragma once

#include <windows.h>

#include <string>

#include "Case.h"
#include "Tray.h"

namespace shell {

// A file beside the program under test.
inline std::wstring BesideTheProgram(const wchar_t* file) {
    const std::wstring program = e2e::App::ProgramPath();
    return program.substr(0, program.find_last_of(L"\\/") + 1) + file;
}

// A program of its own with one window, for the windows that "Tray me" hides.
class OtherProgram {
public:
    ~OtherProgram() {
        if (process_) {
            TerminateProcess(process_, 0);
            WaitForSingleObject(process_, 5000);
            CloseHandle(process_);
        }
    }
    testing::AssertionResult Start(const std::wstring& commandLine, const wchar_t* windowClass) {
        std::wstring line = commandLine;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
            return testing::AssertionFailure() << "could not start " << e2e::Utf8(commandLine) << ", error " << GetLastError();
        CloseHandle(info.hThread);
        process_ = info.hProcess;
        const DWORD pid = info.dwProcessId;
        e2e::WaitUntil([&] {
            window_ = nullptr;
            for (HWND w = FindWindowExW(nullptr, nullptr, windowClass, nullptr); w;
                 w = FindWindowExW(nullptr, w, windowClass, nullptr)) {
                DWORD owner = 0;
                GetWindowThreadProcessId(w, &owner);
                if (owner == pid && IsWindowVisible(w)) window_ = w;
            }
            return window_ != nullptr;
        }, e2e::kStartWait);
        if (!window_) return testing::AssertionFailure() << e2e::Utf8(commandLine) << " showed no window";
        return testing::AssertionSuccess();
    }
    // The window host with one window of this title.
    testing::AssertionResult StartWindowHost(const std::wstring& title) {
        return Start(L"\"" + BesideTheProgram(L"menuvane_window_host.exe") + L"\" --window \"--title=" + title + L"\"",
                     L"QuillonMenuvaneHostWindow");
    }
    HWND Window() const { return window_; }

private:
    HANDLE process_ = nullptr;
    HWND window_ = nullptr;
};


// "Tray me" chosen for `window` as its system menu sends it; true once the window is hidden
// behind its icon.
inline testing::AssertionResult HideByTrayMe(HWND window) {
    const UINT trayMe = RegisterWindowMessageA("OVIK_TRAY_MSG-{46A93B29-BA47-48f6-BA80-7F12AF45CED4}");
    if (!PostMessageW(window, WM_SYSCOMMAND, trayMe, 0))
        return testing::AssertionFailure() << "the command could not be posted";
    if (!e2e::WaitUntil([&] { return !IsWindowVisible(window) && IconKnown(window, 5); }))
        return testing::AssertionFailure() << "\"Tray me\" hid nothing";
    return testing::AssertionSuccess();
}

// The profile with the three system-menu items switched on.
inline e2e::profile::Entries WithTheItems(e2e::profile::Entries seed) {
    for (const wchar_t* item : {L"DisplayVisible", L"DisplayMonitor", L"DisplayTrayMe"})
        seed.emplace_back(item, e2e::Dword(1));
    return seed;
}

}  // namespace shell
