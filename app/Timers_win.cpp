// The dialog's timers: rotation, desktop restore and midnight.
#include "app/BrindleDlg.h"

// Ticks are handled once the timer work lands; the rotation timer is already armed at start-up.
void CBrindleDlg::OnTimer(UINT_PTR) {}

void CBrindleDlg::ArmMidnightTimer() {}
