#include "menuvane/HiddenWindowRecord.h"

namespace menuvane {
namespace {

constexpr std::uint32_t kFormat = 1;

void Put(HiddenWindowBytes& bytes, std::size_t at, std::uint64_t value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t Get(const std::uint8_t* data, std::size_t at, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value |= static_cast<std::uint64_t>(data[at + i]) << (8 * i);
    return value;
}

} // namespace

HiddenWindowBytes EncodeHiddenWindowRecord(const HiddenWindowRecord& record)
{
    HiddenWindowBytes bytes{};
    Put(bytes, 0, kFormat, 4);
    Put(bytes, 4, record.window, 4);
    Put(bytes, 8, record.process.id, 4);
    Put(bytes, 12, record.owner.id, 4);
    Put(bytes, 16, record.process.started, 8);
    Put(bytes, 24, record.owner.started, 8);
    return bytes;
}

std::optional<HiddenWindowRecord> DecodeHiddenWindowRecord(const std::uint8_t* data, std::size_t size)
{
    if (!data || size != kHiddenWindowRecordSize || Get(data, 0, 4) != kFormat)
        return std::nullopt;
    HiddenWindowRecord record;
    record.window = static_cast<std::uint32_t>(Get(data, 4, 4));
    record.process.id = static_cast<std::uint32_t>(Get(data, 8, 4));
    record.owner.id = static_cast<std::uint32_t>(Get(data, 12, 4));
    record.process.started = Get(data, 16, 8);
    record.owner.started = Get(data, 24, 8);
    if (record.window == 0 || record.process.id == 0)
        return std::nullopt;
    return record;
}

void HiddenWindowValueName(std::uint32_t window, char (&name)[9])
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int i = 7; i >= 0; --i) {
        name[i] = kDigits[window & 0xF];
        window >>= 4;
    }
    name[8] = '\0';
}

RecordVerdict JudgeHiddenWindowRecord(const HiddenWindowRecord& record, const FoundWindow& found, bool ownerRuns)
{
    // A window handle and a process id are both handed out again: only the same window of the
    // same process run is the one that was hidden.
    if (!found.exists || found.process != record.process || found.visible)
        return RecordVerdict::Drop;
    return ownerRuns ? RecordVerdict::Keep : RecordVerdict::ShowWindow;
}

} // namespace menuvane
