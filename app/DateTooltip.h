// The tray icon's date tooltip: the date in English as the "C" locale writes "%A %d %B %Y",
// then every English day and month name replaced by the translated one.
#pragma once

#include <string>
#include <string_view>

namespace app {

// "Friday 05 March 2010": full day name, two-digit day, full month name, four-digit year.
std::u16string FormatEnglishDate(int year, int month, int day);

// Replaces "Monday".."Sunday" by the pieces of dayList and "January".."December" by those of
// monthList, in that order, each on the text the previous ones left. The lists are split at
// commas into at most 7 and 12 pieces, the last taking the rest; a name without a piece stays
// English.
std::u16string TranslateDate(std::u16string text, std::u16string_view dayList, std::u16string_view monthList);

// What the tray's tip field holds: at most 127 characters.
std::u16string CutToTip(std::u16string text);

} // namespace app
