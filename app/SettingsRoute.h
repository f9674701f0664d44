// How settings reach the running program: which of the main dialog's two settings an application
// of the wallpaper uses, and which running parts a change of the options reaches.
#pragma once

#include <string>

#include "settings/Settings.h"
#include "settings/SettingsChanges.h"

namespace app {

// What one wallpaper application uses while the main dialog holds edits that are not saved yet.
// `saved` is what the program runs on (what the store last loaded or saved); `draft` is what the
// controls show. Concern by concern:
// - the grid (cells across and down) and the random mode come from the draft: the numbers as
//   the dialog last took them from its controls, the random mode and its "no repeats" as their
//   check boxes stand (the dialog follows each click), so that a timer's change shows the grid
//   and mode on screen;
// - the calendar comes from the saved settings: its edits count once saved (Apply, OK, "Set
//   Current", "Set Wallpaper to Next Image" save first);
// - the options' concerns (start-up, rotation, exit after, holding under a full-screen program,
//   clock, Menuvane's items, hotkeys, update, language, excluded programs) are the same in both,
//   since the options change both at once;
// - the queue is no setting: an application shows the queue as its list shows it, unsaved
//   edits included.
settings::Settings ApplicationSettings(const settings::Settings& saved, const settings::Settings& draft);

// The concerns the options dialog edits, copied from `from` into `to`; the others stay.
void CopyOptionsConcerns(const settings::Settings& from, settings::Settings& to);

// The running parts of the program that follow a setting; each is told only when its concern
// changed. The grid and the calendar reach the wallpaper at its next application, the update
// check and "exit after" are read when they act, so none of them has a target.
class SettingsTargets {
public:
    virtual ~SettingsTargets() = default;
    virtual void ShowClock(bool shown) = 0;
    // The language of every text: the main dialog, the tray's tip, what Menuvane shows.
    virtual void UseLanguage(const std::wstring& language) = 0;
    virtual void FollowMenuvaneItems(const settings::DisplaySettings& display) = 0;
    virtual void AnnounceExcludedPrograms() = 0;
    virtual void RestartRotation(const settings::StartupSettings& startup) = 0;
    // Registers `hotkeys` in place of the ones before and gives what the system took: a
    // combination it refused (another program holds it) is named to the user and given as 0.
    virtual settings::HotkeySettings UseHotkeys(const settings::HotkeySettings& hotkeys) = 0;
};

// The hotkeys are the one concern whose part may refuse a choice, and a refused combination is
// left unset rather than stored as if it worked: so when they differ from `before`, they are
// registered before the choices are stored, and `chosen.hotkeys` becomes what was registered.
// ApplySettingsChange then tells nothing more of them.
void SettleHotkeys(const settings::Settings& before, settings::Settings& chosen, SettingsTargets& targets);

// Tells `targets` of every concern that differs between `before` and `after`, and nothing else.
settings::ChangedConcerns ApplySettingsChange(const settings::Settings& before, const settings::Settings& after,
                                              SettingsTargets& targets);

} // namespace app
