// CBrindleApp: initialises the platform libraries and runs the main dialog modally.
#pragma once

#include <windows.h>

#include "platform/App.h"

// The program's module handle, for string resources and the language file.
extern HINSTANCE g_hInstance;

class CBrindleApp : public platform::CApp {
protected:
    BOOL InitInstance() override;
};
