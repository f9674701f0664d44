// Whether a full-screen program or a presentation is in front, as the shell tells it: the
// rotation and the midnight update wait while one is.
#pragma once

namespace app {

// The shell's QUERY_USER_NOTIFICATION_STATE values under which a change waits: a busy
// full-screen window (2), a full-screen Direct3D program (3), presentation mode (4). The others
// (nobody present, quiet time, free to notify) and unknown values let it go ahead.
bool HoldsWallpaperChanges(int notificationState);

// The shell's state now (SHQueryUserNotificationState). The one seam for tests: when the
// environment variable QUILLON_NOTIFICATION_STATE_FILE names a file, its first number is the
// state instead, and a missing file is the free state; Wine's shell always answers "free".
int CurrentNotificationState();

bool FullScreenProgramInFront();

} // namespace app
