// Quillon's side of the windows that "Tray me" hid in other programs: their records in the
// registry, which tell a start of Quillon what was left hidden, and the tray's "Show hidden
// windows".
#pragma once

namespace app {

// At start-up: shows every recorded window that still exists, is still hidden and was hidden
// under hooks whose owner no longer runs (the one that could bring it back is gone), removes
// its icon and drops the records that no longer name a hidden window.
void ShowWindowsLeftHidden();
// Whether a recorded window is hidden now, in any program.
bool AnyWindowHidden();
// "Show hidden windows": every recorded hidden window is shown and its icon removed, and every
// hooked program is told to free the slots of what it hid.
void ShowEveryHiddenWindow();

} // namespace app
