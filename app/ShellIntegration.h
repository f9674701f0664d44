// The shell's side of things: where the notification area is, the desktop's icon view, and the
// shell's minimize-all.
#pragma once

#include <windows.h>

// The notification area without its clock, in screen coordinates; falls back on the taskbar's
// position, then on the lower right corner of the primary work area.
void GetTrayNotifyRect(RECT& rect);
// The same rule over a given taskbar window and its descendants.
RECT TrayRectOfTaskbar(HWND taskbar);

// The list view of the desktop icons, or null.
HWND FindDesktopIconView();

// TRUE minimizes every window through the shell's scripting object, FALSE undoes it.
void ShellMinimizeAll(bool minimize);
