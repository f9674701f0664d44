// Process-wide values of the program.
#pragma once

#include <windows.h>

// The program's module handle, for string resources and the language file; null (the process's
// main module) until the application records it.
extern HINSTANCE g_hInstance;
