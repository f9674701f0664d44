// The two hook procedures that Windows runs in every hooked GUI thread of the desktop.
#pragma once

#include <windows.h>

// WH_CALLWNDPROC: adds the items when a system menu opens, removes them when it closes, and
// answers the icon of a hidden window, the restore request of ClearHook, a new exclusion list
// and the shell's restart. In an excluded program they add nothing and carry out nothing.
LRESULT CALLBACK CallWndProcHook(int code, WPARAM wParam, LPARAM lParam);
// WH_GETMESSAGE: carries out the commands of the items, and answers Quillon's announcement of a new
// exclusion list, which comes posted.
LRESULT CALLBACK GetMessageHook(int code, WPARAM wParam, LPARAM lParam);
