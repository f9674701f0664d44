// Registry paths and value names. They are never translated, and other programs (Menuvane, the
// platform) read them, so they live here and nowhere else; the defaults live in Settings.h.
#pragma once

namespace config {

inline constexpr wchar_t kConfigurationKey[] = L"Software\\Quillon_V1.0\\Quillon\\Configuration";
inline constexpr wchar_t kProductKey[] = L"Software\\Quillon_V1.0";
inline constexpr wchar_t kObsoleteSubkey[] = L"Brindle";
inline constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kRunValue[] = L"Brindle";
inline constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";

inline constexpr wchar_t kRunAtStartup[] = L"RunAtStartup";
inline constexpr wchar_t kThisOrAllUsers[] = L"ThisOrAllUsers";
inline constexpr wchar_t kExitAfter[] = L"ExitAfter";
inline constexpr wchar_t kUseTimer[] = L"UseTimer";
inline constexpr wchar_t kTimerMinutes[] = L"TimerMinutes";
inline constexpr wchar_t kUpdate[] = L"Update";
inline constexpr wchar_t kDisplayClock[] = L"DisplayClock";
inline constexpr wchar_t kStartXClock[] = L"StartXClock";
inline constexpr wchar_t kStartYClock[] = L"StartYClock";
inline constexpr wchar_t kDisplayVisible[] = L"DisplayVisible";
inline constexpr wchar_t kDisplayMonitor[] = L"DisplayMonitor";
inline constexpr wchar_t kDisplayTrayMe[] = L"DisplayTrayMe";
inline constexpr wchar_t kLanguage[] = L"Language";
// Read by Menuvane in every hooked program.
inline constexpr wchar_t kMenuvaneExclude[] = L"MenuvaneExclude";
inline constexpr wchar_t kMakeTranslation[] = L"MakeTranslation";
inline constexpr wchar_t kFontName[] = L"Font Name";
inline constexpr wchar_t kTextSize[] = L"Text Size";
inline constexpr wchar_t kTextColor[] = L"Text Color";
inline constexpr wchar_t kBackColor[] = L"Back Ground Color";
inline constexpr wchar_t kTransparency[] = L"Transparency";
inline constexpr wchar_t kBackgroundTransparency[] = L"BackgroundTransparency";
inline constexpr wchar_t kWeekStartOnSunday[] = L"WeekStartOnSunday";
inline constexpr wchar_t kEnableCalendar[] = L"EnableCalendar";
inline constexpr wchar_t kStartX[] = L"StartX";
inline constexpr wchar_t kStartY[] = L"StartY";
inline constexpr wchar_t kLastPath[] = L"LastPath";
inline constexpr wchar_t kNumImages[] = L"NumImages";
inline constexpr wchar_t kCurrentImage[] = L"CurrentImage";
inline constexpr wchar_t kRandomize[] = L"Randomize";
inline constexpr wchar_t kNbRows[] = L"NbRows";
inline constexpr wchar_t kNbCols[] = L"NbCols";
inline constexpr wchar_t kNoRepeats[] = L"NoRepeats";
inline constexpr wchar_t kHoldUnderFullScreen[] = L"HoldUnderFullScreen";
inline constexpr wchar_t kHotkeyNext[] = L"HotkeyNext";
inline constexpr wchar_t kHotkeyPrevious[] = L"HotkeyPrevious";
inline constexpr wchar_t kHotkeyHideWindow[] = L"HotkeyHideWindow";
inline constexpr wchar_t kHotkeyShowHidden[] = L"HotkeyShowHidden";
// The program's own records, not settings: the wallpapers behind "Previous" and the deck of the
// random picks without repeats, each a text of its own format (wallpaper/WallpaperHistory.h,
// wallpaper/ShuffleDeck.h).
inline constexpr wchar_t kWallpaperHistory[] = L"WallpaperHistory";
inline constexpr wchar_t kShuffleDeck[] = L"ShuffleDeck";

// "RunAtStartup" reads as this only when it was never written: the first run.
inline constexpr int kFirstRunMarker = 2;

// Older builds' marks: one value per picture being decoded, named by its path, DWORD 1, written
// before and deleted after. Read once, as one run that ended unexplained, and deleted.
inline constexpr wchar_t kPicturesBeingReadKey[] = L"Software\\Quillon_V1.0\\Quillon\\Pictures Being Read";
// One key per run that decodes, named "<process id>.<start time>": one DWORD value per picture
// being decoded, named by its path (the file's fingerprint); the run's fault handler writes the
// path it saw the fault under (REG_SZ "*faulted", empty for a fault outside decoding), WM_ENDSESSION
// writes "*session ended". '*' is in no path. The key goes at the run's normal end; a later start
// reads and deletes the key of a run that no longer runs.
inline constexpr wchar_t kDecodingRunsKey[] = L"Software\\Quillon_V1.0\\Quillon\\Decoding Runs";
inline constexpr wchar_t kFaultedValue[] = L"*faulted";
inline constexpr wchar_t kSessionEndedValue[] = L"*session ended";
// One DWORD value per picture that one run ended unexplained while decoding, named by its path
// (the file's fingerprint then); a second such end on the same file lists the picture.
inline constexpr wchar_t kSuspectPicturesKey[] = L"Software\\Quillon_V1.0\\Quillon\\Suspect Pictures";
// One DWORD value per picture left out, named by its path: the file's fingerprint when it was
// listed (1 from older builds, which read any DWORD as listed). A changed file is tried again.
inline constexpr wchar_t kUnreadablePicturesKey[] = L"Software\\Quillon_V1.0\\Quillon\\Unreadable Pictures";

} // namespace config
