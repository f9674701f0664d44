// The frame of the shell cases: Quillon.exe started on the desktop with a taskbar, a queue of pictures, its tray icon.
#pragma once

#include "Case.h"
#include "ControlIds.h"
#include "Tray.h"

#include <string>
#include <vector>

namespace shell {

namespace profile = e2e::profile;

// What the program puts in the tray and answers there.
inline constexpr UINT kTrayCallback = WM_USER + 1;
inline constexpr UINT kTrayIconId = 108;
inline constexpr int kDayIconBase = 125;  // icon 125 + day shows the day of the month

namespace cmd = ids::tray_menu;
namespace ctl = ids::main_dialog;

// How the tip reads the date: the program's day and month names, Monday first. The program's
// own list spells Thursday "Thrusday", and the tip shows it so.
struct DateNames {
    const char* language;  // the profile's "Language", or "" for the program's own texts
    const wchar_t* days;
    const wchar_t* months;
};
inline constexpr DateNames kBuiltInNames{
    "", L"Monday,Tuesday,Wednesday,Thrusday,Friday,Saturday,Sunday",
    L"January,February,March,April,May,June,July,August,September,October,November,December"};
inline constexpr DateNames kFrenchNames{
    "fr", L"Lundi,Mardi,Mercredi,Jeudi,Vendredi,Samedi,Dimanche",
    L"Janvier,Février,Mars,Avril,Mai,Juin,Juillet,Août,Septembre,Octobre,Novembre,Décembre"};

// "%A %d %B %Y" of `day` with these names, e.g. "Friday 18 December 2026".
std::wstring DateTip(const SYSTEMTIME& day, const DateNames& names);

class ShellCase : public e2e::QuillonCase {
protected:
    void SetUp() override;

    // The profile of a returning user with a queue of three pictures, the first current.
    // Without the rotation timer the start applies a wallpaper, which moves "CurrentImage" on;
    // with it (every 60 minutes) the start leaves "CurrentImage" at 0.
    profile::Entries QueueOfThree(bool rotationTimer) const;

    // Starts a returning user's run without "-noexit" and waits until the dialog has parked.
    testing::AssertionResult LaunchParked(const profile::Entries& seed);

    // Waits until the notification area shows exactly one icon, the program's, and the shell
    // knows it as the dialog's icon 108.
    testing::AssertionResult WaitForOwnIcon(ShownIcon& icon, e2e::Millis timeout = e2e::kStartWait);
    // Waits until the shell knows no icon of the dialog and shows none.
    testing::AssertionResult WaitForNoIcon(e2e::Millis timeout = e2e::kStepWait);

    // What the user does on the tray icon, at its cell.
    testing::AssertionResult DoubleClickIcon();
    testing::AssertionResult RightClickIcon();

    // Posts a command as a menu sends it: WM_COMMAND with the id and 0.
    testing::AssertionResult PostCommand(UINT id) const;

    // The queue list's selected entries.
    std::vector<int> SelectedEntries() const;

    // The last-write time of the wallpaper file the program writes, 0 while there is none.
    static ULONGLONG WallpaperWriteTime();

    std::wstring pictureFolder;
};

}  // namespace shell
