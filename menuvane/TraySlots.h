// Tray slots: windows of this process that "Tray me" can hide behind an icon of their own.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include "menuvane/MenuvaneNames.h"

struct TraySlot {
    HWND window;               // null while the slot is free
    NOTIFYICONDATAA iconData;  // the version-2 layout: cbSize NOTIFYICONDATAA_V2_SIZE; the icon is the slot's
    LONG hidden;               // 1 while the window is hidden behind its icon
};

// Per process, and all that tells which windows this process hid: a hidden window is found here
// whatever any other process wrote into the shared record. A slot is taken when "Tray me" hides
// its window and given back when the window is shown again or destroyed; the first free one is
// handed out next.
extern TraySlot g_traySlots[menuvane::kTraySlotCount];

// Whether "Tray me" could hide `window` now: it has a slot, or one is free in this process.
bool CanTakeTraySlot(HWND window);

// "Tray me": takes a slot, with the window's icon and title as they are now, shows the icon and
// hides the window, records it for the next start of Quillon (hidden under the hooks of
// `ownerProcessId`) and has the owner watched. Nothing happens when the window is hidden already
// or no slot is free; a window whose icon the shell refuses stays shown, since nothing could
// bring it back.
void HideBehindIcon(HWND window, DWORD ownerProcessId);
// The watch of the owner ends when no window of this process is hidden: true, with `watching`
// cleared under the slots' lock; false while one is.
bool EndWatchUnlessHidden(volatile LONG* watching);
// A left-button press on the icon: removes the icon, shows the window and frees its slot.
void RestoreFromIcon(HWND window);
// The window is being destroyed: its icon goes and its slot is freed.
void ForgetTraySlot(HWND window);
// Shows every hidden window of this process, removes its icon and frees its slot: before the
// hooks go, or when this program is excluded from the items.
void RestoreEveryHiddenWindow();
// After the shell restarted without our icons: adds the icon of every hidden window again.
void AddIconsOfHiddenWindows();

// The shell's small icon for a file of that name's type, without touching the file; null when
// the shell gives none. The icon is the caller's.
HICON GetFileSmallIcon(const char* path);
