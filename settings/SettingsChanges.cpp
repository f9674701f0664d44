// Comparing two settings concern by concern.
#include "settings/SettingsChanges.h"

#include <tuple>

namespace settings {
namespace {

auto Fields(const GridSettings& g) { return std::tie(g.across, g.down, g.randomize, g.noRepeats, g.lastPath); }

auto Fields(const CalendarSettings& c)
{
    return std::tie(c.fontName, c.textSize, c.textColor, c.backColor, c.transparency, c.transparentBack,
                    c.weekStartsOnSunday, c.enabled, c.startX, c.startY);
}

auto Fields(const DisplaySettings& d) { return std::tie(d.visible, d.monitor, d.trayMe); }

} // namespace

bool ChangedConcerns::Any() const
{
    return grid || calendar || runAtStartup || exitAfter || rotation || holding || display || clockShown || clockPosition ||
           update || hotkeys || language || excludedPrograms;
}

ChangedConcerns CompareConcerns(const Settings& before, const Settings& after)
{
    ChangedConcerns changed;
    changed.grid = Fields(before.grid) != Fields(after.grid);
    changed.calendar = Fields(before.calendar) != Fields(after.calendar);
    changed.runAtStartup = before.startup.runAtStartup != after.startup.runAtStartup ||
                           before.startup.forThisUser != after.startup.forThisUser;
    changed.exitAfter = before.startup.exitAfter != after.startup.exitAfter;
    changed.rotation = before.startup.useTimer != after.startup.useTimer ||
                       before.startup.timerMinutes != after.startup.timerMinutes;
    changed.holding = before.startup.holdUnderFullScreen != after.startup.holdUnderFullScreen;
    changed.display = Fields(before.display) != Fields(after.display);
    changed.clockShown = before.clock.shown != after.clock.shown;
    changed.clockPosition = before.clock.x != after.clock.x || before.clock.y != after.clock.y;
    changed.update = before.update.checkAtStart != after.update.checkAtStart;
    changed.hotkeys = before.hotkeys != after.hotkeys;
    changed.language = before.language != after.language;
    changed.excludedPrograms = before.excludedPrograms != after.excludedPrograms;
    return changed;
}

} // namespace settings
