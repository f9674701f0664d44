// Handing a command line's command to the running copy, and checking one that arrives.
#include "app/RemoteCommands.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/Handles.h"
#include "platform/ProgramFile.h"

namespace app {
namespace {

// The property that marks the main dialog; a window of any other program lacks it.
constexpr wchar_t kTargetProperty[] = L"Quillon.CommandTarget";
// WM_COPYDATA's dwData of a command: "QCMD".
constexpr ULONG_PTR kCommandData = 0x51434D44;
constexpr UINT kSendTimeoutMilliseconds = 10000;

uint32_t CodeOf(RemoteCommand command) { return static_cast<uint32_t>(command) + 1; }

std::optional<RemoteCommand> CommandOf(uint32_t code)
{
    for (RemoteCommand command : {RemoteCommand::Next, RemoteCommand::Previous, RemoteCommand::Show}) {
        if (CodeOf(command) == code)
            return command;
    }
    return std::nullopt;
}

std::wstring FileNameOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring ImagePathOf(DWORD processId)
{
    platform::UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process)
        return {};
    wchar_t path[MAX_PATH * 2] = {};
    DWORD size = MAX_PATH * 2;
    if (!QueryFullProcessImageNameW(process.Get(), 0, path, &size))
        return {};
    return std::wstring(path, size);
}

bool InThisSession(DWORD processId)
{
    DWORD theirs = 0;
    DWORD ours = 0;
    return ProcessIdToSessionId(processId, &theirs) && ProcessIdToSessionId(GetCurrentProcessId(), &ours) &&
           theirs == ours;
}

// A process of this session running a program file of Quillon's name.
bool IsQuillonOfThisSession(DWORD processId)
{
    if (processId == 0 || !InThisSession(processId))
        return false;
    const std::wstring theirs = FileNameOf(ImagePathOf(processId));
    const std::wstring ours = FileNameOf(platform::ProgramPath());
    return !theirs.empty() && CompareStringOrdinal(theirs.c_str(), -1, ours.c_str(), -1, TRUE) == CSTR_EQUAL;
}

BOOL CALLBACK FindTarget(HWND window, LPARAM found)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == GetCurrentProcessId() || !GetPropW(window, kTargetProperty) || !IsQuillonOfThisSession(processId))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

} // namespace

void MarkAsCommandTarget(HWND dialog)
{
    SetPropW(dialog, kTargetProperty, reinterpret_cast<HANDLE>(1));
    // A copy started elevated still takes the commands of a start that is not (Task Scheduler, a
    // launcher): the system would drop their WM_COPYDATA, and the start would run a second copy.
    // Who sent one is checked when it arrives. Looked up by name, as Wine may lack it.
    using AllowMessage = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
    const auto allow = reinterpret_cast<AllowMessage>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "ChangeWindowMessageFilterEx")));
    constexpr DWORD kAllow = 1; // MSGFLT_ALLOW
    if (allow)
        allow(dialog, WM_COPYDATA, kAllow, nullptr);
}

bool HandToRunningCopy(RemoteCommand command)
{
    HWND target = nullptr;
    EnumWindows(FindTarget, reinterpret_cast<LPARAM>(&target));
    if (!target)
        return false;
    // The receiver learns who sends by this window's process.
    platform::UniqueWindow sender(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                                  GetModuleHandleW(nullptr), nullptr));
    if (!sender)
        return false;
    // "-show" brings the running copy's dialog forward, which only the foreground's owner may grant.
    DWORD targetProcess = 0;
    GetWindowThreadProcessId(target, &targetProcess);
    AllowSetForegroundWindow(targetProcess);

    uint32_t code = CodeOf(command);
    COPYDATASTRUCT data{};
    data.dwData = kCommandData;
    data.cbData = sizeof(code);
    data.lpData = &code;
    DWORD_PTR taken = 0;
    return SendMessageTimeoutW(target, WM_COPYDATA, reinterpret_cast<WPARAM>(sender.Get()),
                               reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, kSendTimeoutMilliseconds,
                               &taken) != 0 &&
           taken == TRUE;
}

std::optional<RemoteCommand> ReceivedCommand(HWND senderWindow, const COPYDATASTRUCT& data)
{
    if (data.dwData != kCommandData || data.cbData != sizeof(uint32_t) || !data.lpData)
        return std::nullopt;
    DWORD senderProcess = 0;
    if (!senderWindow || !GetWindowThreadProcessId(senderWindow, &senderProcess) ||
        !IsQuillonOfThisSession(senderProcess))
        return std::nullopt;
    uint32_t code = 0;
    std::memcpy(&code, data.lpData, sizeof(code));
    return CommandOf(code);
}

} // namespace app
