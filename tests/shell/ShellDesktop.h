// The desktop the shell cases run in: a Wine virtual desktop of their own with a taskbar.
#pragma once

namespace shell {

// Wine shows a taskbar with a notification area only on a virtual desktop; the default
// desktop of a session on a bare X server has none, and a program on one desktop cannot see
// the windows of another. So the driver runs itself again on a desktop of this name and size,
// tall enough for the whole main dialog (about 870 pixels) above the taskbar.
inline constexpr wchar_t kDesktopName[] = L"QuillonShell";
inline constexpr int kDesktopWidth = 1280;
inline constexpr int kDesktopHeight = 1024;

// Whether this process can drive the shell where it is: a visible taskbar on its desktop, or
// the desktop made for it (where a missing taskbar is the cases' failure, not a reason to move).
bool CanDriveShellHere();

// Runs this driver again, with its own command line, on the desktop made for it, and returns
// its exit code. The run is ended, with everything it started, if it outlives the time-out or
// this process.
int RunOnOwnDesktop();

}  // namespace shell
