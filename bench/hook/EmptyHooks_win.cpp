// A reference pair of global hooks that only pass every message on: what the system's hook
// machinery costs by itself, to set Menuvane's cost against.
#include <windows.h>

namespace {

HMODULE g_module;
HHOOK g_callWndProc;
HHOOK g_getMessage;

LRESULT CALLBACK PassSent(int code, WPARAM wParam, LPARAM lParam)
{
    return CallNextHookEx(g_callWndProc, code, wParam, lParam);
}

LRESULT CALLBACK PassTaken(int code, WPARAM wParam, LPARAM lParam)
{
    return CallNextHookEx(g_getMessage, code, wParam, lParam);
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_module = instance;
    return TRUE;
}

extern "C" __declspec(dllexport) int InstallEmptyHooks()
{
    g_callWndProc = SetWindowsHookExW(WH_CALLWNDPROC, PassSent, g_module, 0);
    g_getMessage = SetWindowsHookExW(WH_GETMESSAGE, PassTaken, g_module, 0);
    return g_callWndProc && g_getMessage;
}

extern "C" __declspec(dllexport) void RemoveEmptyHooks()
{
    if (g_callWndProc)
        UnhookWindowsHookEx(g_callWndProc);
    if (g_getMessage)
        UnhookWindowsHookEx(g_getMessage);
    g_callWndProc = nullptr;
    g_getMessage = nullptr;
}
