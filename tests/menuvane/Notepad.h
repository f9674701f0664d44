// Wine's notepad, a real program of the platform with a window of its own, for the cases that
// meet the hooks in a program that is not ours.
#pragma once

#include "MenuvaneHarness.h"

namespace mvtest {

// Whether the thread of `window` is in a menu loop of that window.
inline bool InMenu(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && (info.flags & GUI_INMENUMODE) &&
           info.hwndMenuOwner == window;
}

// Wine's notepad: a program of its own, whose menus only it can read.
class Notepad {
public:
    ~Notepad() { Stop(); }
    testing::AssertionResult Start()
    {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        wchar_t commandLine[] = L"notepad.exe";
        if (!CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &m_info))
            return testing::AssertionFailure() << "notepad did not start, error " << GetLastError();
        CloseHandle(m_info.hThread);
        if (!PumpUntil([&] { return (m_window = FindWindowOf(m_info.dwProcessId)) != nullptr; }, kStart))
            return testing::AssertionFailure() << "notepad showed no window";
        return testing::AssertionSuccess();
    }
    void Stop()
    {
        if (!m_info.hProcess)
            return;
        TerminateProcess(m_info.hProcess, 0);
        WaitForSingleObject(m_info.hProcess, 5000);
        CloseHandle(m_info.hProcess);
        m_info = {};
        m_window = nullptr;
    }
    HWND Window() const { return m_window; }
    DWORD Pid() const { return m_info.dwProcessId; }

    // Opens the system menu as Alt+Space does and closes it again; the hooks see it open.
    testing::AssertionResult OpenAndCloseSystemMenu()
    {
        if (!PostMessageW(m_window, WM_SYSCOMMAND, SC_KEYMENU, ' '))
            return testing::AssertionFailure() << "PostMessage failed, error " << GetLastError();
        if (!PumpUntil([&] { return InMenu(m_window); }))
            return testing::AssertionFailure() << "notepad's system menu did not open";
        PumpUntil([&] {
            PostMessageW(m_window, WM_KEYDOWN, VK_ESCAPE, 1);
            PostMessageW(m_window, WM_KEYUP, VK_ESCAPE, 1 | (3u << 30));
            PumpFor(Millis(100));
            return !InMenu(m_window);
        });
        if (InMenu(m_window))
            return testing::AssertionFailure() << "notepad's system menu did not close";
        return testing::AssertionSuccess();
    }

private:
    struct Search {
        DWORD pid;
        HWND found;
    };
    static BOOL CALLBACK Collect(HWND window, LPARAM param)
    {
        auto* search = reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        wchar_t name[32];
        GetWindowThreadProcessId(window, &owner);
        if (owner == search->pid && GetClassNameW(window, name, 32) && lstrcmpiW(name, L"Notepad") == 0 &&
            IsWindowVisible(window)) {
            search->found = window;
            return FALSE;
        }
        return TRUE;
    }
    static HWND FindWindowOf(DWORD pid)
    {
        Search search{pid, nullptr};
        EnumWindows(Collect, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    PROCESS_INFORMATION m_info{};
    HWND m_window = nullptr;
};

} // namespace mvtest
