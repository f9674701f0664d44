// The options command of the main dialog.
#include "app/BrindleDlg.h"

// The options dialog arrives with the options work; until then the command changes nothing.
void CBrindleDlg::OnOptions() {}
