// Entry indexes from the configuration key's value names.
#include "settings/QueueValueNames.h"

#include <algorithm>

namespace settings {

int64_t EntryIndexOfValueName(std::u16string_view name, uint32_t count)
{
    // Ten digits hold every 32-bit index; a longer name is none, and the sum below cannot overflow.
    if (name.empty() || name.size() > 10 || (name.size() > 1 && name[0] == u'0'))
        return -1;
    int64_t index = 0;
    for (char16_t c : name) {
        if (c < u'0' || c > u'9')
            return -1;
        index = index * 10 + (c - u'0');
    }
    return index < static_cast<int64_t>(count) ? index : -1;
}

std::vector<uint32_t> StoredEntryIndexes(const std::vector<std::u16string>& valueNames, uint32_t count)
{
    std::vector<uint32_t> indexes;
    for (const std::u16string& name : valueNames) {
        const int64_t index = EntryIndexOfValueName(name, count);
        if (index >= 0)
            indexes.push_back(static_cast<uint32_t>(index));
    }
    std::sort(indexes.begin(), indexes.end());
    // The registry names each value once, but a key listed while another program writes to it
    // may show a name twice.
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

} // namespace settings
