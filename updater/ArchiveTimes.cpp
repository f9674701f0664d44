// Times of package items: the extended timestamp extra field and Unix time as file time.
#include "updater/ArchiveTimes.h"

namespace updater {

namespace {

// Reads an item's UTC times out of its extra field and converts Unix seconds to the platform's
// file time. Both halves work on plain values and keep no state; an absent or cut-off field simply
// leaves times empty.
uint16_t ReadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

int64_t ReadLeInt32(const uint8_t* p)
{
    const uint32_t bits = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                          (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    // The signed cast keeps times before 1970: four FF bytes give -1, not 4294967295.
    return static_cast<int32_t>(bits);
}

constexpr uint8_t kHasModified = 1;
constexpr uint8_t kHasAccessed = 2;
constexpr uint8_t kHasCreated = 4;

} // namespace

ExtendedTimes ParseExtendedTimestamp(const uint8_t* extra, std::size_t size)
{
    ExtendedTimes times;
    std::size_t pos = 0;
    while (extra && pos + 4 <= size) {
        const uint16_t id = ReadLe16(extra + pos);
        const std::size_t length = ReadLe16(extra + pos + 2);
        pos += 4;
        if (length > size - pos)
            break;
        if (id == kExtendedTimestampId && length >= 1) {
            const uint8_t* data = extra + pos;
            const uint8_t flags = data[0];
            std::size_t at = 1;
            auto take = [&](uint8_t flag, std::optional<int64_t>& into) {
                if (!(flags & flag))
                    return;
                // A time that is announced but not stored moves the position to the end, so later
                // ones stay empty too. With flags 3 and length 5, the modification time fills
                // bytes 1 to 4 and the access time stays empty.
                if (at + 4 > length) {
                    at = length;
                    return;
                }
                into = ReadLeInt32(data + at);
                at += 4;
            };
            take(kHasModified, times.modified);
            take(kHasAccessed, times.accessed);
            take(kHasCreated, times.created);
            return times;
        }
        pos += length;
    }
    return times;
}

uint64_t UnixTimeToFileTime(int64_t unixSeconds)
{
    constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;
    constexpr int64_t kIntervalsPerSecond = 10000000LL;
    // Any signed 32-bit time stays positive and fits after the shift; 0 becomes
    // 116444736000000000.
    return static_cast<uint64_t>((unixSeconds + kSecondsFrom1601To1970) * kIntervalsPerSecond);
}

} // namespace updater
