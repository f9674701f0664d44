// Tray slots: windows of this process that "Tray me" can hide behind an icon of their own.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include "menuvane/MenuvaneNames.h"

struct TraySlot {
    HWND window;               // null while the slot is free
    NOTIFYICONDATAA iconData;  // the version-2 layout: cbSize NOTIFYICONDATAA_V2_SIZE
    volatile LONG hidden;      // 1 while the window is hidden behind its icon
};

// Per process. Slots are handed out at the index of the shared count, so each process's
// windows sit at scattered indexes, with the slots of other processes' windows empty between.
extern TraySlot g_traySlots[menuvane::kTraySlotCount];

// The slot of `window` among those handed out so far, or null.
TraySlot* FindTraySlot(HWND window);
// The slot of `window`, made now with its icon and tip when it has none; null when every slot
// of the desktop has been handed out.
TraySlot* FindOrMakeTraySlot(HWND window);

// "Tray me": shows the icon and hides the window, unless it is hidden already. A window whose
// icon the shell refuses stays shown, since nothing could bring it back.
void HideBehindIcon(TraySlot* slot);
// A left-button press on the icon: removes the icon and shows the window.
void RestoreFromIcon(TraySlot* slot);
// Before the hooks go: shows every hidden window of this process and removes its icon.
void RestoreEveryHiddenWindow();
// After the shell restarted without our icons: adds the icon of every hidden window again.
void AddIconsOfHiddenWindows();

// The shell's small icon for a file of that name's type, without touching the file; null when
// the shell gives none. The icon is the caller's.
HICON GetFileSmallIcon(const char* path);
