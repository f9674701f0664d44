// The calendar on the wallpaper: the month sheet drawn with the names given, blended onto the
// canvas where and as the calendar settings say.
#pragma once

#include <windows.h>

#include "calendar/CalendarNames.h"
#include "settings/Settings.h"

namespace calendar {

// The names in the program's language (strings 176 and 177) for the week start given.
CalendarNames LoadCalendarNames(bool weekStartsOnSunday);

// Blends this month's sheet onto the canvas when the calendar is on; `reference` is the DC the
// sheet is made compatible with.
void DrawCalendarOverlay(HDC canvas, HDC reference, const settings::CalendarSettings& calendar,
                         const CalendarNames& names);

} // namespace calendar
