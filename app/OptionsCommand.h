// The options command: the options dialog over a copy of the saved settings, and what OK does
// with the choices.
#pragma once

#include <windows.h>

#include <optional>

#include "app/SettingsRoute.h"
#include "settings/Settings.h"

namespace app {

// Runs the options dialog, owned by `owner`. The start-up and rotation values and the language are
// read again from the store first, into `saved` and `draft` (another program may have changed
// them; the other concerns are the program's own). On OK the hotkeys are settled (SettleHotkeys:
// a refused one is left unset), the options' concerns are stored (all of them, and the Run entry
// written afresh, so that they are what the dialog showed), copied into `saved` and `draft`, and
// `targets` is told of each concern that differs from what the program ran on before; the
// changed concerns are returned then. Cancel stores and tells nothing.
std::optional<settings::ChangedConcerns> RunOptions(HWND owner, settings::Settings& saved, settings::Settings& draft,
                                                    SettingsTargets& targets);

} // namespace app
