// Definitions of the process-wide values.
#include "app/AppGlobals.h"

HINSTANCE g_hInstance = nullptr;
