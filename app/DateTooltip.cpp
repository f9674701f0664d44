// The date tooltip's English form and its translation piece by piece.
#include "app/DateTooltip.h"

#include "calendar/CalendarNames.h"
#include "calendar/MonthLayout.h"

namespace app {
namespace {

// Monday first, because the index pairs each name with a piece of the translated list; the weekday
// number needs the Sunday-first table instead.
const char16_t* const kDays[7] = {u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday", u"Sunday"};
const char16_t* const kMonths[12] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                     u"July",    u"August",   u"September", u"October", u"November", u"December"};
// Sunday first, as weekdays are counted.
const char16_t* const kDaysFromSunday[7] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                            u"Thursday", u"Friday", u"Saturday"};

// Expects a value of zero or more and keeps its last two digits: 5 gives "05", 123 gives "23".
std::u16string TwoDigits(int value)
{
    return std::u16string{static_cast<char16_t>(u'0' + value / 10 % 10), static_cast<char16_t>(u'0' + value % 10)};
}

void ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to)
{
    if (from.empty())
        return;
    // The search resumes behind the inserted text. Turning "May" into "Mayo" would otherwise find
    // "May" again and never end.
    for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::u16string FormatEnglishDate(int year, int month, int day)
{
    const int weekday = calendar::WeekdayOf(year, month, day); // 1 = Sunday
    std::u16string text = kDaysFromSunday[weekday - 1];
    text += u' ';
    text += TwoDigits(day);
    text += u' ';
    text += kMonths[month - 1];
    text += u' ';
    std::u16string digits;
    // Builds the year from its last digit, without a sign and with at least four digits: 99
    // becomes "0099", while 12345 keeps all five.
    for (int y = year < 0 ? -year : year, n = 0; n < 4 || y > 0; y /= 10, ++n)
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + y % 10));
    text += digits;
    return text;
}

std::u16string TranslateDate(std::u16string text, std::u16string_view dayList, std::u16string_view monthList)
{
    const auto days = calendar::SplitNameList(dayList, 7);
    const auto months = calendar::SplitNameList(monthList, 12);
    // A name without a piece is replaced by itself, which changes nothing. Days go first, so a
    // month name inside a translated day would be replaced too.
    for (size_t i = 0; i < 7; ++i)
        ReplaceAll(text, kDays[i], i < days.size() ? std::u16string_view(days[i]) : kDays[i]);
    for (size_t i = 0; i < 12; ++i)
        ReplaceAll(text, kMonths[i], i < months.size() ? std::u16string_view(months[i]) : kMonths[i]);
    return text;
}

std::u16string CutToTip(std::u16string text)
{
    // Leaves room for the terminating null in the 128-character field.
    if (text.size() > 127)
        text.resize(127);
    return text;
}

} // namespace app
