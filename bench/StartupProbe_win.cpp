// Start-up of a program as another Windows program starts it, for bench/startup.sh: the time from
// CreateProcess until the program's main dialog sits parked at the tray, or until it ends.
//
//   quillon_startup_probe.exe parked PROGRAM [ARG...]   until a top-level "Brindle" dialog of the
//                                                       process has an empty window rectangle;
//                                                       then WM_CLOSE to it, and until the end
//   quillon_startup_probe.exe ended PROGRAM [ARG...]    until the program ends by itself
//
// Output: "parked ms=... cpu_ms=..." (parked only), then "ended ms=... cpu_ms=... exit=N", where
// ended counts from CreateProcess too. CPU is the child's user + kernel time, read while it runs:
// the system has no figure once the process is gone, so the last reading, about a millisecond
// old, stands for the whole.
#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/Handles.h"

namespace {

// Poll every millisecond: the wait on the process handle is the sleep, and wakes at its end.
constexpr DWORD kPollMs = 1;
// How long a program may take to park (or, in ended mode, to end), and to end once closed.
constexpr double kRunTimeoutMs = 120000;
constexpr double kCloseTimeoutMs = 30000;

class Stopwatch {
public:
    Stopwatch()
    {
        QueryPerformanceFrequency(&m_frequency);
        QueryPerformanceCounter(&m_start);
    }
    double Ms() const
    {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return static_cast<double>(now.QuadPart - m_start.QuadPart) * 1000.0 / static_cast<double>(m_frequency.QuadPart);
    }

private:
    LARGE_INTEGER m_frequency{};
    LARGE_INTEGER m_start{};
};

// One argument quoted as CommandLineToArgvW splits it back: backslashes double only before a quote.
std::wstring QuoteArgument(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

std::wstring JoinCommandLine(int argc, wchar_t** argv, int first)
{
    std::wstring line;
    for (int i = first; i < argc; ++i) {
        if (!line.empty())
            line += L' ';
        line += QuoteArgument(argv[i]);
    }
    return line;
}

// The leading fields of a SYSTEM_PROCESS_INFORMATION entry as the system lays them out: winternl.h
// keeps the times inside a reserved block.
struct ProcessEntry {
    ULONG nextEntryOffset;
    ULONG numberOfThreads;
    LARGE_INTEGER workingSetPrivateSize;
    ULONG hardFaultCount;
    ULONG numberOfThreadsHighWatermark;
    ULONGLONG cycleTime;
    LARGE_INTEGER createTime;
    LARGE_INTEGER userTime;
    LARGE_INTEGER kernelTime;
    UNICODE_STRING imageName;
    LONG basePriority;
    HANDLE uniqueProcessId;
};
static_assert(offsetof(ProcessEntry, imageName) == offsetof(SYSTEM_PROCESS_INFORMATION, ImageName));
static_assert(offsetof(ProcessEntry, uniqueProcessId) == offsetof(SYSTEM_PROCESS_INFORMATION, UniqueProcessId));

// The CPU time of another process from the system's process list. GetProcessTimes would be the
// plain way, but Wine 8 answers it with zeros for any process but the caller's, while its process
// list carries every process's user and kernel time (read from /proc, in 10 ms steps).
class CpuReader {
public:
    CpuReader()
        : m_query(reinterpret_cast<Query>(
              reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation"))))
    {
    }

    // Milliseconds of user + kernel time; negative when the process is not (or no longer) listed.
    double Ms(DWORD processId)
    {
        if (!m_query)
            return -1;
        ULONG needed = 0;
        NTSTATUS status;
        while ((status = m_query(SystemProcessInformation, m_list.data(), static_cast<ULONG>(m_list.size()), &needed)) ==
               kInfoLengthMismatch)
            m_list.resize(std::max<size_t>(m_list.size() * 2, needed));
        if (status < 0)
            return -1;
        for (size_t at = 0; at + sizeof(ProcessEntry) <= m_list.size();) {
            ProcessEntry entry;
            std::memcpy(&entry, m_list.data() + at, sizeof(entry));
            if (static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(entry.uniqueProcessId)) == processId)
                return static_cast<double>(entry.userTime.QuadPart + entry.kernelTime.QuadPart) / 10000.0;
            if (entry.nextEntryOffset == 0)
                break;
            at += entry.nextEntryOffset;
        }
        return -1;
    }

private:
    using Query = NTSTATUS(NTAPI*)(SYSTEM_INFORMATION_CLASS, PVOID, ULONG, PULONG);
    static constexpr NTSTATUS kInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004L);

    Query m_query;
    std::vector<unsigned char> m_list = std::vector<unsigned char>(256 * 1024);
};

struct ParkedSearch {
    DWORD processId = 0;
    HWND found = nullptr;
};

// The program's main dialog once parked: its caption, the dialog class, its process, and the
// zero-sized rectangle it is moved to at the tray. GetWindowTextW of another process's window
// reads the stored caption without sending a message, so a busy program cannot stall the poll.
BOOL CALLBACK FindParkedDialog(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<ParkedSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId)
        return TRUE;
    wchar_t text[16] = {};
    if (GetWindowTextW(window, text, 16) <= 0 || std::wcscmp(text, L"Brindle") != 0)
        return TRUE;
    if (GetClassNameW(window, text, 16) <= 0 || std::wcscmp(text, L"#32770") != 0)
        return TRUE;
    RECT rect{};
    if (!GetWindowRect(window, &rect) || rect.right != rect.left || rect.bottom != rect.top)
        return TRUE;
    search->found = window;
    return FALSE;
}

// Polls until the process ends or the time is up; keeps the last CPU reading. True when it ended.
bool WaitForEnd(const PROCESS_INFORMATION& child, const Stopwatch& clock, double untilMs, CpuReader& cpu,
                double& cpuMs)
{
    while (clock.Ms() < untilMs) {
        cpuMs = std::max(cpuMs, cpu.Ms(child.dwProcessId));
        if (WaitForSingleObject(child.hProcess, kPollMs) == WAIT_OBJECT_0)
            return true;
    }
    return false;
}

// Polls until the parked dialog shows; null when the process ended or the time ran out first.
HWND WaitForParkedDialog(const PROCESS_INFORMATION& child, const Stopwatch& clock, CpuReader& cpu, double& cpuMs)
{
    ParkedSearch search;
    search.processId = child.dwProcessId;
    while (clock.Ms() < kRunTimeoutMs) {
        cpuMs = std::max(cpuMs, cpu.Ms(child.dwProcessId));
        EnumWindows(FindParkedDialog, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        if (WaitForSingleObject(child.hProcess, kPollMs) == WAIT_OBJECT_0)
            return nullptr;
    }
    return nullptr;
}

// Ends a child that did not end by itself: only the process this probe started, through its own
// handle.
void EndChild(HANDLE process)
{
    if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0)
        return;
    TerminateProcess(process, 1);
    WaitForSingleObject(process, 5000);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const bool parked = argc >= 3 && std::wcscmp(argv[1], L"parked") == 0;
    if (argc < 3 || (!parked && std::wcscmp(argv[1], L"ended") != 0)) {
        std::fprintf(stderr, "usage: quillon_startup_probe parked|ended PROGRAM [ARG...]\n");
        return 2;
    }
    std::wstring commandLine = JoinCommandLine(argc, argv, 2);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION child{};

    const Stopwatch clock;
    if (!CreateProcessW(argv[2], &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child)) {
        std::fprintf(stderr, "cannot start %ls: error %lu\n", argv[2], GetLastError());
        return 1;
    }
    const platform::UniqueHandle process(child.hProcess);
    const platform::UniqueHandle thread(child.hThread);

    CpuReader cpu;
    double cpuMs = 0;
    if (parked) {
        const HWND dialog = WaitForParkedDialog(child, clock, cpu, cpuMs);
        if (!dialog) {
            std::fprintf(stderr, "no parked dialog before the program ended or the time ran out\n");
            EndChild(process.Get());
            return 1;
        }
        std::printf("parked ms=%.1f cpu_ms=%.0f\n", clock.Ms(), cpuMs);
        std::fflush(stdout);
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    }
    if (!WaitForEnd(child, clock, parked ? clock.Ms() + kCloseTimeoutMs : kRunTimeoutMs, cpu, cpuMs)) {
        std::fprintf(stderr, "the program did not end in time: terminated\n");
        EndChild(process.Get());
        return 1;
    }
    const double endedMs = clock.Ms();
    DWORD exitCode = 0;
    GetExitCodeProcess(process.Get(), &exitCode);
    std::printf("ended ms=%.1f cpu_ms=%.0f exit=%lu\n", endedMs, cpuMs, exitCode);
    return 0;
}
