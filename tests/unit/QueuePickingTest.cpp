// Picking the entries of one wallpaper, and the placement of newly queued pictures.
#include <gtest/gtest.h>

#include <vector>

#include "wallpaper/CellGeometry.h"
#include "wallpaper/QueuePicking.h"

using namespace wallpaper;

namespace {

// The indexes one application shows for `cells` cells.
std::vector<int> Pick(ApplicationMode mode, PickContext context, int cells, RandomSource& random, const Readable& readable = {})
{
    std::vector<int> shown;
    // PickFirstIndex alone decides whether anything shows. Without a value the result stays empty,
    // so PickNextIndex is called only once some entry was found.
    const auto first = PickFirstIndex(mode, context, random, readable);
    if (!first)
        return shown;
    // Each pick is the starting point of the next, and `random` carries its state from cell to
    // cell, so the cells must be filled in order.
    int running = *first;
    shown.push_back(running);
    for (int cell = 1; cell < cells; ++cell) {
        running = PickNextIndex(mode, running, context.count, random, readable);
        shown.push_back(running);
    }
    return shown;
}

TEST(QueuePicking, SequentialWrapsAndMovesOneEntryPerApplication)
{
    MsvcrtRandom random;
    using V = std::vector<int>;
    // The context holds, in order, the entry count, the position to go on from, the selected entry
    // and the seed time. {3, 0, 0, 0} therefore starts behind entry 0 and shows 1, then 2.
    EXPECT_EQ(Pick(ApplicationMode::Sequential, {3, 0, 0, 0}, 2, random), (V{1, 2}));
    EXPECT_EQ(Pick(ApplicationMode::Sequential, {3, 1, 0, 0}, 2, random), (V{2, 0}));
    EXPECT_EQ(Pick(ApplicationMode::Sequential, {3, 2, 0, 0}, 1, random), (V{0})) << "the last entry is followed by the first";
    EXPECT_EQ(Pick(ApplicationMode::Sequential, {3, 57, 0, 0}, 1, random), (V{0})) << "a position past the end starts over";
    EXPECT_EQ(Pick(ApplicationMode::Sequential, {5, 3, 0, 0}, 4, random), (V{4, 0, 1, 2}));
    // Adding one to INT32_MAX would overflow a signed int, so the position has to be checked
    // against the count before it is advanced.
    EXPECT_EQ(Pick(ApplicationMode::Sequential, {3, INT32_MAX, 0, 0}, 1, random), (V{0}));
}

TEST(QueuePicking, SelectedEntryModeStartsThereAndGoesOnInOrder)
{
    MsvcrtRandom random;
    // The selected entry is shown itself, not the one behind it: 4, then 5, then the wrap to 0.
    // The position 0 in the context plays no part.
    EXPECT_EQ(Pick(ApplicationMode::SelectedEntry, {6, 0, 4, 0}, 3, random), (std::vector<int>{4, 5, 0}));
}

TEST(QueuePicking, RandomIsSeededWithTheTimeThenNotAgain)
{
    // A second generator with the same seed supplies the expected indexes, one draw modulo the
    // count of 10 for each cell. Seeding again for each cell would repeat `a` three times.
    MsvcrtRandom expected;
    expected.Seed(1234567);
    const int a = expected.Next() % 10;
    const int b = expected.Next() % 10;
    const int c = expected.Next() % 10;
    MsvcrtRandom random;
    random.Seed(99); // the application seeds it itself
    EXPECT_EQ(Pick(ApplicationMode::Random, {10, 0, 0, 1234567}, 3, random), (std::vector<int>{a, b, c}));

    MsvcrtRandom one;
    // Every draw modulo 1 is 0, so the seed doesn't matter here.
    EXPECT_EQ(Pick(ApplicationMode::Random, {1, 0, 0, 42}, 4, one), (std::vector<int>{0, 0, 0, 0})) << "one entry fills every cell";
}

TEST(QueuePicking, GeneratorIsTheRuntimes)
{
    // The Microsoft C runtime's first values after srand(1).
    MsvcrtRandom random;
    // The other random tests compare MsvcrtRandom with itself and would pass with any repeatable
    // sequence; these fixed values tie it to the runtime's.
    random.Seed(1);
    EXPECT_EQ(random.Next(), 41);
    EXPECT_EQ(random.Next(), 18467);
    EXPECT_EQ(random.Next(), 6334);
}

TEST(QueuePicking, EmptyQueuePicksNothing)
{
    MsvcrtRandom random;
    for (ApplicationMode mode : {ApplicationMode::Sequential, ApplicationMode::Random, ApplicationMode::SelectedEntry}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // The position 5 and time 100 are nonzero, so that only the count can cause the empty
        // result. In random mode, a draw modulo a count of 0 would be a division by zero, so the
        // count must be looked at first.
        EXPECT_FALSE(PickFirstIndex(mode, {0, 5, 0, 100}, random).has_value());
    }
}

// Entries that cannot be shown are passed over in queue order, in every mode, and a queue of
// only such entries shows nothing, as an empty one.
TEST(QueuePicking, UnreadableEntriesAreLeftOutOfTheRotation)
{
    struct Case {
        const char* name;
        ApplicationMode mode;
        PickContext context;
        std::vector<int> unreadable;
        int cells;
        std::vector<int> shown;
    };
    // In the second case the search starts behind 1, passes 2 and 3 and wraps to 0; then comes 1,
    // and the same two are passed again. With one readable entry the search must come full circle
    // to the entry it started from, and with none it must stop after one round instead of circling
    // on.
    const Case cases[] = {
        {"sequential skips the next entry", ApplicationMode::Sequential, {4, 0, 0, 0}, {1}, 3, {2, 3, 0}},
        {"sequential wraps past unreadable ends", ApplicationMode::Sequential, {4, 1, 0, 0}, {2, 3}, 3, {0, 1, 0}},
        {"selected unreadable starts at the next", ApplicationMode::SelectedEntry, {4, 0, 2, 0}, {2}, 2, {3, 0}},
        {"one readable entry fills every cell", ApplicationMode::Sequential, {3, 0, 0, 0}, {0, 2}, 3, {1, 1, 1}},
        {"all unreadable shows nothing", ApplicationMode::Sequential, {3, 0, 0, 0}, {0, 1, 2}, 2, {}},
        {"all unreadable, selected mode", ApplicationMode::SelectedEntry, {2, 0, 1, 0}, {0, 1}, 1, {}},
        {"all unreadable, random mode", ApplicationMode::Random, {2, 0, 0, 7}, {0, 1}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> unreadable = c.unreadable;
        // The lambda keeps its own copy of the list, and an index is readable unless it is listed.
        const Readable readable = [unreadable](int index) {
            for (int u : unreadable)
                if (u == index)
                    return false;
            return true;
        };
        MsvcrtRandom random;
        EXPECT_EQ(Pick(c.mode, c.context, c.cells, random, readable), c.shown);
    }
}

TEST(QueuePicking, RandomDrawOfAnUnreadableEntryTakesTheNextReadable)
{
    // Draw the same values as the rule does, then expect each unreadable draw moved on by one.
    MsvcrtRandom expected;
    expected.Seed(1234567);
    std::vector<int> shown;
    for (int i = 0; i < 8; ++i) {
        const int drawn = expected.Next() % 5;
        // Entry 4 is readable and the last of five, so a drawn 3 needs one step and no wrap. The
        // step costs no draw: drawing again instead would shift the values of all later cells.
        shown.push_back(drawn == 3 ? 4 : drawn);
    }
    MsvcrtRandom random;
    EXPECT_EQ(Pick(ApplicationMode::Random, {5, 0, 0, 1234567}, 8, random, [](int index) { return index != 3; }), shown);
}

TEST(QueuePicking, DefaultPlacement)
{
    struct Case {
        uint32_t w, h, sw, sh;
        int style;
    };
    // Ratios are width over height to two decimals, so 1280x1024 is 1.25. Equal ratios stretch
    // even at 1.00, which is why 1000x1000 is centred on the 1.25 screen but stretched on the
    // square one. A picture of 0x0 has no ratio and is expected to be centred.
    const Case cases[] = {
        {1600, 1200, 1280, 1024, kStretch}, // 1.33 against 1.25, above 1.00
        {800, 1200, 1280, 1024, kCenter},   // 0.67
        {1280, 1024, 1280, 1024, kStretch}, // equal ratios
        {1000, 1000, 1280, 1024, kCenter},  // 1.00 is not above 1.00
        {1000, 1000, 1000, 1000, kStretch}, // equal at 1.00
        {999, 1000, 1000, 1000, kStretch},  // 0.999 rounds to 1.00, the screen's ratio
        {994, 1000, 1000, 1000, kCenter},   // 0.994 rounds to 0.99
        {0, 0, 1280, 1024, kCenter},        // unreadable picture
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " on " << c.sw << "x" << c.sh);
        EXPECT_EQ(DefaultPlacementFor(c.w, c.h, c.sw, c.sh), c.style);
    }
}

} // namespace
