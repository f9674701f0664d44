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
struct Reader {
    void Value(const wchar_t* name, int32_t& field) const { field = ReadDword(name, field); }
    void Value(const wchar_t* name, uint32_t& field) const { field = ReadUnsigned(name, field); }
    void Value(const wchar_t* name, std::wstring& field) const { field = ReadString(name, field); }
};

struct Writer {
    void Value(const wchar_t* name, int32_t field) const { WriteDword(name, field); }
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
    io.Value(config::kBackgroundTransparency, calendar.transparentBack);
    io.Value(config::kWeekStartOnSunday, calendar.weekStartsOnSunday);
    io.Value(config::kEnableCalendar, calendar.enabled);
    io.Value(config::kStartX, calendar.startX);
    io.Value(config::kStartY, calendar.startY);
}

template <class Io, class Startup>
void ExchangeStartup(const Io& io, Startup& startup)
{
    io.Value(config::kRunAtStartup, startup.runAtStartup);
    io.Value(config::kThisOrAllUsers, startup.thisOrAllUsers);
    io.Value(config::kExitAfter, startup.exitAfter);
    io.Value(config::kUseTimer, startup.useTimer);
    io.Value(config::kTimerMinutes, startup.timerMinutes);
}

template <class Io, class Display>
void ExchangeDisplay(const Io& io, Display& display)
{
    io.Value(config::kDisplayVisible, display.visible);
    io.Value(config::kDisplayMonitor, display.monitor);
    io.Value(config::kDisplayTrayMe, display.trayMe);
}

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
    // Every start composes rows x columns cells per monitor: a stored grid beyond the range would
    // hang each one.
    grid.rows = ClampGridCells(ReadDword(config::kNbRows, defaults.rows));
    grid.columns = ClampGridCells(ReadDword(config::kNbCols, defaults.columns));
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
    if (startup.runAtStartup == 1)
        WriteRegistryString(config::kRunKey, config::kRunValue, L"\"" + programPath + L"\"",
                            startup.thisOrAllUsers == 1 ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE);
}

DisplaySettings LoadDisplay()
{
    DisplaySettings display;
    ExchangeDisplay(Reader{}, display);
    return display;
}

void SaveDisplay(const DisplaySettings& display) { ExchangeDisplay(Writer{}, display); }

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
