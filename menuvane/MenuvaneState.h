// Menuvane's state: the record that every process mapping the library shares, and the globals
// each process builds for itself when the library is attached to it.
#pragma once

#include <windows.h>

#include <cstddef>

class CHookMonitor;

// One copy for all processes of one bitness, in the shared section .SHARDAT: five fields in this
// order, of 32 bits in Menuvane.dll; Menuvane64.dll has a record of its own with 64-bit handles.
//
// Any process of the desktop can map the library and write this record, so nothing in it is
// trusted on its own: the owner is believed only while its window belongs to the process recorded
// beside it, the hooks are removed with the handles their own process keeps, and no slot is found
// or handed out by the count.
struct SharedRecord {
    HWND hOwner;              // the owner window given to SetHook; null while no hooks are installed
    HHOOK hCallWndProcHook;   // WH_CALLWNDPROC, procedure CallWndProcHook; null after ClearHook
    HHOOK hGetMessageHook;    // WH_GETMESSAGE, procedure GetMessageHook; null after ClearHook
    // The place that once held the module handle, which is each process's own: the process id of
    // the owner window, taken at SetHook, 0 while no hooks are installed.
    UINT_PTR ownerProcessId;
    volatile LONG trayCount;  // tray slots handed out so far, all processes together; never read
};
static_assert(sizeof(SharedRecord) == 5 * sizeof(void*), "the shared record is five fields of pointer width");
static_assert(offsetof(SharedRecord, ownerProcessId) == 3 * sizeof(void*), "the owner's process takes the fourth field");
static_assert(offsetof(SharedRecord, trayCount) == 4 * sizeof(void*), "the count stays the fifth field");

extern SharedRecord g_shared;

// Per process: this copy's module handle, from the loader at attach.
extern HMODULE g_hModule;

// Per process, written only at attach and detach (under the loader's lock), read by the hooks.
extern UINT g_topmostCommand;
extern UINT g_trayCommand;
extern UINT g_restoreMessage;
extern UINT g_exclusionMessage;
extern UINT g_taskbarCreatedMessage;
// One entry per monitor counted at attach, in enumeration order: index 0 is monitor 1. An
// entry stays null when enumeration reported fewer monitors than were counted.
extern CHookMonitor** g_monitors;
extern int g_monitorCount;

// Per process, written by the commands.
extern HWND g_lastWindow;  // the last window toggled topmost or sent to a monitor
