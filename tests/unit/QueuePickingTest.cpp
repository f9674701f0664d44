// Picking the entries of one wallpaper, and the placement of newly queued pictures.
#include <gtest/gtest.h>

#include <vector>

#include "wallpaper/CellGeometry.h"
#include "wallpaper/QueuePicking.h"

using namespace wallpaper;

namespace {

// The indexes one application shows for `cells` cells.
std::vector<int> Pick(int mode, PickContext context, int cells, RandomSource& random)
{
    std::vector<int> shown;
    const auto first = PickFirstIndex(mode, context, random);
    if (!first)
        return shown;
    int running = *first;
    shown.push_back(running);
    for (int cell = 1; cell < cells; ++cell) {
        running = PickNextIndex(mode, running, context.count, random);
        shown.push_back(running);
    }
    return shown;
}

TEST(QueuePicking, SequentialWrapsAndMovesOneEntryPerApplication)
{
    MsvcrtRandom random;
    using V = std::vector<int>;
    EXPECT_EQ(Pick(kSequential, {3, 0, 0, 0}, 2, random), (V{1, 2}));
    EXPECT_EQ(Pick(kSequential, {3, 1, 0, 0}, 2, random), (V{2, 0}));
    EXPECT_EQ(Pick(kSequential, {3, 2, 0, 0}, 1, random), (V{0})) << "the last entry is followed by the first";
    EXPECT_EQ(Pick(kSequential, {3, 57, 0, 0}, 1, random), (V{0})) << "a position past the end starts over";
    EXPECT_EQ(Pick(kSequential, {5, 3, 0, 0}, 4, random), (V{4, 0, 1, 2}));
    EXPECT_EQ(Pick(kSequential, {3, INT32_MAX, 0, 0}, 1, random), (V{0}));
}

TEST(QueuePicking, SelectedEntryModeStartsThereAndGoesOnInOrder)
{
    MsvcrtRandom random;
    EXPECT_EQ(Pick(kSelectedEntry, {6, 0, 4, 0}, 3, random), (std::vector<int>{4, 5, 0}));
}

TEST(QueuePicking, RandomIsSeededWithTheTimeThenNotAgain)
{
    MsvcrtRandom expected;
    expected.Seed(1234567);
    const int a = expected.Next() % 10;
    const int b = expected.Next() % 10;
    const int c = expected.Next() % 10;
    MsvcrtRandom random;
    random.Seed(99); // the application seeds it itself
    EXPECT_EQ(Pick(kRandom, {10, 0, 0, 1234567}, 3, random), (std::vector<int>{a, b, c}));

    MsvcrtRandom one;
    EXPECT_EQ(Pick(kRandom, {1, 0, 0, 42}, 4, one), (std::vector<int>{0, 0, 0, 0})) << "one entry fills every cell";
}

TEST(QueuePicking, GeneratorIsTheRuntimes)
{
    // The Microsoft C runtime's first values after srand(1).
    MsvcrtRandom random;
    random.Seed(1);
    EXPECT_EQ(random.Next(), 41);
    EXPECT_EQ(random.Next(), 18467);
    EXPECT_EQ(random.Next(), 6334);
}

TEST(QueuePicking, EmptyQueuePicksNothing)
{
    MsvcrtRandom random;
    for (int mode : {kSequential, kRandom, kSelectedEntry}) {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(PickFirstIndex(mode, {0, 5, 0, 100}, random).has_value());
    }
}

TEST(QueuePicking, DefaultPlacement)
{
    struct Case {
        uint32_t w, h, sw, sh;
        int style;
    };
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
