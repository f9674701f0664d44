// Times of package items: the extended timestamp extra field and Unix time as file time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace updater {

// Header id of the extended timestamp field ("UT").
inline constexpr uint16_t kExtendedTimestampId = 0x5455;

// Unix times (seconds since 1970, signed 32-bit as stored) that an item's extra fields carry.
// The central directory's copy of the field holds the modification time only, whatever its
// flags announce, so each time counts only when its bytes are there.
struct ExtendedTimes {
    std::optional<int64_t> modified;
    std::optional<int64_t> accessed;
    std::optional<int64_t> created;
};

// Walks the extra field records (id, size, data) and reads the first extended timestamp field;
// a record that claims more bytes than remain ends the walk.
ExtendedTimes ParseExtendedTimestamp(const uint8_t* extra, std::size_t size);

// 100-nanosecond intervals since 1601-01-01 UTC, the platform's file time.
uint64_t UnixTimeToFileTime(int64_t unixSeconds);

} // namespace updater
