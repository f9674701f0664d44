// CClock: the desktop clock window.
#pragma once

#include <windows.h>

class CClock {
public:
    CClock();
    ~CClock();
    CClock(const CClock&) = delete;
    CClock& operator=(const CClock&) = delete;

    // Creates the clock's window, hidden or shown as "DisplayClock" says.
    void CreateClock();
    void ShowClock(int show);
};
