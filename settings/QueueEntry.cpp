// Formatting and parsing of stored queue entries.
#include "settings/QueueEntry.h"

#include "platform/DecimalText.h"

namespace settings {

std::u16string FormatQueueEntry(const QueueEntry& entry)
{
    return entry.path + u"," + platform::FormatDecimal(entry.style);
}

QueueEntry ParseQueueEntry(std::u16string_view text)
{
    QueueEntry entry;
    const size_t comma = text.rfind(u',');
    if (comma == std::u16string_view::npos) {
        entry.style = platform::ReadLeadingDecimal(text);
        return entry;
    }
    entry.path = std::u16string(text.substr(0, comma));
    entry.style = platform::ReadLeadingDecimal(text.substr(comma + 1));
    return entry;
}

} // namespace settings
