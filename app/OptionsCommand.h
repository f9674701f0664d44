// The options command: the options dialog over a copy of the saved settings, and what OK does
// with the choices.
#pragma once

#include <windows.h>

#include "app/SettingsRoute.h"
#include "settings/Settings.h"

namespace app {

// Runs the options dialog, owned by `owner`, on a copy of `saved`. On OK the options' concerns
// are stored (all of them, and the Run entry written afresh: another program may have changed
// either meanwhile, and OK makes them what the dialog showed), copied into `saved` and `draft`,
// and `targets` is told of each concern that changed; true then. Cancel changes nothing.
bool RunOptions(HWND owner, settings::Settings& saved, settings::Settings& draft, SettingsTargets& targets);

} // namespace app
