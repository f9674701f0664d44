// The month sheet's arithmetic: leap years, the weekday and column of the first day, the day
// cells and the sheet's size.
#pragma once

#include <cstdint>

namespace calendar {

bool IsLeapYear(int year);

// 1 for Sunday to 7 for Saturday, of a date of the Gregorian calendar.
int WeekdayOf(int year, int month, int day);

// Column of the first day in a week that starts on Sunday or on Monday (0..6).
int FirstDayColumn(int weekdayOfFirst, bool weekStartsOnSunday);

// The 42 day cells of 6 weeks: decimal numbers 1..days from firstColumn on, the others empty.
void FillDayCells(char16_t (*cells)[4], int firstColumn, int days);

struct SheetSize {
    int width = 0;
    int height = 0;
};

// 7.5 columns wide, 8 rows high, or 7 when the sixth week row stays empty; both made even.
SheetSize MonthSheetSize(int cellWidth, int cellHeight, bool sixthWeekEmpty);

} // namespace calendar
