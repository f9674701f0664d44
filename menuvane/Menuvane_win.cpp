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
SharedRecord g_shared __attribute__((section(".SHARDAT"), shared)) = {nullptr, nullptr, nullptr, nullptr, 0};

UINT g_topmostCommand;
UINT g_trayCommand;
UINT g_restoreMessage;
UINT g_taskbarCreatedMessage;
CHookMonitor** g_monitors;
int g_monitorCount;
HWND g_lastWindow;

namespace {

// How long ClearHook waits for one window to bring its process's hidden windows back; a hung
// window is skipped at once.
constexpr UINT kRestoreWaitMs = 1000;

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
    g_shared.hModule = module;
    g_topmostCommand = RegisterWindowMessageA(menuvane::kTopmostMessageName);
    g_trayCommand = RegisterWindowMessageA(menuvane::kTrayMessageName);
    g_restoreMessage = RegisterWindowMessageA(menuvane::kRestoreMessageName);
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
// other call fails. An owner whose window no longer exists (its program ended without
// ClearHook) holds nothing any more: the system removed its hooks with its thread.
extern "C" int WINAPI SetHook(HWND owner)
{
    if (g_shared.hOwner) {
        if (IsWindow(g_shared.hOwner))
            return 0;
        // Windows removed the hooks of the ended owner with its thread; Wine 8 keeps them
        // running, and with a second pair every command would be carried out twice.
        UnhookWindowsHookEx(g_shared.hCallWndProcHook);
        UnhookWindowsHookEx(g_shared.hGetMessageHook);
    }
    g_shared.hCallWndProcHook = SetWindowsHookExA(WH_CALLWNDPROC, CallWndProcHook, g_shared.hModule, 0);
    g_shared.hGetMessageHook = SetWindowsHookExA(WH_GETMESSAGE, GetMessageHook, g_shared.hModule, 0);
    if (!g_shared.hCallWndProcHook || !g_shared.hGetMessageHook) {
        // Half the pair would add items whose commands do nothing, and nobody could remove it.
        if (g_shared.hCallWndProcHook)
            UnhookWindowsHookEx(g_shared.hCallWndProcHook);
        if (g_shared.hGetMessageHook)
            UnhookWindowsHookEx(g_shared.hGetMessageHook);
        g_shared.hOwner = nullptr;
        return 0;
    }
    g_shared.hOwner = owner;
    return 1;
}

// Removes the hooks for their owner alone. First every process shows the windows that
// "Tray me" hid, which nothing could bring back once no hook sees their icons.
extern "C" int WINAPI ClearHook(HWND owner)
{
    if (!owner || owner != g_shared.hOwner)
        return 0;
    if (g_restoreMessage) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutA(HWND_BROADCAST, g_restoreMessage, 0, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL, kRestoreWaitMs,
                            &answer);
    }
    if (!UnhookWindowsHookEx(g_shared.hCallWndProcHook))
        return 0;
    const BOOL removed = UnhookWindowsHookEx(g_shared.hGetMessageHook);
    if (!removed)
        return 0;
    g_shared.hOwner = nullptr;
    return removed;
}
