// The crash marker's rules.
#include "wallpaper/picture/CrashMarkerRules.h"

namespace picture {

uint32_t FileFingerprint(uint64_t size, uint64_t lastWriteTime)
{
    // FNV-1a over the 16 bytes, little-endian.
    uint32_t hash = 2166136261u;
    // The order is part of the stored value: swapping the two would make existing marks and
    // listings look like changed files.
    for (uint64_t part : {size, lastWriteTime}) {
        for (int i = 0; i < 8; ++i) {
            hash ^= static_cast<uint8_t>(part >> (8 * i));
            hash *= 16777619u;
        }
    }
    // Moves the two reserved values out of the way: 0 becomes 2 and 1 becomes 3.
    return hash <= kListedByOlderBuild ? hash + 2 : hash;
}

std::u16string RunName(const RunId& run)
{
    std::u16string name;
    uint32_t id = run.processId;
    // The body runs at least once, so that id 0 gives "0" and not an empty part, which
    // ParseRunName refuses.
    do {
        name.insert(name.begin(), static_cast<char16_t>(u'0' + id % 10));
        id /= 10;
    } while (id);
    name += u'.';
    // From the top four bits down, leading zeros kept, since ParseRunName insists on exactly 16
    // digits.
    for (int shift = 60; shift >= 0; shift -= 4)
        name += u"0123456789abcdef"[(run.startTime >> shift) & 0xF];
    return name;
}

std::optional<RunId> ParseRunName(const std::u16string& name)
{
    const size_t dot = name.find(u'.');
    // Ten digits are enough for 4294967295, the largest id, and keep the 64-bit sum below from
    // overflowing.
    if (dot == std::u16string::npos || dot == 0 || dot > 10 || name.size() != dot + 1 + 16)
        return std::nullopt;
    uint64_t id = 0;
    for (size_t i = 0; i < dot; ++i) {
        if (name[i] < u'0' || name[i] > u'9')
            return std::nullopt;
        id = id * 10 + static_cast<uint64_t>(name[i] - u'0');
    }
    // Ten digits can still say up to 9999999999, which the cast would cut short.
    if (id > UINT32_MAX)
        return std::nullopt;
    RunId run;
    run.processId = static_cast<uint32_t>(id);
    for (size_t i = dot + 1; i < name.size(); ++i) {
        const char16_t c = name[i];
        uint64_t digit = 0;
        // Lower case only, as RunName writes it.
        if (c >= u'0' && c <= u'9')
            digit = static_cast<uint64_t>(c - u'0');
        else if (c >= u'a' && c <= u'f')
            digit = static_cast<uint64_t>(c - u'a' + 10);
        else
            return std::nullopt;
        // Sixteen digits of four bits fill the 64 bits exactly, so no digit is shifted out.
        run.startTime = (run.startTime << 4) | digit;
    }
    return run;
}

RunEnding EndingOf(bool faultSeen, bool faultWhileDecoding, bool sessionEnded)
{
    // faultWhileDecoding counts only together with faultSeen.
    if (faultSeen)
        return faultWhileDecoding ? RunEnding::kFaultWhileDecoding : RunEnding::kFaultElsewhere;
    return sessionEnded ? RunEnding::kSessionEnded : RunEnding::kUnexplained;
}

MarkVerdict JudgeMark(RunEnding ending, bool isTheFaultingMark, uint32_t fingerprint)
{
    // A file that could not be asked cannot be recognised again: nothing to hold against it.
    if (fingerprint == kNoFile)
        return MarkVerdict::kNothing;
    switch (ending) {
    case RunEnding::kUnexplained:
        return MarkVerdict::kStrike;
    case RunEnding::kFaultWhileDecoding:
        // The handler names the one picture; the others decoding beside it were innocent.
        return isTheFaultingMark ? MarkVerdict::kListed : MarkVerdict::kNothing;
    case RunEnding::kSessionEnded:
    case RunEnding::kFaultElsewhere:
        return MarkVerdict::kNothing;
    }
    return MarkVerdict::kNothing;
}

StrikeOutcome AddStrike(std::optional<uint32_t> earlier, uint32_t fingerprint)
{
    // No earlier strike, or one with another fingerprint, makes this a first strike.
    return earlier && *earlier == fingerprint ? StrikeOutcome::kListed : StrikeOutcome::kFirstStrike;
}

ListingVerdict JudgeListing(uint32_t stored, uint32_t now)
{
    // A file that is not there now shows nothing anyway: the listing waits for it.
    if (now == kNoFile || stored == now)
        return ListingVerdict::kStillListed;
    // Has to come before the last return: 1 never equals a real fingerprint, so an older listing
    // would otherwise pass for a changed file and be dropped.
    if (stored == kListedByOlderBuild)
        return ListingVerdict::kStampNow;
    return ListingVerdict::kFileChanged;
}

} // namespace picture
