// The settings store: the one place where the configuration key
// (HKCU\Software\Quillon_V1.0\Quillon\Configuration) is read and written, over the registry
// operations (platform/Registry.h). Each value is read in exactly one function and written in
// exactly one (the values of a concern are listed once, in its exchange in SettingsStore_win.cpp,
// which both run):
//
//   value                                  read by              written by
//   NbRows NbCols Randomize NoRepeats
//   LastPath                               LoadGrid             SaveGrid
//   NumImages, "0".."NumImages-1"          LoadQueue            SaveQueue
//   CurrentImage                           LoadCurrentImage     SaveCurrentImage
//   Font Name, Text Size, Text Color,
//   Back Ground Color, Transparency,
//   BackgroundTransparency,
//   WeekStartOnSunday, EnableCalendar,
//   StartX, StartY                         LoadCalendar         SaveCalendar
//   RunAtStartup ThisOrAllUsers ExitAfter
//   UseTimer TimerMinutes
//   HoldUnderFullScreen                    LoadStartup          SaveStartup
//   HotkeyNext HotkeyPrevious
//   HotkeyHideWindow HotkeyShowHidden      LoadHotkeys          SaveHotkeys
//   WallpaperHistory                       LoadWallpaperHistory SaveWallpaperHistory
//   ShuffleDeck                            LoadShuffleDeck      SaveShuffleDeck
//   DisplayVisible DisplayMonitor
//   DisplayTrayMe                          LoadDisplay          SaveDisplay
//   DisplayClock                           LoadClockShown       SaveClockShown
//   StartXClock StartYClock                LoadClock            SaveClock
//   Update                                 LoadUpdate           SaveUpdate
//   Language                               LoadLanguage         SaveLanguage
//   MenuvaneExclude                        LoadMenuvaneExclude  SaveMenuvaneExclude (and Menuvane)
//   MakeTranslation                        LoadMakeTranslation  (the translator's, by hand)
//   UpdateServer                           UpdateServerBaseUrl (updater/), set by hand or tests
//   T<string id> (Menuvane's menu texts)   (Menuvane)           SaveSystemMenuText
//
// Outside the configuration key: the obsolete subkey "Brindle" of the product key, deleted by
// SaveGrid, and the "Brindle" value of the Run key, by RegisterAtStartup.
//
// Every read opens the key afresh: what another program (or a test) wrote since is seen. Reads of
// a value give its default when it is missing; the byte semantics are the registry operations'
// (platform/Registry.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/Settings.h"
#include "settings/QueueEntry.h"

namespace settings {

// The defaults that depend on where the program is and on the screen.
struct LoadDefaults {
    std::wstring programFolder; // "LastPath"
    int32_t clockX = 0;         // "StartXClock"
    int32_t clockY = 0;         // "StartYClock"
};

// Every concern the program runs on, read once at start-up (the queue and its current entry are
// the queue's: LoadQueue, LoadCurrentImage).
Settings Load(const LoadDefaults& defaults);

// The concerns the options edit: start-up, update, the clock's "DisplayClock", Menuvane's items,
// the hotkeys, the language and the excluded programs.
void SaveOptions(const Settings& settings);

// Rows and columns are clamped into kMinGridCells..kMaxGridCells.
GridSettings LoadGrid(const std::wstring& programFolder);
// Also deletes the obsolete subkey "Brindle" of the product key first.
void SaveGrid(const GridSettings& grid);

// The entries "0", "1", ... below "NumImages", each "path,style" (settings/QueueEntry.h), in the
// order of their indexes. Only the values the key holds are read: a missing entry is left out
// (the queue closes up), and a count larger than the key's entries costs nothing.
std::vector<settings::QueueEntry> LoadQueue();
// Writes "NumImages" and the entries "0".."size-1"; entries beyond them stay and are not read.
void SaveQueue(const std::vector<settings::QueueEntry>& entries);

int32_t LoadCurrentImage();
void SaveCurrentImage(int32_t index);

CalendarSettings LoadCalendar();
void SaveCalendar(const CalendarSettings& calendar);

StartupSettings LoadStartup();
void SaveStartup(const StartupSettings& startup);
// The Run entry "Brindle" is deleted from both hives, then written into the current user's
// (forThisUser) or the machine's hive when runAtStartup is set, as the quoted program path.
void RegisterAtStartup(const StartupSettings& startup, const std::wstring& programPath);

DisplaySettings LoadDisplay();
void SaveDisplay(const DisplaySettings& display);

bool LoadClockShown();
void SaveClockShown(bool shown);
// The position defaults are the clock's own, given by the caller.
ClockSettings LoadClock(int32_t defaultX, int32_t defaultY);
void SaveClock(const ClockSettings& clock);

HotkeySettings LoadHotkeys();
void SaveHotkeys(const HotkeySettings& hotkeys);

// The records' texts as stored; "" when missing (a value of another type reads as its bytes,
// which the records' own readers refuse).
std::wstring LoadWallpaperHistory();
void SaveWallpaperHistory(const std::wstring& text);
std::wstring LoadShuffleDeck();
void SaveShuffleDeck(const std::wstring& text);

UpdateSettings LoadUpdate();
void SaveUpdate(const UpdateSettings& update);

// The language file's name part; "" when missing.
std::wstring LoadLanguage();
void SaveLanguage(const std::wstring& language);
bool LoadMakeTranslation();

// The programs Menuvane leaves alone (menuvane/ExclusionList.h), read whole at any length, so that
// the options show even a list that Menuvane ignores; "" when missing.
std::wstring LoadMenuvaneExclude();
void SaveMenuvaneExclude(const std::wstring& list);

// Menuvane reads its menu texts as "T%d" of the string id.
void SaveSystemMenuText(unsigned stringId, const std::wstring& text);

} // namespace settings
