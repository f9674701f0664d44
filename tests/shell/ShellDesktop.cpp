// Runs the driver again on a Wine virtual desktop of its own that has a taskbar.
#include "ShellDesktop.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace shell {
namespace {

// Under ctest's own limit for one case (120 s), so that this process reports the time-out
// itself; QUILLON_SHELL_SECONDS gives more to a run of many cases at once.
constexpr DWORD kDefaultWaitSeconds = 110;

std::wstring ThreadDesktopName() {
    wchar_t name[256] = {};
    HDESK desktop = GetThreadDesktop(GetCurrentThreadId());
    if (!desktop || !GetUserObjectInformationW(desktop, UOI_NAME, name, sizeof name, nullptr))
        return {};
    return name;
}

bool RunningUnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool VisibleTaskbar() {
    HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    return taskbar && IsWindowVisible(taskbar);
}

bool WriteString(HKEY key, const wchar_t* name, const std::wstring& value) {
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Wine's explorer makes a desktop that has a size under "Desktops" a virtual desktop of that
// size, and gives it the taskbar when its own key says "EnableShell".
bool DescribeDesktop() {
    HKEY desktops = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Explorer\\Desktops", 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &desktops, nullptr) != ERROR_SUCCESS)
        return false;
    const std::wstring size = std::to_wstring(kDesktopWidth) + L"x" + std::to_wstring(kDesktopHeight);
    bool ok = WriteString(desktops, kDesktopName, size);
    HKEY own = nullptr;
    if (ok && RegCreateKeyExW(desktops, kDesktopName, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &own,
                              nullptr) == ERROR_SUCCESS) {
        const DWORD one = 1;
        ok = RegSetValueExW(own, L"EnableShell", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one),
                            sizeof one) == ERROR_SUCCESS;
        RegCloseKey(own);
    } else {
        ok = false;
    }
    RegCloseKey(desktops);
    return ok;
}

DWORD WaitSeconds() {
    if (const char* text = std::getenv("QUILLON_SHELL_SECONDS")) {
        const long seconds = std::strtol(text, nullptr, 10);
        if (seconds > 0) return static_cast<DWORD>(seconds);
    }
    return kDefaultWaitSeconds;
}

}  // namespace

bool CanDriveShellHere() {
    if (_wcsicmp(ThreadDesktopName().c_str(), kDesktopName) == 0) return true;
    // On Windows the user's desktop has the shell; so has a Wine session started in a desktop.
    return VisibleTaskbar() || !RunningUnderWine();
}

int RunOnOwnDesktop() {
    if (!DescribeDesktop()) {
        std::fprintf(stderr, "shell: could not describe the desktop %ls in the registry\n", kDesktopName);
        return 1;
    }
    wchar_t self[MAX_PATH] = {};
    if (!GetModuleFileNameW(nullptr, self, MAX_PATH)) return 1;
    std::wstring commandLine = GetCommandLineW();

    // Everything the run starts belongs to the job, and the job ends with the last handle to
    // it, ours: a killed driver leaves no program behind on the desktop.
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!job || !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        std::fprintf(stderr, "shell: no job object, error %lu\n", GetLastError());
        if (job) CloseHandle(job);
        return 1;
    }

    std::wstring desktop = kDesktopName;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.lpDesktop = desktop.data();
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION run{};
    std::fflush(stdout);
    if (!CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                        nullptr, &startup, &run)) {
        std::fprintf(stderr, "shell: could not start the driver on %ls, error %lu\n", kDesktopName,
                     GetLastError());
        CloseHandle(job);
        return 1;
    }
    const bool inJob = AssignProcessToJobObject(job, run.hProcess) != FALSE;
    ResumeThread(run.hThread);
    CloseHandle(run.hThread);
    if (!inJob) {
        std::fprintf(stderr, "shell: could not put the run in a job, error %lu\n", GetLastError());
        TerminateProcess(run.hProcess, 1);
        WaitForSingleObject(run.hProcess, 10000);
        CloseHandle(run.hProcess);
        CloseHandle(job);
        return 1;
    }

    const DWORD seconds = WaitSeconds();
    DWORD code = 1;
    if (WaitForSingleObject(run.hProcess, seconds * 1000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(run.hProcess, &code);
    } else {
        std::printf("[ shell    ] the run on %ls took more than %lu s and was ended\n", kDesktopName,
                    seconds);
        std::fflush(stdout);
        TerminateJobObject(job, 1);
        WaitForSingleObject(run.hProcess, 10000);
        code = 1;
    }
    CloseHandle(run.hProcess);
    CloseHandle(job);
    return static_cast<int>(code);
}

}  // namespace shell
