// Where the shell's notification area is, for parking the main dialog there.
#pragma once

#include <windows.h>

// The notification area without its clock, in screen coordinates; falls back on the taskbar's
// position, then on the lower right corner of the primary work area.
void GetTrayNotifyRect(RECT& rect);
