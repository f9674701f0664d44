// The history behind "Previous": going back and forward, what a new application drops, the
// capacity, records that can no longer be shown, and the stored text read back after a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wallpaper/WallpaperHistory.h"

using namespace wallpaper;

namespace {

// Replays applications and steps through a wallpaper history and checks which record ends up
// shown. Record adds a new one after the shown one; Before and After look for the nearest usable
// record and give an index, and MoveTo then makes that record the shown one. After each step of a
// walk the history is also written as text and parsed again, which must give the same records and
// position. The remaining tests cover the capacity, the bound on the stored text and text that is
// damaged. The tests tell records apart by `current`.
HistoryRecord RecordOf(int n, int cells = 1)
{
    HistoryRecord record;
    record.current = n;
    record.across = cells;
    // Each path contains a comma, the same character that stands between path and style in the
    // stored text, so reading back works only if the last comma is taken as the separator. For n =
    // 1 and c = 0 the path ends in pb0,x.bmp and the style is 0.
    for (int c = 0; c < cells; ++c)
        record.cells.push_back({u"C:\\pictures\\p" + std::u16string(1, static_cast<char16_t>(u'a' + n % 26)) +
                                    std::u16string(1, static_cast<char16_t>(u'0' + c % 10)) + u",x.bmp",
                                c % 4});
    return record;
}

const RecordUsable kAll = [](const HistoryRecord&) { return true; };

// Which record each step leaves shown (its `current`), or -1 for a step that finds nothing.
struct Step {
    enum Kind { Apply, Back, Forward } kind;
    int expectShown;
};

struct Walk {
    const char* name;
    std::vector<Step> steps;
    std::vector<int> unusable; // records (by `current`) that can no longer be shown
};

// Applications are numbered 1, 2, 3 in the order they occur, so the n-th Apply of a row must
// expect n. In NewApplicationDropsWhatFollowed, 2 is shown out of 1, 2, 3 when 4 is applied: 3 is
// dropped and 1, 2, 4 remain. In UnusableRecordsAreSkipped, going back from 3 passes over 2 to
// reach 1, and going forward passes over it again.
const Walk kWalks[] = {
    {"ThreeNextTwoPrevious",
     {{Step::Apply, 1}, {Step::Apply, 2}, {Step::Apply, 3}, {Step::Back, 2}, {Step::Back, 1}, {Step::Back, -1}}, {}},
    {"ForwardBeforeAnew",
     {{Step::Apply, 1}, {Step::Apply, 2}, {Step::Apply, 3}, {Step::Back, 2}, {Step::Back, 1}, {Step::Forward, 2},
      {Step::Forward, 3}, {Step::Forward, -1}}, {}},
    {"NewApplicationDropsWhatFollowed",
     {{Step::Apply, 1}, {Step::Apply, 2}, {Step::Apply, 3}, {Step::Back, 2}, {Step::Apply, 4}, {Step::Forward, -1},
      {Step::Back, 2}, {Step::Back, 1}}, {}},
    {"UnusableRecordsAreSkipped",
     {{Step::Apply, 1}, {Step::Apply, 2}, {Step::Apply, 3}, {Step::Apply, 4}, {Step::Back, 3}, {Step::Back, 1},
      {Step::Forward, 3}, {Step::Forward, 4}}, {2}},
    {"NothingBeforeWhenAllBeforeAreUnusable", {{Step::Apply, 1}, {Step::Apply, 2}, {Step::Back, -1}}, {1}},
    {"EmptyHistory", {{Step::Back, -1}, {Step::Forward, -1}}, {}},
};

class HistoryWalks : public testing::TestWithParam<Walk> {};

TEST_P(HistoryWalks, EachStepShows)
{
    const Walk& walk = GetParam();
    const RecordUsable usable = [&](const HistoryRecord& r) {
        return std::find(walk.unusable.begin(), walk.unusable.end(), r.current) == walk.unusable.end();
    };
    WallpaperHistory history;
    int next = 1;
    for (size_t i = 0; i < walk.steps.size(); ++i) {
        const Step& step = walk.steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i);
        // Stays -1 when the lookup finds nothing. No move is made then, so the next step starts
        // from the same record.
        int shown = -1;
        if (step.kind == Step::Apply) {
            history.Record(RecordOf(next));
            shown = next++;
        } else {
            const auto index = step.kind == Step::Back ? history.Before(usable) : history.After(usable);
            if (index)
                shown = history.MoveTo(*index).current;
        }
        EXPECT_EQ(shown, step.expectShown);
        // What a restart reads back is the same history, at the same place.
        const WallpaperHistory read = WallpaperHistory::Parse(history.Format());
        EXPECT_EQ(read.Records(), history.Records());
        EXPECT_EQ(read.Shown(), history.Shown());
    }
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, HistoryWalks, testing::ValuesIn(kWalks),
                         [](const testing::TestParamInfo<Walk>& info) { return std::string(info.param.name); });

