// The queue's editing rules.
#include "wallpaper/Queue.h"

#include <algorithm>
#include <functional>

#include "wallpaper/QueueEditing.h"

namespace wallpaper {

settings::QueueEntry Queue::At(int index) const
{
    // The entry is returned by value, so the result stays valid when the queue is edited
    // afterwards.
    if (!Holds(index))
        return settings::QueueEntry{u"", -1};
    return m_entries[static_cast<size_t>(index)];
}

void Queue::Truncate(int count)
{
    // A count beyond the end must not reach resize, which would pad the queue with default
    // entries, and a negative one would turn into a huge size.
    if (count >= 0 && count < Count())
        m_entries.resize(static_cast<size_t>(count));
}

void Queue::Remove(std::vector<int> indexes)
{
    // From the end, so that the indexes still to remove do not shift.
    std::sort(indexes.begin(), indexes.end(), std::greater<int>());
    // unique drops only neighbouring repeats, so it relies on the sort. A repeat left in would
    // erase whatever moved into the gap: {1, 1} on A, B, C would take B and then C.
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (int index : indexes) {
        if (Holds(index))
            m_entries.erase(m_entries.begin() + index);
    }
}

void Queue::SetStyle(const std::vector<int>& indexes, int32_t style)
{
    for (int index : indexes) {
        if (Holds(index))
            m_entries[static_cast<size_t>(index)].style = style;
    }
}

std::optional<int> Queue::Move(int index, bool up)
{
    const std::optional<int> target = MovedIndex(index, Count(), up);
    // A target exists only when both indexes lie in the queue, so no Holds test is needed.
    if (target)
        std::swap(m_entries[static_cast<size_t>(index)], m_entries[static_cast<size_t>(*target)]);
    return target;
}

} // namespace wallpaper
