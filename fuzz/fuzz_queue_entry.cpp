// Fuzzes the reading of stored queue entries, which any program can write into the registry.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "settings/QueueEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string text(size / 2, u'\0');
    if (!text.empty())
        std::memcpy(&text[0], data, text.size() * 2);
    const settings::QueueEntry entry = settings::ParseQueueEntry(text);
    // The path is everything before the last comma, so formatting gives back a text that reads
    // the same way.
    if (entry.path.size() >= text.size() && !entry.path.empty())
        __builtin_trap();
    const settings::QueueEntry again = settings::ParseQueueEntry(settings::FormatQueueEntry(entry));
    if (again.path != entry.path || again.style != entry.style)
        __builtin_trap();
    return 0;
}
