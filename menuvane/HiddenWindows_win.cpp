#include "menuvane/HiddenWindows.h"

namespace menuvane {
namespace {

std::uint32_t HandleBits(HWND window) { return static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(window)); }

std::uint64_t StartOf(HANDLE process)
{
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    return (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

} // namespace

ProcessStamp StampOfProcess(DWORD processId)
{
    if (processId == GetCurrentProcessId())
        return {processId, StartOf(GetCurrentProcess())};
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return {};
    const ProcessStamp stamp{processId, StartOf(process)};
    CloseHandle(process);
    return stamp;
}

bool ProcessRuns(const ProcessStamp& stamp)
{
    if (stamp.id == 0)
        return false;
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, stamp.id);
    if (!process)
        return false;
    const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT && StartOf(process) == stamp.started;
    CloseHandle(process);
    return runs;
}

void RecordHiddenWindow(HWND window, DWORD ownerProcessId)
{
    HiddenWindowRecord record;
    record.window = HandleBits(window);
    record.process = StampOfProcess(GetCurrentProcessId());
    record.owner = StampOfProcess(ownerProcessId);
    const HiddenWindowBytes bytes = EncodeHiddenWindowRecord(record);
    char name[9];
    HiddenWindowValueName(record.window, name);
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kHiddenWindowsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExA(key, name, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
}

void ForgetHiddenWindow(HWND window)
{
    char name[9];
    HiddenWindowValueName(HandleBits(window), name);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kHiddenWindowsKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    RegDeleteValueA(key, name);
    RegCloseKey(key);
}

} // namespace menuvane
