// Menuvane's state: the record that every process mapping the library shares, and the globals
// each process builds for itself when the library is attached to it.
#pragma once

#include <windows.h>

class CHookMonitor;

// One copy for all processes of one bitness, in the shared section .SHARDAT: five fields in this
// order, of 32 bits in Menuvane.dll; Menuvane64.dll has a record of its own with 64-bit handles.
struct SharedRecord {
    HWND hOwner;              // the owner token given to SetHook; null while no hooks are installed
    HHOOK hCallWndProcHook;   // WH_CALLWNDPROC, procedure CallWndProcHook
    HHOOK hGetMessageHook;    // WH_GETMESSAGE, procedure GetMessageHook
    HMODULE hModule;          // written again by every process at attach
    volatile LONG trayCount;  // tray slots handed out so far, all processes together
};
static_assert(sizeof(SharedRecord) == 5 * sizeof(void*), "the shared record is five fields of pointer width");

extern SharedRecord g_shared;

// Per process, written only at attach and detach (under the loader's lock), read by the hooks.
extern UINT g_topmostCommand;
extern UINT g_trayCommand;
extern UINT g_restoreMessage;
extern UINT g_taskbarCreatedMessage;
// One entry per monitor counted at attach, in enumeration order: index 0 is monitor 1. An
// entry stays null when enumeration reported fewer monitors than were counted.
extern CHookMonitor** g_monitors;
extern int g_monitorCount;

// Per process, written by the commands.
extern HWND g_lastWindow;  // the last window toggled topmost or sent to a monitor
