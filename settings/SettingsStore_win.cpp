// The settings store over the registry operations.
#include "settings/SettingsStore.h"

#include <optional>

#include "platform/Registry.h"
#include "platform/TextConvert.h"
#include "settings/ConfigKeys.h"
#include "settings/QueueValueNames.h"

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

// Each concern lists its values once, in one exchange; loading runs it with a reader, whose
// defaults are the fields' values before, and saving with a writer.
// Flags are stored as DWORDs; each is read by the rule its users always applied to the number:
// most are on exactly at 1, a few at anything but 0.
enum class FlagRule { ExactlyOne, NotZero };

bool ReadFlag(const wchar_t* name, bool fallback, FlagRule rule)
{
    const int32_t stored = ReadDword(name, fallback ? 1 : 0);
    return rule == FlagRule::ExactlyOne ? stored == 1 : stored != 0;
}

void WriteFlag(const wchar_t* name, bool on) { WriteDword(name, on ? 1 : 0); }

struct Reader {
    void Value(const wchar_t* name, int32_t& field) const { field = ReadDword(name, field); }
    void Flag(const wchar_t* name, bool& field, FlagRule rule = FlagRule::ExactlyOne) const
    {
        field = ReadFlag(name, field, rule);
    }
    void Value(const wchar_t* name, uint32_t& field) const { field = ReadUnsigned(name, field); }
    void Value(const wchar_t* name, std::wstring& field) const { field = ReadString(name, field); }
};

struct Writer {
    void Value(const wchar_t* name, int32_t field) const { WriteDword(name, field); }
    void Flag(const wchar_t* name, bool field, FlagRule = FlagRule::ExactlyOne) const { WriteFlag(name, field); }
    void Value(const wchar_t* name, uint32_t field) const { WriteUnsigned(name, field); }
    void Value(const wchar_t* name, const std::wstring& field) const { WriteString(name, field); }
};

template <class Io, class Calendar>
void ExchangeCalendar(const Io& io, Calendar& calendar)
{
    io.Value(config::kFontName, calendar.fontName);
    io.Value(config::kTextSize, calendar.textSize);
    io.Value(config::kTextColor, calendar.textColor);
    io.Value(config::kBackColor, calendar.backColor);
    io.Value(config::kTransparency, calendar.transparency);
    // The blend keys the background out and the sheet starts on Sunday for any number but 0.
    io.Flag(config::kBackgroundTransparency, calendar.transparentBack, FlagRule::NotZero);
    io.Flag(config::kWeekStartOnSunday, calendar.weekStartsOnSunday, FlagRule::NotZero);
    io.Flag(config::kEnableCalendar, calendar.enabled);
    io.Value(config::kStartX, calendar.startX);
    io.Value(config::kStartY, calendar.startY);
}

template <class Io, class Startup>
void ExchangeStartup(const Io& io, Startup& startup)
{
    io.Flag(config::kRunAtStartup, startup.runAtStartup);
    io.Flag(config::kThisOrAllUsers, startup.forThisUser);
    io.Flag(config::kExitAfter, startup.exitAfter);
    io.Flag(config::kUseTimer, startup.useTimer);
    io.Value(config::kTimerMinutes, startup.timerMinutes);
    io.Flag(config::kHoldUnderFullScreen, startup.holdUnderFullScreen, FlagRule::NotZero);
}

template <class Io, class Hotkeys>
void ExchangeHotkeys(const Io& io, Hotkeys& hotkeys)
{
    io.Value(config::kHotkeyNext, hotkeys.nextWallpaper);
    io.Value(config::kHotkeyPrevious, hotkeys.previousWallpaper);
    io.Value(config::kHotkeyHideWindow, hotkeys.hideActiveWindow);
    io.Value(config::kHotkeyShowHidden, hotkeys.showHiddenWindows);
}

