// WallpaperHistory: the wallpapers of the last applications, each as it was composed, so that
// "Previous" can show one again and "Next" can come forward through them before it picks anew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/QueueEntry.h"

namespace wallpaper {

// One application: the entry drawn into each cell, in the order of composition, the grid it was
// composed on and the index it began with ("CurrentImage" after it).
struct HistoryRecord {
    int32_t current = 0;
    int32_t across = 1;
    int32_t down = 1;
    std::vector<settings::QueueEntry> cells;

    bool operator==(const HistoryRecord& other) const;
};

// Whether a record can still be shown: every picture in it still queued and on disk.
using RecordUsable = std::function<bool(const HistoryRecord&)>;

class WallpaperHistory {
public:
    // The applications kept, the oldest dropped first.
    static constexpr size_t kCapacity = 20;
    // A record of more cells than this is not kept: 20 x 20 cells on 16 monitors is 6,400.
    static constexpr size_t kMaxCells = 6400;
    // The stored text is kept below this many characters by dropping the oldest records, so that
    // the registry value stays small whatever the paths.
    static constexpr size_t kMaxStoredChars = 256 * 1024;

    // A new application, shown now. Records after the one shown (where "Previous" went back)
    // are dropped first: the new one follows what was on screen. A record without cells (an
    // empty queue) is not kept.
    void Record(HistoryRecord record);

    // The closest usable record before, or after, the one shown; nothing when there is none.
    std::optional<size_t> Before(const RecordUsable& usable) const;
    std::optional<size_t> After(const RecordUsable& usable) const;
    // Makes record `index` the one shown and gives it; `index` comes from Before or After.
    const HistoryRecord& MoveTo(size_t index);

    const std::vector<HistoryRecord>& Records() const { return m_records; }
    // The index of the record shown; Records().size() - 1 unless "Previous" went back.
    size_t Shown() const { return m_shown; }

    // The stored text: a line "1 <shown>", then one line per record, oldest first,
    // "<current> <across> <down>" and "|path,style" per cell. Paths hold neither "|" nor a line
    // break on Windows.
    std::u16string Format() const;
    // Reads what Format wrote. Damaged text gives what can be read of it: an unknown first line
    // gives an empty history, a line that is not a record is left out, the count is cut to the
    // capacity (the newest kept) and the shown index brought into range.
    static WallpaperHistory Parse(std::u16string_view text);

private:
    void Trim();

    std::vector<HistoryRecord> m_records;
    size_t m_shown = 0;
};

} // namespace wallpaper
