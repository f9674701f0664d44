// The crash marker's rules: which marks of an ended run count, strikes, listings, run names.
#include <gtest/gtest.h>

#include <set>

#include "wallpaper/picture/CrashMarkerRules.h"

namespace {

using picture::ListingVerdict;
using picture::MarkVerdict;
using picture::RunEnding;
using picture::StrikeOutcome;

constexpr uint32_t kSomeFile = 0x5EED1234;

TEST(CrashMarkerRules, HowARunEnded)
{
    struct Case {
        const char* name;
        bool faultSeen, faultWhileDecoding, sessionEnded;
        RunEnding expected;
    };
    const Case cases[] = {
        {"nothing seen: killed, or a fault no handler saw", false, false, false, RunEnding::kUnexplained},
        {"the session ended", false, false, true, RunEnding::kSessionEnded},
        {"a fault while decoding", true, true, false, RunEnding::kFaultWhileDecoding},
        {"a fault decoding nothing", true, false, false, RunEnding::kFaultElsewhere},
        {"a fault after the session's end still counts", true, true, true, RunEnding::kFaultWhileDecoding},
        {"a fault elsewhere after the session's end", true, false, true, RunEnding::kFaultElsewhere},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picture::EndingOf(c.faultSeen, c.faultWhileDecoding, c.sessionEnded), c.expected) << c.name;
}

TEST(CrashMarkerRules, WhatAMarkOfAnEndedRunDoes)
{
    struct Case {
        const char* name;
        RunEnding ending;
        bool faulting;
        uint32_t fingerprint;
        MarkVerdict expected;
    };
    const Case cases[] = {
        {"an unexplained end strikes", RunEnding::kUnexplained, false, kSomeFile, MarkVerdict::kStrike},
        {"the faulting mark is listed at once", RunEnding::kFaultWhileDecoding, true, kSomeFile, MarkVerdict::kListed},
        {"a mark beside the faulting one is innocent", RunEnding::kFaultWhileDecoding, false, kSomeFile,
         MarkVerdict::kNothing},
        {"a fault elsewhere clears every mark", RunEnding::kFaultElsewhere, false, kSomeFile, MarkVerdict::kNothing},
        {"the end of the session never counts", RunEnding::kSessionEnded, false, kSomeFile, MarkVerdict::kNothing},
        {"an unknown file is never held against", RunEnding::kUnexplained, false, picture::kNoFile,
         MarkVerdict::kNothing},
        {"not even when it faulted", RunEnding::kFaultWhileDecoding, true, picture::kNoFile, MarkVerdict::kNothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picture::JudgeMark(c.ending, c.faulting, c.fingerprint), c.expected) << c.name;
}

TEST(CrashMarkerRules, TheSecondStrikeOnTheSameFileLists)
{
    struct Case {
        const char* name;
        std::optional<uint32_t> earlier;
        uint32_t now;
        StrikeOutcome expected;
    };
    const Case cases[] = {
        {"no strike before", std::nullopt, kSomeFile, StrikeOutcome::kFirstStrike},
        {"one before on the same file", kSomeFile, kSomeFile, StrikeOutcome::kListed},
        {"one before on another file", kSomeFile + 1, kSomeFile, StrikeOutcome::kFirstStrike},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picture::AddStrike(c.earlier, c.now), c.expected) << c.name;
}

TEST(CrashMarkerRules, AListingHoldsForItsFileOnly)
{
    struct Case {
        const char* name;
        uint32_t stored, now;
        ListingVerdict expected;
    };
    const Case cases[] = {
        {"the same file", kSomeFile, kSomeFile, ListingVerdict::kStillListed},
        {"the file changed", kSomeFile, kSomeFile + 1, ListingVerdict::kFileChanged},
        {"the file is gone", kSomeFile, picture::kNoFile, ListingVerdict::kStillListed},
        {"an older build's listing", picture::kListedByOlderBuild, kSomeFile, ListingVerdict::kStampNow},
        {"an older build's listing, the file gone", picture::kListedByOlderBuild, picture::kNoFile,
         ListingVerdict::kStillListed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picture::JudgeListing(c.stored, c.now), c.expected) << c.name;
}

// A change of the size or of the write time by any one bit gives another fingerprint, and none is
// one of the two reserved values.
TEST(CrashMarkerRules, FingerprintsTellFilesApart)
{
    const uint64_t size = 5'763'402;
    const uint64_t time = 133'456'789'012'345'678;
    std::set<uint32_t> seen{picture::FileFingerprint(size, time)};
    for (int bit = 0; bit < 64; ++bit) {
        seen.insert(picture::FileFingerprint(size ^ (uint64_t{1} << bit), time));
        seen.insert(picture::FileFingerprint(size, time ^ (uint64_t{1} << bit)));
    }
    EXPECT_EQ(seen.size(), 1u + 2 * 64);
    EXPECT_EQ(seen.count(picture::kNoFile), 0u);
    EXPECT_EQ(seen.count(picture::kListedByOlderBuild), 0u);
    EXPECT_EQ(picture::FileFingerprint(size, time), picture::FileFingerprint(size, time)) << "not stable";
}

TEST(CrashMarkerRules, RunNamesReadBack)
{
    const picture::RunId runs[] = {{0, 0}, {4242, 0x01D9A0B0C0D0E0F0ull}, {UINT32_MAX, UINT64_MAX}};
    for (const picture::RunId& run : runs) {
        const std::u16string name = picture::RunName(run);
        const std::optional<picture::RunId> back = picture::ParseRunName(name);
        ASSERT_TRUE(back) << run.processId;
        EXPECT_EQ(*back, run) << run.processId;
    }
    EXPECT_EQ(picture::RunName({4242, 0x01D9A0B0C0D0E0F0ull}), u"4242.01d9a0b0c0d0e0f0");
    const char16_t* refused[] = {u"", u"4242", u"4242.", u".01d9a0b0c0d0e0f0", u"4242.01d9a0b0c0d0e0f",
                                 u"4242.01d9a0b0c0d0e0f00", u"42x2.01d9a0b0c0d0e0f0", u"4242.01D9A0B0C0D0E0F0",
                                 u"4294967296.0000000000000000", u"4242-01d9a0b0c0d0e0f0"};
    for (const char16_t* name : refused)
        EXPECT_FALSE(picture::ParseRunName(name)) << std::u16string(name).size() << " characters";
}

} // namespace
