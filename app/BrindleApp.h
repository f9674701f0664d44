// CBrindleApp: initialises the platform libraries and runs the main dialog modally.
#pragma once

#include <windows.h>

#include "platform/App.h"

class CBrindleApp : public platform::CApp {
protected:
    BOOL InitInstance() override;
};