template <class Io, class Display>
void ExchangeDisplay(const Io& io, Display& display)
{
    io.Flag(config::kDisplayVisible, display.visible);
    io.Flag(config::kDisplayMonitor, display.monitor);
    io.Flag(config::kDisplayTrayMe, display.trayMe);
}

} // namespace

Settings Load(const LoadDefaults& defaults)
{
    Settings settings;
    settings.grid = LoadGrid(defaults.programFolder);
    settings.calendar = LoadCalendar();
    settings.startup = LoadStartup();
    settings.display = LoadDisplay();
    settings.clock = LoadClock(defaults.clockX, defaults.clockY);
    settings.update = LoadUpdate();
    settings.hotkeys = LoadHotkeys();
    settings.language = LoadLanguage();
    settings.excludedPrograms = LoadMenuvaneExclude();
    return settings;
}

void SaveOptions(const Settings& settings)
{
    SaveStartup(settings.startup);
    SaveUpdate(settings.update);
    SaveHotkeys(settings.hotkeys);
    SaveClockShown(settings.clock.shown);
    SaveDisplay(settings.display);
    SaveLanguage(settings.language);
    SaveMenuvaneExclude(settings.excludedPrograms);
}

GridSettings LoadGrid(const std::wstring& programFolder)
{
    const GridSettings defaults;
    GridSettings grid;
    // Every start composes rows x columns cells per monitor: a stored grid beyond the range would
    // hang each one.
    grid.across = ClampGridCells(ReadDword(config::kNbRows, defaults.across));
    grid.down = ClampGridCells(ReadDword(config::kNbCols, defaults.down));
    grid.randomize = ReadFlag(config::kRandomize, defaults.randomize, FlagRule::ExactlyOne);
    grid.noRepeats = ReadFlag(config::kNoRepeats, defaults.noRepeats, FlagRule::ExactlyOne);
    grid.lastPath = ReadString(config::kLastPath, programFolder);
    return grid;
}

void SaveGrid(const GridSettings& grid)
{
    DeleteRegistryEntry(config::kProductKey, L"", config::kObsoleteSubkey, HKEY_CURRENT_USER);
    WriteString(config::kLastPath, grid.lastPath);
    WriteFlag(config::kRandomize, grid.randomize);
    WriteFlag(config::kNoRepeats, grid.noRepeats);
    WriteDword(config::kNbRows, grid.across);
    WriteDword(config::kNbCols, grid.down);
}

std::vector<settings::QueueEntry> LoadQueue()
{
    std::vector<settings::QueueEntry> entries;
    const uint32_t count = ReadUnsigned(config::kNumImages, 0);
    if (count == 0)
        return entries;
    // "NumImages" bounds the indexes, not the work: only the entries the key holds are read, so a
    // load takes as long as the key is large whatever the count says. An index without its value
    // is left out rather than made a blank entry, which a later save would write back.
    std::vector<std::u16string> names;
    for (const std::wstring& name : ListRegistryValueNames(config::kConfigurationKey, HKEY_CURRENT_USER))
        names.push_back(platform::ToU16(name));
    for (uint32_t index : StoredEntryIndexes(names, count)) {
        // Another program may have deleted it since the key was listed.
        const std::optional<std::wstring> text =
            ReadRegistryStringIfStored(config::kConfigurationKey, EntryValueName(index), HKEY_CURRENT_USER);
        if (text)
            entries.push_back(settings::ParseQueueEntry(platform::ToU16(*text)));
    }
    return entries;
}

