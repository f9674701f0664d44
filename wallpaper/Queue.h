// Queue: the pictures the wallpaper rotates through, in order, each with its placement, and the
// index the last application began with. The "Queued Images" list is drawn from it and never read
// back.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "settings/QueueEntry.h"

namespace wallpaper {

class Queue {
public:
    Queue() = default;
    explicit Queue(std::vector<settings::QueueEntry> entries) : m_entries(std::move(entries)) {}

    const std::vector<settings::QueueEntry>& Entries() const { return m_entries; }
    int Count() const { return static_cast<int>(m_entries.size()); }
    bool Empty() const { return m_entries.empty(); }

    // The entry at `index`; outside the queue an entry without a picture and with the code -1,
    // which places nothing.
    settings::QueueEntry At(int index) const;

    void Append(settings::QueueEntry entry) { m_entries.push_back(std::move(entry)); }
    void AppendAll(const std::vector<settings::QueueEntry>& entries) { m_entries.insert(m_entries.end(), entries.begin(), entries.end()); }
    // Keeps the first `count` entries.
    void Truncate(int count);
    // Removes the entries at the given indexes (any order, repeats and indexes outside ignored).
    void Remove(std::vector<int> indexes);
    void Clear() { m_entries.clear(); }
    // Sets the placement code of the entries at the given indexes that lie in the queue.
    void SetStyle(const std::vector<int>& indexes, int32_t style);
    // Moves the entry at `index` one place up or down; its new index, or nothing when it cannot
    // move (the rule of MovedIndex).
    std::optional<int> Move(int index, bool up);

    // The index the last application began with ("CurrentImage"), as stored: it may lie outside.
    int32_t Current() const { return m_current; }
    void SetCurrent(int32_t index) { m_current = index; }

private:
    bool Holds(int index) const { return index >= 0 && index < Count(); }

    std::vector<settings::QueueEntry> m_entries;
    int32_t m_current = 0;
};

} // namespace wallpaper
