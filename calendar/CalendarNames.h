// Splitting the comma-separated name lists of the string table into their slots.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace calendar {

// At most maxPieces - 1 pieces that are each followed by a comma, then everything after the last
// comma taken (the whole text when it holds none), commas included. No trimming.
std::vector<std::u16string> SplitNameList(std::u16string_view text, size_t maxPieces);

// Copies a name into a fixed slot of `width` characters, shortened so that the slot always
// keeps its terminator within its width.
void CopyIntoSlot(char16_t* slot, size_t width, std::u16string_view name);

// Fills the seven day slots from a Monday-first list: in a Sunday-first week every piece moves
// one slot on and the last piece goes to the first slot. Slots without a piece keep their names.
void FillDaySlots(char16_t (*slots)[4], std::u16string_view list, bool weekStartsOnSunday);
void FillMonthSlots(char16_t (*slots)[20], std::u16string_view list);

// The labels of the month sheet: the day abbreviations in display order, the months January
// first.
struct CalendarNames {
    std::array<std::u16string, 7> days;
    std::array<std::u16string, 12> months;
};

// The names from the string table's two lists, each cut to its slot as above, over the names
// built in (the French ones, Monday first) where a list has no piece.
CalendarNames NamesFromLists(std::u16string_view dayList, std::u16string_view monthList, bool weekStartsOnSunday);

} // namespace calendar
