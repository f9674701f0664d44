// The tray icon's mouse handling and the return of the dialog from the tray.
#include "app/BrindleDlg.h"

// The context menu and the double click arrive with the tray work; until then the icon only shows.
LRESULT CBrindleDlg::OnTrayNotify(WPARAM, LPARAM) { return 1; }

void CBrindleDlg::ShowFromTray() {}
