// Fuzzes the reading of stored queue entries, which any program can write into the registry.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "wallpaper/QueueEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string text(size / 2, u'\0');
    if (!text.empty())
        std::memcpy(&text[0], data, text.size() * 2);
    const wallpaper::QueueEntry entry = wallpaper::ParseQueueEntry(text);
    // The path is everything before the last comma, so formatting gives back a text that reads
    // the same way.
    if (entry.path.size() >= text.size() && !entry.path.empty())
        __builtin_trap();
    const wallpaper::QueueEntry again = wallpaper::ParseQueueEntry(wallpaper::FormatQueueEntry(entry));
    if (again.path != entry.path || again.style != entry.style)
        __builtin_trap();
    return 0;
}