TEST(WallpaperHistory, KeepsTheLastTwentyApplications)
{
    WallpaperHistory history;
    // Of 25 applications the oldest five are dropped, leaving 6 to 25. The newest is shown, so
    // reaching 6 takes 19 steps back.
    for (int n = 1; n <= 25; ++n)
        history.Record(RecordOf(n, 3));
    ASSERT_EQ(history.Records().size(), WallpaperHistory::kCapacity);
    EXPECT_EQ(history.Records().front().current, 6);
    EXPECT_EQ(history.Records().back().current, 25);
    int backs = 0;
    // Ends because each move brings the shown record nearer the front, where Before finds nothing.
    while (auto index = history.Before(kAll)) {
        history.MoveTo(*index);
        ++backs;
    }
    EXPECT_EQ(backs, 19);
}

TEST(WallpaperHistory, AnApplicationWithoutCellsIsNotKept)
{
    WallpaperHistory history;
    history.Record(RecordOf(1));
    history.Record(HistoryRecord{});
    EXPECT_EQ(history.Records().size(), 1u);
}

TEST(WallpaperHistory, RecordsKeepEveryCellAsComposed)
{
    WallpaperHistory history;
    HistoryRecord record = RecordOf(4, 6);
    // RecordOf puts all six cells in one row; 3 across and 2 down hold the same six as a real
    // grid.
    record.across = 3;
    record.down = 2;
    record.cells[2].style = 7; // a code that places nothing is kept as it was
    history.Record(record);
    history.Record(RecordOf(5));
    const WallpaperHistory read = WallpaperHistory::Parse(history.Format());
    ASSERT_EQ(read.Records().size(), 2u);
    EXPECT_EQ(read.Records()[0], record);
}

TEST(WallpaperHistory, TheStoredTextStaysBounded)
{
    WallpaperHistory history;
    for (int n = 0; n < 20; ++n)
        history.Record(RecordOf(n, 2000)); // some 60,000 characters each
    const std::u16string text = history.Format();
    EXPECT_LE(text.size(), WallpaperHistory::kMaxStoredChars + 64);
    const WallpaperHistory read = WallpaperHistory::Parse(text);
    // Must hold before the lines below: back() on an empty list is undefined, and size() - 1 would
    // wrap round.
    ASSERT_FALSE(read.Records().empty());
    EXPECT_LT(read.Records().size(), 20u);
    EXPECT_EQ(read.Records().back(), history.Records().back()) << "the newest are the ones kept";
    // The position counts within the records that were read, so with the oldest left out it is no
    // longer 19.
    EXPECT_EQ(read.Shown(), read.Records().size() - 1);
}

TEST(WallpaperHistory, DamagedTextGivesWhatCanBeRead)
{
    struct Case {
        const char* name;
        std::u16string text;
        size_t records;
        size_t shown;
    };
    // The first line holds the format version and the shown index; each further line is a record
    // of three numbers, the last two its grid, then a bar with path and style for each cell. A bad
    // record is left out by itself and the others stay. A shown index of 9 with two records
    // becomes 1, the last. Without records it is 0, the same as for a first record, so a caller
    // has to look at the list as well.
    const Case cases[] = {
        {"Empty", u"", 0, 0},
        {"UnknownVersion", u"2 0\n0 1 1|C:\\a.bmp,2", 0, 0},
        {"OneRecord", u"1 0\n0 1 1|C:\\a.bmp,2", 1, 0},
        {"ShownOutsideIsTheLast", u"1 9\n0 1 1|C:\\a.bmp,2\n1 1 1|C:\\b.bmp,1", 2, 1},
        {"ShownNotANumber", u"1 x\n0 1 1|C:\\a.bmp,2\n1 1 1|C:\\b.bmp,1", 2, 1},
        {"RecordWithoutCellsLeftOut", u"1 0\n0 1 1\n1 1 1|C:\\b.bmp,1", 1, 0},
        {"BadGridLeftOut", u"1 0\n0 0 1|C:\\a.bmp,2\n1 1 1|C:\\b.bmp,1", 1, 0},
        {"CellWithoutPathLeftOut", u"1 0\n0 1 1|,2\n1 1 1|C:\\b.bmp,1", 1, 0},
        {"ShortHeadLeftOut", u"1 0\n0 1|C:\\a.bmp,2", 0, 0},
        {"CarriageReturnsAreNoRecords", u"1 0\r\n\r\n", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WallpaperHistory read = WallpaperHistory::Parse(c.text);
        EXPECT_EQ(read.Records().size(), c.records);
        EXPECT_EQ(read.Shown(), c.shown);
    }
}

} // namespace
