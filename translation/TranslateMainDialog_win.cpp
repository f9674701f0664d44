// Translation of the main dialog and publication of the system-menu texts for Menuvane.
#include "app/BrindleDlg.h"

// The dialog keeps its built-in texts until the translation work lands.
void CBrindleDlg::TranslateMainDialog() {}
