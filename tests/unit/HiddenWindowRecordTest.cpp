// The record of a hidden window that the next start of Quillon reads: its bytes, and what that
// start does with it.
#include <gtest/gtest.h>

#include <vector>

#include "menuvane/HiddenWindowRecord.h"

namespace {

using menuvane::HiddenWindowRecord;
using menuvane::RecordVerdict;

// A record whose two processes differ in both id and start, so a mix-up of the fields in encoding
// or judging shows in the tests.
HiddenWindowRecord Sample()
{
    HiddenWindowRecord record;
    record.window = 0x0001023Au;
    record.process = {4242, 0x01DB5C1234567890ull};
    record.owner = {77, 0x01DB5C0000000001ull};
    return record;
}

TEST(HiddenWindowRecord, BytesRoundTripInTheirLittleEndianLayout)
{
    const HiddenWindowRecord record = Sample();
    const menuvane::HiddenWindowBytes bytes = menuvane::EncodeHiddenWindowRecord(record);
    // The format number, then the window, the two ids and the two starts.
    EXPECT_EQ(bytes[0], 1);
    // The window 0x0001023A is stored from its lowest byte up: 3A 02 01 00 in bytes 4 to 7.
    EXPECT_EQ(bytes[4], 0x3A);
    EXPECT_EQ(bytes[5], 0x02);
    // 4242 is 0x1092, so the first byte of the process id is 0x92.
    EXPECT_EQ(bytes[8], 4242 & 0xFF);
    EXPECT_EQ(bytes[12], 77);
    // The process start 0x01DB5C1234567890 fills bytes 16 to 23, from its lowest byte 0x90 to its
    // highest 0x01.
    EXPECT_EQ(bytes[16], 0x90);
    EXPECT_EQ(bytes[23], 0x01);
    const auto decoded = menuvane::DecodeHiddenWindowRecord(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->window, record.window);
    EXPECT_EQ(decoded->process, record.process);
    EXPECT_EQ(decoded->owner, record.owner);
}

TEST(HiddenWindowRecord, DataThatIsNoRecordIsRefused)
{
    // Each bad input is a copy of a good record with one thing changed, so a refusal can only come
    // from that change.
    const menuvane::HiddenWindowBytes good = menuvane::EncodeHiddenWindowRecord(Sample());
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
    };
    std::vector<std::uint8_t> otherFormat(good.begin(), good.end());
    otherFormat[0] = 2;
    std::vector<std::uint8_t> noWindow(good.begin(), good.end());
    // Bytes 4 to 7 hold the window; zero there means no window, and the record is refused although
    // its length and format are right.
    for (int i = 4; i < 8; ++i)
        noWindow[i] = 0;
    std::vector<std::uint8_t> noProcess(good.begin(), good.end());
    // Bytes 8 to 11 hold the process id, and zero is refused likewise.
    for (int i = 8; i < 12; ++i)
        noProcess[i] = 0;
    std::vector<std::uint8_t> longer(good.begin(), good.end());
    longer.push_back(0);
    const Case cases[] = {
        {"empty", {}},
        {"one byte short", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"one byte more", longer},
        {"another format", otherFormat},
        {"no window", noWindow},
        {"no process", noProcess},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(menuvane::DecodeHiddenWindowRecord(c.data.data(), c.data.size()));
    }
    // The length is that of a good record, so it is the null pointer that must be refused.
    EXPECT_FALSE(menuvane::DecodeHiddenWindowRecord(nullptr, good.size()));
}

TEST(HiddenWindowRecord, TheValueIsNamedAfterTheWindowInEightHexDigits)
{
    // Eight digits and the terminating zero.
    char name[9];
    // Leading zeros are kept, so each handle gives a name of the same length.
    menuvane::HiddenWindowValueName(0x0001023Au, name);
    EXPECT_STREQ(name, "0001023A");
    menuvane::HiddenWindowValueName(0xFFFFFFFFu, name);
    EXPECT_STREQ(name, "FFFFFFFF");
}

TEST(HiddenWindowRecord, AStartShowsOnlyTheSameWindowOfTheSameProcessRunStillHiddenWithItsOwnerGone)
{
    const HiddenWindowRecord record = Sample();
    // The one state that lets the window be shown; the other finds are copies with a single
    // difference, except the one for a window that is gone.
    menuvane::FoundWindow same;
    same.exists = true;
    same.visible = false;
    same.process = record.process;
    menuvane::FoundWindow shown = same;
    shown.visible = true;
    menuvane::FoundWindow gone;
    menuvane::FoundWindow reusedId = same;
    // One unit of start time is enough to make it another run, so the times must match exactly.
    reusedId.process.started += 1;  // the same id, given to a later process
    menuvane::FoundWindow otherProcess = same;
    otherProcess.process.id = 4243;  // the handle given to another program's window
    struct Case {
        const char* name;
        menuvane::FoundWindow found;
        bool ownerRuns;
        RecordVerdict verdict;
    };
    // The window is judged before the owner: a handle that now belongs to another process gives
    // Drop even while the owner runs. Keep is for a window that still matches and is hidden but
    // whose owner is running, and only the same window without its owner gives ShowWindow.
    const Case cases[] = {
        {"left hidden, owner gone", same, false, RecordVerdict::ShowWindow},
        {"owner still runs", same, true, RecordVerdict::Keep},
        {"shown meanwhile", shown, false, RecordVerdict::Drop},
        {"window gone", gone, false, RecordVerdict::Drop},
        {"process id reused", reusedId, false, RecordVerdict::Drop},
        {"handle reused by another process", otherProcess, true, RecordVerdict::Drop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(menuvane::JudgeHiddenWindowRecord(record, c.found, c.ownerRuns), c.verdict);
    }
}

} // namespace
