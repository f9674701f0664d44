// The deck of random picks without repeats: every picture once per deck, none twice in one
// wallpaper, queue edits during a deck, and the deck carried over a restart by its stored text.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "wallpaper/ShuffleDeck.h"

using namespace wallpaper;

namespace {

std::vector<settings::QueueEntry> QueueOf(int count, const std::u16string& prefix = u"C:\\p")
{
    std::vector<settings::QueueEntry> queue;
    for (int i = 0; i < count; ++i)
        queue.push_back({prefix + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                             std::u16string(static_cast<size_t>(i / 26), u'x') + u".bmp",
                         2});
    return queue;
}

std::string Describe(const std::vector<int>& picks)
{
    std::string text;
    for (int p : picks)
        text += std::to_string(p) + " ";
    return text;
}

bool Distinct(const std::vector<int>& picks)
{
    return std::set<int>(picks.begin(), picks.end()).size() == picks.size();
}

// A run of wallpapers on one queue and grid, one step of the table each: how many wallpapers,
// and whether the deck is stored and read back before each (a restart of the program).
struct DeckRun {
    const char* name;
    int queueLength;
    int cells;
    int wallpapers;
    bool restartEachTime;
};

const DeckRun kRuns[] = {
    {"OneCellTenPictures", 10, 1, 30, false},
    {"FourCellsTwelvePictures", 12, 4, 9, false},
    {"FourCellsTenPicturesCrossDecks", 10, 4, 10, false},
    {"SevenCellsSevenPictures", 7, 7, 5, false},
    {"ThreeCellsTenPicturesAcrossRestarts", 10, 3, 20, true},
    {"OneCellAcrossRestarts", 5, 1, 15, true},
};

class DeckRuns : public testing::TestWithParam<DeckRun> {};

// Every picture once per deck: counting the pictures shown from the start, after n full decks
// every picture has been shown n times, never n + 1 while another still waits at n - 1.
TEST_P(DeckRuns, EveryPictureOncePerDeckAndNoneTwiceInOneWallpaper)
{
    const DeckRun& run = GetParam();
    const std::vector<settings::QueueEntry> queue = QueueOf(run.queueLength);
    MsvcrtRandom random;
    random.Seed(7);
    ShuffleDeck deck;
    std::map<int, int> timesShown;
    for (int w = 0; w < run.wallpapers; ++w) {
        if (run.restartEachTime)
            deck = ShuffleDeck::Parse(deck.Format());
        const std::vector<int> picks = deck.Draw(queue, run.cells, random);
        SCOPED_TRACE(testing::Message() << "wallpaper " << w << ": " << Describe(picks));
        ASSERT_EQ(picks.size(), static_cast<size_t>(run.cells));
        EXPECT_TRUE(Distinct(picks)) << "a picture twice in one wallpaper";
        for (int p : picks) {
            ASSERT_GE(p, 0);
            ASSERT_LT(p, run.queueLength);
            ++timesShown[p];
        }
        int least = INT32_MAX;
        int most = 0;
        for (int i = 0; i < run.queueLength; ++i) {
            least = std::min(least, timesShown[i]);
            most = std::max(most, timesShown[i]);
        }
        EXPECT_LE(most - least, 1) << "a picture came again before every other one was shown";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DeckRuns, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<DeckRun>& info) { return std::string(info.param.name); });

TEST(ShuffleDeck, FewerPicturesThanCellsRepeatOnlyThen)
{
    MsvcrtRandom random;
    ShuffleDeck deck;
    const std::vector<int> picks = deck.Draw(QueueOf(3), 5, random);
    SCOPED_TRACE(Describe(picks));
    ASSERT_EQ(picks.size(), 5u);
    std::set<int> seen(picks.begin(), picks.end());
    EXPECT_EQ(seen.size(), 3u) << "every picture shown before any comes twice";
    EXPECT_TRUE(Distinct(std::vector<int>(picks.begin(), picks.begin() + 3)));
}

TEST(ShuffleDeck, AnEmptyQueueOrOneOfUnreadablePicturesGivesNothing)
{
    MsvcrtRandom random;
    ShuffleDeck deck;
    EXPECT_TRUE(deck.Draw({}, 4, random).empty());
    EXPECT_TRUE(deck.Draw(QueueOf(3), 2, random, [](int) { return false; }).empty());
}

TEST(ShuffleDeck, UnreadableEntriesArePassedOver)
{
    MsvcrtRandom random;
    ShuffleDeck deck;
    const auto readable = [](int index) { return index != 1; };
    for (int w = 0; w < 6; ++w) {
        const std::vector<int> picks = deck.Draw(QueueOf(3), 2, random, readable);
        SCOPED_TRACE(testing::Message() << "wallpaper " << w << ": " << Describe(picks));
        ASSERT_EQ(picks.size(), 2u);
        EXPECT_EQ(std::count(picks.begin(), picks.end(), 1), 0);
        EXPECT_TRUE(Distinct(picks));
    }
}

// Edits between two draws of one deck: what each does to the pictures still to come.
struct DeckEdit {
    const char* name;
    // The queue after the edit, as indexes of the first queue (-1 a new picture "N").
    std::vector<int> after;
};

const DeckEdit kEdits[] = {
    {"AddedPictureJoinsThisDeck", {0, 1, 2, 3, 4, 5, -1}},
    {"RemovedPictureLeavesIt", {0, 1, 2, 4, 5}},
    {"MovedPicturesKeepTheirPlaces", {5, 4, 3, 2, 1, 0}},
    {"AllRemovedButOne", {3}},
};

class DeckEdits : public testing::TestWithParam<DeckEdit> {};

TEST_P(DeckEdits, TheRestOfTheDeckFollowsTheQueue)
{
    const DeckEdit& edit = GetParam();
    const std::vector<settings::QueueEntry> before = QueueOf(6);
    std::vector<settings::QueueEntry> after;
    for (int i : edit.after)
        after.push_back(i < 0 ? settings::QueueEntry{u"C:\\new\\N.bmp", 1} : before[static_cast<size_t>(i)]);

    MsvcrtRandom random;
    random.Seed(3);
    ShuffleDeck deck;
    std::set<std::u16string> shownInDeck;
    for (int p : deck.Draw(before, 2, random))
        shownInDeck.insert(before[static_cast<size_t>(p)].path);
    // The rest of this deck, one picture a wallpaper, on the edited queue.
    std::set<std::u16string> stillInQueue;
    for (const auto& entry : after)
        stillInQueue.insert(entry.path);
    std::set<std::u16string> expectedRest;
    for (const auto& path : stillInQueue) {
        if (!shownInDeck.count(path))
            expectedRest.insert(path);
    }
    std::set<std::u16string> rest;
    for (size_t w = 0; w < expectedRest.size(); ++w) {
        const std::vector<int> picks = deck.Draw(after, 1, random);
        ASSERT_EQ(picks.size(), 1u);
        const std::u16string& path = after[static_cast<size_t>(picks[0])].path;
        EXPECT_TRUE(rest.insert(path).second) << "shown twice in one deck, at wallpaper " << w;
    }
    EXPECT_EQ(rest, expectedRest) << "the deck after the edit";
}

INSTANTIATE_TEST_SUITE_P(Table, DeckEdits, testing::ValuesIn(kEdits),
                         [](const testing::TestParamInfo<DeckEdit>& info) { return std::string(info.param.name); });

TEST(ShuffleDeck, StoredTextRoundTripsAndDamagedTextIsAnEmptyDeck)
{
    MsvcrtRandom random;
    ShuffleDeck deck;
    deck.Draw(QueueOf(8), 3, random);
    const ShuffleDeck read = ShuffleDeck::Parse(deck.Format());
    EXPECT_EQ(read.Left(), deck.Left());
    EXPECT_EQ(read.Shown(), deck.Shown());
    EXPECT_EQ(deck.Left().size(), 5u);
    EXPECT_EQ(deck.Shown().size(), 3u);

    const std::u16string damaged[] = {
        u"", u"2\n\n", u"1", u"1\n0123", u"1\n0123456789abcdeg\n", u"1\n0123456789abcdef0\n",
        u"1\n0123456789ABCDEF\n",
    };
    for (const auto& text : damaged) {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        const ShuffleDeck parsed = ShuffleDeck::Parse(text);
        EXPECT_TRUE(parsed.Left().empty());
        EXPECT_TRUE(parsed.Shown().empty());
    }
    EXPECT_EQ(ShuffleDeck::Parse(u"1\n\n").Left().size(), 0u);
    EXPECT_EQ(ShuffleDeck::Parse(u"1\n0000000000000001 00000000000000ff\n0000000000000002").Left(),
              (std::vector<uint64_t>{1, 255}));
}

} // namespace
