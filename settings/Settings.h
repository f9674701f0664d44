// Settings: the program's configuration as plain values, one struct per concern, each member
// with the default that a fresh profile reads. Loaded and saved only by the settings store.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace settings {

// The cells of the grid along each side of a monitor: the up-down controls' range. The dialog
// refuses typed numbers outside it and a load clamps stored ones into it, since every start
// composes rows x columns cells per monitor.
inline constexpr int32_t kMinGridCells = 1;
inline constexpr int32_t kMaxGridCells = 20;

inline int32_t ClampGridCells(int32_t cells) { return std::clamp(cells, kMinGridCells, kMaxGridCells); }

// The wallpaper's grid and the queue editor's folder.
struct GridSettings {
    int32_t rows = 1;      // "NbRows", kMinGridCells..kMaxGridCells
    int32_t columns = 1;   // "NbCols", kMinGridCells..kMaxGridCells
    int32_t randomize = 0; // "Randomize": the check box's state as it is
    std::wstring lastPath; // "LastPath"; the program's folder when missing
};

// The month calendar blended on the wallpaper. Colours are laid out as COLORREF.
struct CalendarSettings {
    std::wstring fontName = L"Monotype Corsiva";
    int32_t textSize = 24;
    uint32_t textColor = 0x00FF00;
    uint32_t backColor = 0xFFFFFF;
    int32_t transparency = 88;
    int32_t transparentBack = 0;
    int32_t weekStartsOnSunday = 0;
    int32_t enabled = 0;
    // Stored as DWORDs and edited as unsigned numbers; the sheet goes at these bits read signed.
    uint32_t startX = 100;
    uint32_t startY = 100;
};

// How the program starts and when it changes the wallpaper.
struct StartupSettings {
    int32_t runAtStartup = 1;
    int32_t thisOrAllUsers = 1;
    int32_t exitAfter = 0;
    int32_t useTimer = 0;
    int32_t timerMinutes = 0;
    // "RunAtStartup" was never written: the first run, which opens the options.
    bool firstRun = false;
};

// Menuvane's system-menu items, which the hook library reads from the registry itself.
struct DisplaySettings {
    int32_t visible = 0; // "DisplayVisible": "Always on top"
    int32_t monitor = 0; // "DisplayMonitor": "Send to monitor %d"
    int32_t trayMe = 0;  // "DisplayTrayMe": "Tray me"
};

// The desktop clock.
struct ClockSettings {
    int32_t shown = 0; // "DisplayClock"
    int32_t x = 0;     // "StartXClock"
    int32_t y = 0;     // "StartYClock"
};

struct UpdateSettings {
    int32_t checkAtStart = 0; // "Update"
};

struct Settings {
    GridSettings grid;
    CalendarSettings calendar;
    StartupSettings startup;
    DisplaySettings display;
    ClockSettings clock;
    UpdateSettings update;
};

} // namespace settings
