// The settings store over the registry operations.
#include "settings/SettingsStore.h"

#include "platform/Registry.h"
#include "platform/TextConvert.h"
#include "settings/ConfigKeys.h"

namespace settings {
namespace {

int32_t ReadDword(const wchar_t* name, int32_t fallback)
{
    return ReadRegistryDword(config::kConfigurationKey, name, fallback, HKEY_CURRENT_USER);
}

uint32_t ReadUnsigned(const wchar_t* name, uint32_t fallback)
{
    return static_cast<uint32_t>(ReadDword(name, static_cast<int32_t>(fallback)));
}

void WriteDword(const wchar_t* name, int32_t value)
{
    WriteRegistryDword(config::kConfigurationKey, name, value, HKEY_CURRENT_USER);
}

void WriteUnsigned(const wchar_t* name, uint32_t value) { WriteDword(name, static_cast<int32_t>(value)); }

std::wstring ReadString(const std::wstring& name, const std::wstring& fallback)
{
    return ReadRegistryString(config::kConfigurationKey, name, fallback, HKEY_CURRENT_USER);
}

void WriteString(const std::wstring& name, const std::wstring& text)
{
    WriteRegistryString(config::kConfigurationKey, name, text, HKEY_CURRENT_USER);
}

std::wstring EntryValueName(size_t index) { return std::to_wstring(index); }

} // namespace

Settings Load(const std::wstring& programFolder)
{
    Settings settings;
    settings.grid = LoadGrid(programFolder);
    settings.calendar = LoadCalendar();
    settings.startup = LoadStartup();
    settings.display = LoadDisplay();
    settings.clock.shown = LoadClockShown();
    settings.update = LoadUpdate();
    return settings;
}

GridSettings LoadGrid(const std::wstring& programFolder)
{
    const GridSettings defaults;
    GridSettings grid;
    grid.rows = ReadDword(config::kNbRows, defaults.rows);
    grid.columns = ReadDword(config::kNbCols, defaults.columns);
    grid.randomize = ReadDword(config::kRandomize, defaults.randomize);
    grid.lastPath = ReadString(config::kLastPath, programFolder);
    return grid;
}

void SaveGrid(const GridSettings& grid)
{
    DeleteRegistryEntry(config::kProductKey, L"", config::kObsoleteSubkey, HKEY_CURRENT_USER);
    WriteString(config::kLastPath, grid.lastPath);
    WriteDword(config::kRandomize, grid.randomize);
    WriteDword(config::kNbRows, grid.rows);
    WriteDword(config::kNbCols, grid.columns);
}

std::vector<wallpaper::QueueEntry> LoadQueue()
{
    const uint32_t count = ReadUnsigned(config::kNumImages, 0);
    std::vector<wallpaper::QueueEntry> entries;
    for (uint32_t i = 0; i < count; ++i)
        entries.push_back(wallpaper::ParseQueueEntry(platform::ToU16(ReadString(EntryValueName(i), L""))));
    return entries;
}

void SaveQueue(const std::vector<wallpaper::QueueEntry>& entries)
{
    WriteDword(config::kNumImages, static_cast<int32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
        WriteString(EntryValueName(i), platform::ToWide(wallpaper::FormatQueueEntry(entries[i])));
}

int32_t LoadCurrentImage() { return ReadDword(config::kCurrentImage, 0); }

void SaveCurrentImage(int32_t index) { WriteDword(config::kCurrentImage, index); }

CalendarSettings LoadCalendar()
{
    const CalendarSettings defaults;
    CalendarSettings calendar;
    calendar.fontName = ReadString(config::kFontName, defaults.fontName);
    calendar.textSize = ReadDword(config::kTextSize, defaults.textSize);
    calendar.textColor = ReadUnsigned(config::kTextColor, defaults.textColor);
    calendar.backColor = ReadUnsigned(config::kBackColor, defaults.backColor);
    calendar.transparency = ReadDword(config::kTransparency, defaults.transparency);
    calendar.transparentBack = ReadDword(config::kBackgroundTransparency, defaults.transparentBack);
    calendar.weekStartsOnSunday = ReadDword(config::kWeekStartOnSunday, defaults.weekStartsOnSunday);
    calendar.enabled = ReadDword(config::kEnableCalendar, defaults.enabled);
    calendar.startX = ReadUnsigned(config::kStartX, defaults.startX);
    calendar.startY = ReadUnsigned(config::kStartY, defaults.startY);
    return calendar;
}

void SaveCalendar(const CalendarSettings& calendar)
{
    WriteString(config::kFontName, calendar.fontName);
    WriteDword(config::kTextSize, calendar.textSize);
    WriteUnsigned(config::kTextColor, calendar.textColor);
    WriteUnsigned(config::kBackColor, calendar.backColor);
    WriteDword(config::kTransparency, calendar.transparency);
    WriteDword(config::kBackgroundTransparency, calendar.transparentBack);
    WriteDword(config::kWeekStartOnSunday, calendar.weekStartsOnSunday);
    WriteDword(config::kEnableCalendar, calendar.enabled);
    WriteUnsigned(config::kStartX, calendar.startX);
    WriteUnsigned(config::kStartY, calendar.startY);
}

StartupSettings LoadStartup()
{
    const StartupSettings defaults;
    StartupSettings startup;
    startup.runAtStartup = ReadDword(config::kRunAtStartup, defaults.runAtStartup);
    // A second read with the marker as default: short data keeps the default's upper bytes, so
    // each default gives its own answer, exactly as each of the two reads did before.
    startup.firstRun = ReadDword(config::kRunAtStartup, config::kFirstRunMarker) == config::kFirstRunMarker;
    startup.thisOrAllUsers = ReadDword(config::kThisOrAllUsers, defaults.thisOrAllUsers);
    startup.exitAfter = ReadDword(config::kExitAfter, defaults.exitAfter);
    startup.useTimer = ReadDword(config::kUseTimer, defaults.useTimer);
    startup.timerMinutes = ReadDword(config::kTimerMinutes, defaults.timerMinutes);
    return startup;
}

void SaveStartup(const StartupSettings& startup)
{
    WriteDword(config::kRunAtStartup, startup.runAtStartup);
    WriteDword(config::kThisOrAllUsers, startup.thisOrAllUsers);
    WriteDword(config::kExitAfter, startup.exitAfter);
    WriteDword(config::kUseTimer, startup.useTimer);
    WriteDword(config::kTimerMinutes, startup.timerMinutes);
}

void RegisterAtStartup(const StartupSettings& startup, const std::wstring& programPath)
{
    // The entry may have been in either hive; it is written afresh into the chosen one.
    DeleteRegistryEntry(config::kRunKey, config::kRunValue, L"", HKEY_LOCAL_MACHINE);
    DeleteRegistryEntry(config::kRunKey, config::kRunValue, L"", HKEY_CURRENT_USER);
    if (startup.runAtStartup == 1)
        WriteRegistryString(config::kRunKey, config::kRunValue, L"\"" + programPath + L"\"",
                            startup.thisOrAllUsers == 1 ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE);
}

DisplaySettings LoadDisplay()
{
    const DisplaySettings defaults;
    DisplaySettings display;
    display.visible = ReadDword(config::kDisplayVisible, defaults.visible);
    display.monitor = ReadDword(config::kDisplayMonitor, defaults.monitor);
    display.trayMe = ReadDword(config::kDisplayTrayMe, defaults.trayMe);
    return display;
}

void SaveDisplay(const DisplaySettings& display)
{
    WriteDword(config::kDisplayVisible, display.visible);
    WriteDword(config::kDisplayMonitor, display.monitor);
    WriteDword(config::kDisplayTrayMe, display.trayMe);
}

int32_t LoadClockShown() { return ReadDword(config::kDisplayClock, ClockSettings{}.shown); }

void SaveClockShown(int32_t shown) { WriteDword(config::kDisplayClock, shown); }

ClockSettings LoadClock(int32_t defaultX, int32_t defaultY)
{
    ClockSettings clock;
    clock.shown = LoadClockShown();
    clock.x = ReadDword(config::kStartXClock, defaultX);
    clock.y = ReadDword(config::kStartYClock, defaultY);
    return clock;
}

void SaveClock(const ClockSettings& clock)
{
    SaveClockShown(clock.shown);
    WriteDword(config::kStartXClock, clock.x);
    WriteDword(config::kStartYClock, clock.y);
}

UpdateSettings LoadUpdate()
{
    UpdateSettings update;
    update.checkAtStart = ReadDword(config::kUpdate, update.checkAtStart);
    return update;
}

void SaveUpdate(const UpdateSettings& update) { WriteDword(config::kUpdate, update.checkAtStart); }

std::wstring LoadLanguage() { return ReadString(config::kLanguage, L""); }

void SaveLanguage(const std::wstring& language) { WriteString(config::kLanguage, language); }

bool LoadMakeTranslation() { return ReadDword(config::kMakeTranslation, 0) == 1; }

void SaveSystemMenuText(unsigned stringId, const std::wstring& text)
{
    WriteString(L"T" + std::to_wstring(stringId), text);
}

} // namespace settings
