// The crash marker's rules, apart from the registry that holds its marks: which marks of an ended
// run count against their pictures, when two strikes list a picture, when a listed picture's file
// is another file, and how a run is named.
//
// A mark says that a picture was being decoded by one run (a process, known by its id and start
// time). When a run ends without reaching its normal end, the next start reads its marks: a fault
// that the run's own fault handler saw on a thread decoding a picture lists that picture at once,
// and no other mark of that run counts; an end that the handler did not see (an outside kill, and
// also a fail-fast end of the heap, which no handler sees) is one strike against each picture
// being decoded, and a second strike on the same unchanged file lists it. An end of the session
// counts against nothing, and neither does the mark of a run still running.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace picture {

// A file as marks and listings remember it: its size and last write time folded into 32 bits, so
// that the stored value stays a DWORD, which older builds read as "listed".
inline constexpr uint32_t kNoFile = 0;             // the file could not be asked
inline constexpr uint32_t kListedByOlderBuild = 1; // older builds stored every listing as 1
// Never kNoFile nor kListedByOlderBuild.
uint32_t FileFingerprint(uint64_t size, uint64_t lastWriteTime);

// A run of the program: a later process with the same id is another run.
struct RunId {
    uint32_t processId = 0;
    uint64_t startTime = 0; // FILETIME units
    bool operator==(const RunId& other) const
    {
        return processId == other.processId && startTime == other.startTime;
    }
};
// "<process id>.<start time in 16 hex digits>", a registry key name.
std::u16string RunName(const RunId& run);
// Nothing for a name RunName did not make.
std::optional<RunId> ParseRunName(const std::u16string& name);

// How a run that left its record ended, as far as the record tells.
enum class RunEnding {
    kUnexplained,        // killed from outside, or a fault no handler saw
    kSessionEnded,       // the session ended (WM_ENDSESSION), or the machine started since
    kFaultWhileDecoding, // the run's fault handler saw the fault on a thread decoding a picture
    kFaultElsewhere,     // it saw the fault on a thread that decoded nothing
};
// A fault seen outweighs the end of the session that may have come before it.
RunEnding EndingOf(bool faultSeen, bool faultWhileDecoding, bool sessionEnded);

// What one mark of an ended run does to its picture.
enum class MarkVerdict { kNothing, kStrike, kListed };
MarkVerdict JudgeMark(RunEnding ending, bool isTheFaultingMark, uint32_t fingerprint);

// A strike on a picture whose earlier strike was on the same file lists it; else the strike is
// the picture's first (a changed file starts again).
enum class StrikeOutcome { kFirstStrike, kListed };
StrikeOutcome AddStrike(std::optional<uint32_t> earlier, uint32_t fingerprint);

// A listed picture against its file as it is now.
enum class ListingVerdict {
    kStillListed,
    kFileChanged, // tried again
    kStampNow,    // an older build's listing: still listed, and the file as it is now noted
};
ListingVerdict JudgeListing(uint32_t stored, uint32_t now);

} // namespace picture
