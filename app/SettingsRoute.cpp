// The settings' route through the running program.
#include "app/SettingsRoute.h"

namespace app {

settings::Settings ApplicationSettings(const settings::Settings& saved, const settings::Settings& draft)
{
    settings::Settings shown = saved;
    shown.grid.across = draft.grid.across;
    shown.grid.down = draft.grid.down;
    shown.grid.randomize = draft.grid.randomize;
    shown.grid.noRepeats = draft.grid.noRepeats;
    return shown;
}

void CopyOptionsConcerns(const settings::Settings& from, settings::Settings& to)
{
    to.startup = from.startup;
    to.update = from.update;
    to.hotkeys = from.hotkeys;
    to.clock.shown = from.clock.shown;
    to.display = from.display;
    to.language = from.language;
    to.excludedPrograms = from.excludedPrograms;
}

void SettleHotkeys(const settings::Settings& before, settings::Settings& chosen, SettingsTargets& targets)
{
    if (chosen.hotkeys != before.hotkeys)
        chosen.hotkeys = targets.UseHotkeys(chosen.hotkeys);
}

settings::ChangedConcerns ApplySettingsChange(const settings::Settings& before, const settings::Settings& after,
                                              SettingsTargets& targets)
{
    const settings::ChangedConcerns changed = settings::CompareConcerns(before, after);
    // Other programs first: whoever sees the new list stored may act on it at once, and the
    // programs take it only when told. Translating the main dialog takes a while.
    if (changed.excludedPrograms)
        targets.AnnounceExcludedPrograms();
    if (changed.display)
        targets.FollowMenuvaneItems(after.display);
    if (changed.clockShown)
        targets.ShowClock(after.clock.shown);
    if (changed.language)
        targets.UseLanguage(after.language);
    if (changed.rotation)
        targets.RestartRotation(after.startup);
    return changed;
}

} // namespace app
