// Which concerns of the settings differ between two states: what a change has to reach.
#pragma once

#include "settings/Settings.h"

namespace settings {

// One flag per concern that some running part of the program follows.
struct ChangedConcerns {
    bool grid = false;
    bool calendar = false;
    bool runAtStartup = false; // the Run entry: "RunAtStartup", "ThisOrAllUsers"
    bool exitAfter = false;
    bool rotation = false;     // the rotation timer: "UseTimer", "TimerMinutes"
    bool holding = false;      // "HoldUnderFullScreen"
    bool display = false;      // Menuvane's three items
    bool clockShown = false;
    bool clockPosition = false;
    bool update = false;
    bool hotkeys = false;
    bool language = false;
    bool excludedPrograms = false;

    bool Any() const;
};

ChangedConcerns CompareConcerns(const Settings& before, const Settings& after);

} // namespace settings
