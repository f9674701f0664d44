// Menuvane64Host.exe: Quillon is a 32-bit program and cannot load a 64-bit library, so on 64-bit
// Windows it starts this small 64-bit program, which installs the hooks of Menuvane64.dll for
// the windows of 64-bit programs in its place. It holds them until Quillon's main dialog is gone
// or Quillon signals the stop event, then removes them with ClearHook, which first brings back
// the windows that "Tray me" hid in 64-bit programs.
//
//   Menuvane64Host.exe <owner window> <stop event> <ready event>
//
// The window is the owner token that Quillon gave its own library; the two events are inherited
// from Quillon: the host sets the ready event once its hooks are in (or it gives up), Quillon sets
// the stop event when it ends. All are decimal handle values (see HostCommandLine.h).
#include <windows.h>

#include <string>

#include "menuvane/HostCommandLine.h"
#include "menuvane/HostInstance.h"
#include "menuvane/MenuvaneHostNames.h"
#include "platform/Handles.h"

namespace {

using HookFunction = int(WINAPI*)(HWND owner);

// How often the host looks whether the owner window still exists while nothing else happens.
constexpr DWORD kOwnerCheckMs = 500;

// The host's exit codes, for whoever looks at them.
enum ExitCode : int {
    kStopped = 0,
    kBadCommandLine = 1,
    kAlreadyRunning = 2,
    kNoOwner = 3,
    kNoLibrary = 4,
    kHooksRefused = 5,
};

// A handle value of the other bitness: the low 32 bits are significant, sign-extended.
template <class Handle>
Handle FromHandleBits(std::uint32_t bits)
{
    return static_cast<Handle>(LongToHandle(static_cast<LONG>(bits)));
}

HookFunction FindExport(HMODULE library, const char* name)
{
    return reinterpret_cast<HookFunction>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

std::wstring OwnProgramFile()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    return std::wstring(path, length);
}

// Menuvane64.dll from the host's own folder, never through the search path.
HMODULE LoadTwinLibrary()
{
    std::wstring file = OwnProgramFile();
    if (file.empty())
        return nullptr;
    file.resize(file.find_last_of(L"\\/") + 1);
    file += menuvane::kHostLibraryFile;
    return LoadLibraryW(file.c_str());
}

// Takes the messages of this thread until the stop event is set, the owner's process ends or
// its window is gone. The hooks' calls for the threads of 32-bit programs come to this thread,
// the one that installed them, as sent messages: they are answered at once.
void WaitForTheEnd(HWND owner, HANDLE stopEvent, HANDLE ownerProcess)
{
    HANDLE waits[2];
    DWORD count = 0;
    if (stopEvent)
        waits[count++] = stopEvent;
    if (ownerProcess)
        waits[count++] = ownerProcess;
    for (;;) {
        const DWORD result = MsgWaitForMultipleObjects(count, waits, FALSE, kOwnerCheckMs, QS_ALLINPUT);
        if (result < WAIT_OBJECT_0 + count)
            return;
        if (result == WAIT_OBJECT_0 + count) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message == WM_QUIT)
                    return;
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        } else if (result != WAIT_TIMEOUT) {
            return;  // a handle went bad: nothing left to wait for
        }
        if (!IsWindow(owner))
            return;
    }
}

int RunHost(const menuvane::HostArguments& arguments)
{
    const HWND owner = FromHandleBits<HWND>(arguments.owner);
    platform::UniqueHandle stopEvent(arguments.stopEvent ? FromHandleBits<HANDLE>(arguments.stopEvent) : nullptr);
    platform::UniqueHandle readyEvent(arguments.readyEvent ? FromHandleBits<HANDLE>(arguments.readyEvent) : nullptr);
    // Whatever the outcome, Quillon stops waiting for the hooks.
    struct SignalOnReturn {
        HANDLE event;
        ~SignalOnReturn()
        {
            if (event)
                SetEvent(event);
        }
    } ready{readyEvent.Get()};

    // One host per user and session: a second Quillon runs without, as its 32-bit hooks are
    // refused too. The lock alone proves nothing, since any program can hold one of that name:
    // the host stays away only when a host of ours really runs.
    const platform::UniqueHandle lock = menuvane::ClaimHostLock();
    if (!lock && menuvane::HostProgramRuns(OwnProgramFile()))
        return kAlreadyRunning;

    DWORD ownerProcessId = 0;
    if (!IsWindow(owner) || GetWindowThreadProcessId(owner, &ownerProcessId) == 0)
        return kNoOwner;
    platform::UniqueHandle ownerProcess(OpenProcess(SYNCHRONIZE, FALSE, ownerProcessId));

    platform::UniqueModule library(LoadTwinLibrary());
    if (!library)
        return kNoLibrary;
    const HookFunction setHook = FindExport(library.Get(), "SetHook");
    const HookFunction clearHook = FindExport(library.Get(), "ClearHook");
    if (!setHook || !clearHook)
        return kNoLibrary;
    if (!setHook(owner))
        return kHooksRefused;
    if (ready.event)
        SetEvent(ready.event);

    WaitForTheEnd(owner, stopEvent.Get(), ownerProcess.Get());
    clearHook(owner);
    return kStopped;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    const auto arguments = menuvane::ParseHostArguments(commandLine ? commandLine : "");
    if (!arguments)
        return kBadCommandLine;
    return RunHost(*arguments);
}
