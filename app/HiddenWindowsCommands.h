// What the hotkeys ask of Menuvane: hide the window in front behind its tray icon, as its "Tray
// me" item does, and show every window that "Tray me" hid.
#pragma once

namespace app {

// The foreground window's own process hides it (Menuvane's hook there carries out the "Tray me"
// command); nothing happens in a program that Menuvane does not reach or that is excluded.
void HideForegroundWindowBehindIcon();

// Every process shows the windows that "Tray me" hid in it.
void ShowAllHiddenWindows();

} // namespace app
