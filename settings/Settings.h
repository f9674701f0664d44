// Settings: the program's configuration as plain values, one struct per concern, each member
// with the default that a fresh profile reads. Loaded and saved only by the settings store.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace settings {

// The cells of the grid along each side of a monitor: the up-down controls' range. The dialog
// refuses typed numbers outside it and a load clamps stored ones into it, since every start
// composes rows x columns cells per monitor.
inline constexpr int32_t kMinGridCells = 1;
inline constexpr int32_t kMaxGridCells = 20;

inline int32_t ClampGridCells(int32_t cells) { return std::clamp(cells, kMinGridCells, kMaxGridCells); }

// The wallpaper's grid and the queue editor's folder.
struct GridSettings {
    // Stored as "NbRows" and "NbCols": the names say rows and columns, the values have always
    // counted the cells across and down. kMinGridCells..kMaxGridCells each.
    int32_t across = 1; // "NbRows"
    int32_t down = 1;   // "NbCols"
    bool randomize = false; // "Randomize" is 1
    // "NoRepeats" is 1: with randomize, the picks come from a shuffled deck of the queue, every
    // picture once before any repeats. Off, randomize picks as it always did.
    bool noRepeats = false;
    std::wstring lastPath;  // "LastPath"; the program's folder when missing
};

// The month calendar blended on the wallpaper. Colours are laid out as COLORREF.
struct CalendarSettings {
    std::wstring fontName = L"Monotype Corsiva";
    int32_t textSize = 24;
    uint32_t textColor = 0x00FF00;
    uint32_t backColor = 0xFFFFFF;
    int32_t transparency = 88;
    bool transparentBack = false;    // "BackgroundTransparency" is not 0
    bool weekStartsOnSunday = false; // "WeekStartOnSunday" is not 0
    bool enabled = false;            // "EnableCalendar" is 1
    // Stored as DWORDs and edited as unsigned numbers; the sheet goes at these bits read signed.
    uint32_t startX = 100;
    uint32_t startY = 100;
};

// How the program starts and when it changes the wallpaper.
struct StartupSettings {
    bool runAtStartup = true; // "RunAtStartup" is 1
    bool forThisUser = true;  // "ThisOrAllUsers" is 1: the Run entry in the user's hive, else the machine's
    bool exitAfter = false;   // "ExitAfter" is 1
    bool useTimer = false;    // "UseTimer" is 1
    int32_t timerMinutes = 0; // "TimerMinutes"; only a value above 0 arms the timer
    // "HoldUnderFullScreen" is not 0: a rotation or the midnight update that falls due while a
    // full-screen program or a presentation runs waits until it ends.
    bool holdUnderFullScreen = true;
    // "RunAtStartup" was never written: the first run, which opens the options. Not stored.
    bool firstRun = false;
};

// Menuvane's system-menu items, which the hook library reads from the registry itself.
struct DisplaySettings {
    bool visible = false; // "DisplayVisible": "Always on top"
    bool monitor = false; // "DisplayMonitor": "Send to monitor %d"
    bool trayMe = false;  // "DisplayTrayMe": "Tray me"

    bool AnyItem() const { return visible || monitor || trayMe; }
};

// The desktop clock. The position's default is the clock's own (the store is given it).
struct ClockSettings {
    bool shown = false; // "DisplayClock" is 1
    int32_t x = 0;      // "StartXClock"
    int32_t y = 0;      // "StartYClock"
};

// The hotkeys, each as the hotkey control gives it (the virtual key in the low byte, the
// control's modifier flags in the next); 0 is none, the default of each.
struct HotkeySettings {
    uint32_t nextWallpaper = 0;     // "HotkeyNext"
    uint32_t previousWallpaper = 0; // "HotkeyPrevious"
    uint32_t hideActiveWindow = 0;  // "HotkeyHideWindow"
    uint32_t showHiddenWindows = 0; // "HotkeyShowHidden"

    bool operator==(const HotkeySettings& o) const
    {
        return nextWallpaper == o.nextWallpaper && previousWallpaper == o.previousWallpaper &&
               hideActiveWindow == o.hideActiveWindow && showHiddenWindows == o.showHiddenWindows;
    }
    bool operator!=(const HotkeySettings& o) const { return !(*this == o); }
};

struct UpdateSettings {
    bool checkAtStart = false; // "Update" is 1
};

struct Settings {
    GridSettings grid;
    CalendarSettings calendar;
    StartupSettings startup;
    DisplaySettings display;
    ClockSettings clock;
    UpdateSettings update;
    HotkeySettings hotkeys;
    // "Language": the language file's name part; "" for the built-in texts.
    std::wstring language;
    // "MenuvaneExclude" as stored: the programs Menuvane leaves alone (menuvane/ExclusionList.h).
    std::wstring excludedPrograms;
};

} // namespace settings
