// What the hide hotkey asks of Menuvane: hide the window in front behind its tray icon, as its
// "Tray me" item does. The show hotkey is the tray's "Show hidden windows" (HiddenWindows.h).
#pragma once

namespace app {

// The foreground window's own process hides it (Menuvane's hook there carries out the "Tray me"
// command); nothing happens in a program that Menuvane does not reach or that is excluded.
void HideForegroundWindowBehindIcon();

} // namespace app
