// Which of the shell's notification states hold a wallpaper change.
#include "app/FullScreenState.h"

namespace app {

bool HoldsWallpaperChanges(int notificationState)
{
    constexpr int kBusy = 2;
    constexpr int kDirect3dFullScreen = 3;
    constexpr int kPresentationMode = 4;
    return notificationState == kBusy || notificationState == kDirect3dFullScreen ||
           notificationState == kPresentationMode;
}

} // namespace app
