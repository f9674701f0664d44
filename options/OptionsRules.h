// The options dialog's portable rules: the interval in hours and minutes, and language names
// taken from the names of language files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace options {

struct HoursAndMinutes {
    int32_t hours = 0;
    int32_t minutes = 0;
};

// Whole hours and the minutes left over, both cut toward zero.
HoursAndMinutes SplitInterval(int32_t totalMinutes);

// The interval stored on OK: minutes + 60 x hours when the timer is on and the minutes box holds
// any text, else 0. Each box is read for its leading decimal digits, 0 without any.
int32_t IntervalFromBoxes(bool useTimer, std::u16string_view minutesText, std::u16string_view hoursText);

// The leading decimal digits of a box's text (a sign allowed), 0 without any.
int32_t LeadingNumber(std::u16string_view text);

// What follows the last "_" of a language file's name, cut before its last ".".
std::u16string LanguageNameOfFile(std::u16string_view fileName);

} // namespace options
