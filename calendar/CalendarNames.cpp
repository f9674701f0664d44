// Name lists into fixed, always terminated slots.
#include "calendar/CalendarNames.h"

namespace calendar {

// Always returns at least one piece, so callers may use back() unchecked. With maxPieces 2,
// "a,b,c" gives "a" and "b,c"; "a," gives "a" and an empty piece, and empty text gives one empty
// piece.
std::vector<std::u16string> SplitNameList(std::u16string_view text, size_t maxPieces)
{
    std::vector<std::u16string> pieces;
    size_t start = 0;
    while (pieces.size() + 1 < maxPieces) {
        const size_t comma = text.find(u',', start);
        if (comma == std::u16string_view::npos)
            break;
        pieces.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

// The width counts the terminator and must be at least 1: "Monday" in a slot of 4 becomes "Mon".
void CopyIntoSlot(char16_t* slot, size_t width, std::u16string_view name)
{
    const size_t length = name.size() < width ? name.size() : width - 1;
    name.copy(slot, length);
    slot[length] = u'\0';
}

void FillDaySlots(char16_t (*slots)[4], std::u16string_view list, bool weekStartsOnSunday)
{
    const std::vector<std::u16string> pieces = SplitNameList(list, 7);
    // At most 6, so k + 1 stays within the seven slots.
    const size_t taken = pieces.size() - 1; // pieces followed by a comma
    for (size_t k = 0; k < taken; ++k)
        CopyIntoSlot(slots[weekStartsOnSunday ? k + 1 : k], 4, pieces[k]);
    // The last piece goes to Sunday's slot however short the list is: "A,B" in a Monday-first week
    // fills slots 0 and 6 and leaves 1 to 5 alone.
    CopyIntoSlot(slots[weekStartsOnSunday ? 0 : 6], 4, pieces.back());
}

void FillMonthSlots(char16_t (*slots)[20], std::u16string_view list)
{
    const std::vector<std::u16string> pieces = SplitNameList(list, 12);
    const size_t taken = pieces.size() - 1;
    for (size_t k = 0; k < taken; ++k)
        CopyIntoSlot(slots[k], 20, pieces[k]);
    // Likewise the last piece always lands in the twelfth slot, even when fewer than twelve were
    // given.
    CopyIntoSlot(slots[11], 20, pieces.back());
}

CalendarNames NamesFromLists(std::u16string_view dayList, std::u16string_view monthList, bool weekStartsOnSunday)
{
    // The array sizes must match the widths 4 and 20 used by the fill functions, terminator
    // included.
    char16_t days[7][4] = {u"Lun", u"Mar", u"Mer", u"Jeu", u"Ven", u"Sam", u"Dim"};
    char16_t months[12][20] = {u"Janvier", u"F\u00e9vrier", u"Mars",      u"Avril",   u"Mai",      u"Juin",
                               u"Juillet", u"Ao\u00fbt",    u"Septembre", u"Octobre", u"Novembre", u"D\u00e9cembre"};
    FillDaySlots(days, dayList, weekStartsOnSunday);
    FillMonthSlots(months, monthList);
    CalendarNames names;
    for (size_t k = 0; k < names.days.size(); ++k)
        names.days[k] = days[k];
    for (size_t k = 0; k < names.months.size(); ++k)
        names.months[k] = months[k];
    return names;
}

} // namespace calendar
