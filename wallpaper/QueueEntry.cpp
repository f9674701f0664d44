// Formatting and parsing of stored queue entries.
#include "wallpaper/QueueEntry.h"

#include "platform/DecimalText.h"

namespace wallpaper {
namespace {

bool IsCSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

} // namespace

std::u16string FormatQueueEntry(const QueueEntry& entry)
{
    // Commas in the path need no escaping, because the decimal style holds none and the parser
    // splits at the last one: "a,b.bmp" with style 2 is stored as "a,b.bmp,2".
    return entry.path + u"," + platform::FormatDecimal(entry.style);
}

int32_t ReadLeadingDecimal(std::u16string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // Once past 2147483648 further digits are read but not added, so any length of number fits
        // 64 bits. The bound is one above INT32_MAX so that "-2147483648" comes out exactly, while
        // the same digits without the sign clamp to 2147483647.
        if (magnitude <= 2147483648ll)
            magnitude = magnitude * 10 + (text[i] - u'0');
    }
    int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX)
        value = INT32_MAX;
    if (value < INT32_MIN)
        value = INT32_MIN;
    return static_cast<int32_t>(value);
}

QueueEntry ParseQueueEntry(std::u16string_view text)
{
    QueueEntry entry;
    const size_t comma = text.rfind(u',');
    if (comma == std::u16string_view::npos) {
        entry.style = ReadLeadingDecimal(text);
        return entry;
    }
    entry.path = std::u16string(text.substr(0, comma));
    entry.style = ReadLeadingDecimal(text.substr(comma + 1));
    return entry;
}

} // namespace wallpaper
