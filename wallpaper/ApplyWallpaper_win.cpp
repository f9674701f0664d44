// The wallpaper application: the one way the desktop wallpaper changes.
#include "app/BrindleDlg.h"

// Composition, the calendar and handing the file to the platform arrive with the wallpaper work;
// until then an application changes nothing.
void CBrindleDlg::ApplyWallpaper(int) {}
