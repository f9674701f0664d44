// Interval arithmetic and language names of the options dialog.
#include "options/OptionsRules.h"

#include "platform/DecimalText.h"

namespace options {

// Converts the dialog's hours and minutes to and from a single minute count, and cuts a language
// name out of a file name. The functions keep no state; IntervalFromBoxes reads both boxes through
// LeadingNumber.
HoursAndMinutes SplitInterval(int32_t totalMinutes) { return {totalMinutes / 60, totalMinutes % 60}; }

int32_t LeadingNumber(std::u16string_view text) { return platform::ReadLeadingDecimal(text); }

int32_t IntervalFromBoxes(bool useTimer, std::u16string_view minutesText, std::u16string_view hoursText)
{
    if (!useTimer || minutesText.empty())
        return 0;
    // Widened before multiplying, because 60 times a large hours number overflows int32_t. "30"
    // minutes and "2" hours give 150.
    const int64_t total = static_cast<int64_t>(LeadingNumber(minutesText)) + 60 * static_cast<int64_t>(LeadingNumber(hoursText));
    // Whatever is typed, the stored interval stays a 32-bit value.
    if (total > INT32_MAX)
        return INT32_MAX;
    if (total < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(total);
}

std::u16string LanguageNameOfFile(std::u16string_view fileName)
{
    const size_t underscore = fileName.rfind(u'_');
    std::u16string_view name = underscore == std::u16string_view::npos ? fileName : fileName.substr(underscore + 1);
    // Searched only after the underscore, so "a.b_de.txt" still gives "de".
    const size_t dot = name.rfind(u'.');
    if (dot != std::u16string_view::npos)
        name = name.substr(0, dot);
    return std::u16string(name);
}

} // namespace options
