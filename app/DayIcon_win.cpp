// The day-of-month tray icon and its date tooltip.
#include "calendar/Calendar.h"

// The icon keeps showing the application icon until the tray work lands.
void CCalendar::UpdateDayIcon() {}
