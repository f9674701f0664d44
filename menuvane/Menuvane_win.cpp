// Menuvane's entry point, its two exports and its state: the shared record and the globals that
// each process builds at attach.
#include <windows.h>

#include <new>

#include "menuvane/HookMonitor.h"
#include "menuvane/Hooks.h"
#include "menuvane/MenuvaneNames.h"
#include "menuvane/MenuvaneState.h"
#include "menuvane/TraySlots.h"

// GCC places a variable in a shared section only when it is initialised; the attribute marks the
// section shared, readable and writable in the image.
SharedRecord g_shared __attribute__((section(".SHARDAT"), shared)) = {nullptr, nullptr, nullptr, 0, 0};

HMODULE g_hModule;
UINT g_topmostCommand;
UINT g_trayCommand;
UINT g_restoreMessage;
UINT g_exclusionMessage;
UINT g_taskbarCreatedMessage;
CHookMonitor** g_monitors;
int g_monitorCount;
HWND g_lastWindow;

namespace {

// How long ClearHook waits for one window to bring its process's hidden windows back; a hung
// window is skipped at once.
constexpr UINT kRestoreWaitMs = 1000;

// The hooks this process installed, kept where no other process can write: ClearHook removes
// these, whatever the shared record says by then.
struct HeldHooks {
    HWND owner;
    HHOOK callWndProc;
    HHOOK getMessage;
};
HeldHooks g_held;

DWORD ProcessOfWindow(HWND window)
{
    DWORD process = 0;
    if (!window || !GetWindowThreadProcessId(window, &process))
        return 0;
    return process;
}

// Whether the record names an owner that still holds the hooks: its window exists and still
// belongs to the process recorded with it. A window handle given again to another program's
// window, or an owner written over by another program, does not count.
bool RecordedOwnerLives()
{
    const HWND owner = g_shared.hOwner;
    const UINT_PTR process = g_shared.ownerProcessId;
    return owner && process != 0 && ProcessOfWindow(owner) == process;
}

void RemoveHook(HHOOK hook)
{
    if (hook)
        UnhookWindowsHookEx(hook);
}

// Fills g_monitors in enumeration order. Monitors beyond the count made before enumerating are
// ignored: the list has exactly that many places.
BOOL CALLBACK CollectMonitor(HMONITOR handle, HDC, LPRECT, LPARAM param)
{
    int& next = *reinterpret_cast<int*>(param);
    if (next >= g_monitorCount)
        return TRUE;
    CHookMonitor* monitor = new (std::nothrow) CHookMonitor;
    if (!monitor)
        return TRUE;
    monitor->m_hMonitor = handle;
    g_monitors[next] = monitor;
    ++next;
    char name[sizeof(menuvane::kDisplayMessageBase) + 16];
    wsprintfA(name, "%s%d", menuvane::kDisplayMessageBase, next);
    monitor->m_command = RegisterWindowMessageA(name);
    return TRUE;
}

void OnProcessAttach(HMODULE module)
{
    g_hModule = module;
    g_topmostCommand = RegisterWindowMessageA(menuvane::kTopmostMessageName);
    g_trayCommand = RegisterWindowMessageA(menuvane::kTrayMessageName);
    g_restoreMessage = RegisterWindowMessageA(menuvane::kRestoreMessageName);
    g_exclusionMessage = RegisterWindowMessageA(menuvane::kExclusionMessageName);
    g_taskbarCreatedMessage = RegisterWindowMessageA(menuvane::kTaskbarCreatedMessageName);

    const int counted = GetSystemMetrics(SM_CMONITORS);
    if (counted > 0) {
        g_monitors = new (std::nothrow) CHookMonitor*[counted]();
        if (g_monitors)
            g_monitorCount = counted;
    }
    int next = 0;
    if (g_monitorCount > 0)
        EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&next));
}

void OnProcessDetach()
{
    for (int i = 0; i < g_monitorCount; ++i)
        delete g_monitors[i];
    delete[] g_monitors;
    g_monitors = nullptr;
    g_monitorCount = 0;
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        DisableThreadLibraryCalls(instance);
        OnProcessAttach(instance);
        break;
    case DLL_PROCESS_DETACH:
        OnProcessDetach();
        break;
    default:
        break;
    }
    return TRUE;
}

// Installs both hooks for every thread of the desktop, once: while an owner holds them, every
// other call fails. An owner that is gone (its program ended without ClearHook, or its record
// was written over) holds nothing: the next owner takes the hooks over.
extern "C" int WINAPI SetHook(HWND owner)
{
    const DWORD ownerProcess = ProcessOfWindow(owner);
    if (!ownerProcess || g_held.owner)
        return 0;
    if (RecordedOwnerLives())
        return 0;
    // Windows removed the hooks of an ended owner with its thread; Wine 8 keeps them running,
    // and with a second pair every command would be carried out twice. ClearHook leaves no
    // handle behind, so a handle here is one that nobody removed.
    RemoveHook(g_shared.hCallWndProcHook);
    RemoveHook(g_shared.hGetMessageHook);
    g_shared.hOwner = nullptr;
    g_shared.ownerProcessId = 0;
    g_shared.hCallWndProcHook = nullptr;
    g_shared.hGetMessageHook = nullptr;

    const HHOOK callWndProc = SetWindowsHookExA(WH_CALLWNDPROC, CallWndProcHook, g_hModule, 0);
    const HHOOK getMessage = SetWindowsHookExA(WH_GETMESSAGE, GetMessageHook, g_hModule, 0);
    if (!callWndProc || !getMessage) {
        // Half the pair would add items whose commands do nothing, and nobody could remove it.
        RemoveHook(callWndProc);
        RemoveHook(getMessage);
        return 0;
    }
    g_held = {owner, callWndProc, getMessage};
    g_shared.hCallWndProcHook = callWndProc;
    g_shared.hGetMessageHook = getMessage;
    g_shared.ownerProcessId = ownerProcess;
    // Last: whoever sees the owner sees the rest of the record.
    g_shared.hOwner = owner;
    return 1;
}

// Removes the hooks for their owner alone: the process that installed them, with the window it
// gave. First every process shows the windows that "Tray me" hid, which nothing could bring back
// once no hook sees their icons.
extern "C" int WINAPI ClearHook(HWND owner)
{
    if (!owner || owner != g_held.owner)
        return 0;
    if (g_restoreMessage) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutA(HWND_BROADCAST, g_restoreMessage, 0, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL, kRestoreWaitMs,
                            &answer);
    }
    const HeldHooks held = g_held;
    g_held = {};
    // A hook that is gone already (another Quillon took over from a record written over) cannot
    // be removed again; the other one still is.
    const BOOL callWndProcRemoved = UnhookWindowsHookEx(held.callWndProc);
    const BOOL getMessageRemoved = UnhookWindowsHookEx(held.getMessage);
    // The record is cleared while it names these hooks or no live owner at all; a successor that
    // took over keeps its own.
    const bool namesThese =
        g_shared.hCallWndProcHook == held.callWndProc && g_shared.hGetMessageHook == held.getMessage;
    if (namesThese || !RecordedOwnerLives()) {
        g_shared.hOwner = nullptr;
        g_shared.ownerProcessId = 0;
        g_shared.hCallWndProcHook = nullptr;
        g_shared.hGetMessageHook = nullptr;
    }
    return callWndProcRemoved && getMessageRemoved;
}