void SaveQueue(const std::vector<settings::QueueEntry>& entries)
{
    WriteDword(config::kNumImages, static_cast<int32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
        WriteString(EntryValueName(i), platform::ToWide(settings::FormatQueueEntry(entries[i])));
}

int32_t LoadCurrentImage() { return ReadDword(config::kCurrentImage, 0); }

void SaveCurrentImage(int32_t index) { WriteDword(config::kCurrentImage, index); }

CalendarSettings LoadCalendar()
{
    CalendarSettings calendar;
    ExchangeCalendar(Reader{}, calendar);
    return calendar;
}

void SaveCalendar(const CalendarSettings& calendar) { ExchangeCalendar(Writer{}, calendar); }

StartupSettings LoadStartup()
{
    StartupSettings startup;
    ExchangeStartup(Reader{}, startup);
    // A second read with the marker as default: short data keeps the default's upper bytes, so
    // each default gives its own answer, exactly as each of the two reads did before.
    startup.firstRun = ReadDword(config::kRunAtStartup, config::kFirstRunMarker) == config::kFirstRunMarker;
    return startup;
}

void SaveStartup(const StartupSettings& startup) { ExchangeStartup(Writer{}, startup); }

void RegisterAtStartup(const StartupSettings& startup, const std::wstring& programPath)
{
    // The entry may have been in either hive; it is written afresh into the chosen one.
    DeleteRegistryEntry(config::kRunKey, config::kRunValue, L"", HKEY_LOCAL_MACHINE);
    DeleteRegistryEntry(config::kRunKey, config::kRunValue, L"", HKEY_CURRENT_USER);
    if (startup.runAtStartup)
        WriteRegistryString(config::kRunKey, config::kRunValue, L"\"" + programPath + L"\"",
                            startup.forThisUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE);
}

DisplaySettings LoadDisplay()
{
    DisplaySettings display;
    ExchangeDisplay(Reader{}, display);
    return display;
}

void SaveDisplay(const DisplaySettings& display) { ExchangeDisplay(Writer{}, display); }

bool LoadClockShown() { return ReadFlag(config::kDisplayClock, ClockSettings{}.shown, FlagRule::ExactlyOne); }

void SaveClockShown(bool shown) { WriteFlag(config::kDisplayClock, shown); }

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

HotkeySettings LoadHotkeys()
{
    HotkeySettings hotkeys;
    ExchangeHotkeys(Reader{}, hotkeys);
    return hotkeys;
}

void SaveHotkeys(const HotkeySettings& hotkeys) { ExchangeHotkeys(Writer{}, hotkeys); }

std::wstring LoadWallpaperHistory() { return ReadString(config::kWallpaperHistory, L""); }

void SaveWallpaperHistory(const std::wstring& text) { WriteString(config::kWallpaperHistory, text); }

std::wstring LoadShuffleDeck() { return ReadString(config::kShuffleDeck, L""); }

void SaveShuffleDeck(const std::wstring& text) { WriteString(config::kShuffleDeck, text); }

UpdateSettings LoadUpdate()
{
    UpdateSettings update;
    update.checkAtStart = ReadFlag(config::kUpdate, update.checkAtStart, FlagRule::ExactlyOne);
    return update;
}

void SaveUpdate(const UpdateSettings& update) { WriteFlag(config::kUpdate, update.checkAtStart); }

std::wstring LoadLanguage() { return ReadString(config::kLanguage, L""); }

void SaveLanguage(const std::wstring& language) { WriteString(config::kLanguage, language); }

std::wstring LoadMenuvaneExclude()
{
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, config::kConfigurationKey, config::kMenuvaneExclude, RRF_RT_REG_SZ, nullptr,
                     nullptr, &size) != ERROR_SUCCESS ||
        size < sizeof(wchar_t))
        return {};
    std::wstring list(size / sizeof(wchar_t), L'\0');
    if (RegGetValueW(HKEY_CURRENT_USER, config::kConfigurationKey, config::kMenuvaneExclude, RRF_RT_REG_SZ, nullptr,
                     list.data(), &size) != ERROR_SUCCESS)
        return {};
    list.resize(wcsnlen(list.c_str(), list.size()));
    return list;
}

void SaveMenuvaneExclude(const std::wstring& list) { WriteString(config::kMenuvaneExclude, list); }

bool LoadMakeTranslation() { return ReadDword(config::kMakeTranslation, 0) == 1; }

void SaveSystemMenuText(unsigned stringId, const std::wstring& text)
{
    WriteString(L"T" + std::to_wstring(stringId), text);
}

} // namespace settings
