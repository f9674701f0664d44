// Month sheet arithmetic.
#include "calendar/MonthLayout.h"

namespace calendar {

bool IsLeapYear(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

int WeekdayOf(int year, int month, int day)
{
    // Days since 1970-01-01 (a Thursday) by the civil-from-days algorithm, read backwards.
    const int y = month <= 2 ? year - 1 : year;
    // Division truncates towards zero, so negative years are shifted first to round down: -1
    // belongs to era -1.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    // Years are counted from March, which puts the leap day last; 1 January is day 306.
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const int64_t days = static_cast<int64_t>(era) * 146097 + dayOfEra - 719468;
    // The second modulo keeps dates before 1970 in range: 31 December 1969 is day -1, gives 6, and
    // comes out as 4, Wednesday.
    const int fromThursday = static_cast<int>(((days % 7) + 7) % 7);
    return (fromThursday + 4) % 7 + 1;
}

int FirstDayColumn(int weekdayOfFirst, bool weekStartsOnSunday)
{
    // In a Monday-first week Sunday gives 1 - 2 = -1, which wraps to column 6.
    int column = weekdayOfFirst - (weekStartsOnSunday ? 1 : 2);
    if (column < 0)
        column += 7;
    return column;
}

void FillDayCells(char16_t (*cells)[4], int firstColumn, int days)
{
    for (int i = 0; i < 42; ++i)
        cells[i][0] = u'\0';
    // A 31-day month starting in column 6 ends at index 36, in the sixth row; the bound protects
    // the array from larger arguments.
    for (int day = 1; day <= days && firstColumn + day - 1 < 42; ++day) {
        char16_t* cell = cells[firstColumn + day - 1];
        if (day >= 10) {
            cell[0] = static_cast<char16_t>(u'0' + day / 10);
            cell[1] = static_cast<char16_t>(u'0' + day % 10);
            cell[2] = u'\0';
        } else {
            cell[0] = static_cast<char16_t>(u'0' + day);
            cell[1] = u'\0';
        }
    }
}

SheetSize MonthSheetSize(int cellWidth, int cellHeight, bool sixthWeekEmpty)
{
    // Cells of 30 by 21 without a sixth week give 225 by 147, rounded up to 226 by 148.
    SheetSize size{7 * cellWidth + cellWidth / 2, (sixthWeekEmpty ? 7 : 8) * cellHeight};
    if (size.width % 2 != 0)
        ++size.width;
    if (size.height % 2 != 0)
        ++size.height;
    return size;
}

} // namespace calendar
