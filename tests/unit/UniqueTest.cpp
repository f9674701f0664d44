// The one owner template for handles: released exactly once, never copied.
#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "platform/Unique.h"

namespace {

// Follows integer handles through an owner's life to show when each is released. FakeTraits closes
// a handle by appending it to g_closed, so that list gives both the number and the order of
// releases. Owners also close in their destructors, so two tests put them in an inner scope and
// read the list after it.
std::vector<int> g_closed;

struct FakeTraits {
    using Handle = int;
    static Handle Invalid() { return 0; }
    static void Close(Handle h) { g_closed.push_back(h); }
};

using UniqueFake = platform::Unique<FakeTraits>;

static_assert(!std::is_copy_constructible_v<UniqueFake>, "an owner must not be copyable");
static_assert(!std::is_copy_assignable_v<UniqueFake>, "an owner must not be copyable");
static_assert(std::is_nothrow_move_constructible_v<UniqueFake>, "owners move");

class UniqueTest : public testing::Test {
protected:
    // The list is global and outlives a test, so handles from an earlier one would otherwise be
    // counted.
    void SetUp() override { g_closed.clear(); }
};

TEST_F(UniqueTest, ClosesOnceAtScopeEnd)
{
    {
        UniqueFake owner(7);
        EXPECT_TRUE(owner);
        EXPECT_EQ(owner.Get(), 7);
    }
    EXPECT_EQ(g_closed, std::vector<int>{7});
}

TEST_F(UniqueTest, MoveTransfersOwnership)
{
    {
        UniqueFake first(3);
        UniqueFake second(std::move(first));
        EXPECT_FALSE(first);
        UniqueFake third(9);
        third = std::move(second); // 9 is released, 3 moves over
        EXPECT_EQ(g_closed, std::vector<int>{9});
        EXPECT_EQ(third.Get(), 3);
    }
    // Just third still holds a handle when the scope ends; the two moved-from owners add nothing.
    EXPECT_EQ(g_closed, (std::vector<int>{9, 3}));
}

TEST_F(UniqueTest, ResetReleaseAndEmpty)
{
    UniqueFake owner(4);
    owner.Reset(4); // the same handle again must not be closed under the owner's feet
    EXPECT_TRUE(g_closed.empty());
    owner.Reset(5);
    EXPECT_EQ(g_closed, std::vector<int>{4});
    EXPECT_EQ(owner.Release(), 5);
    EXPECT_FALSE(owner);
    owner.Reset();
    EXPECT_EQ(g_closed, std::vector<int>{4}) << "a released or empty owner closes nothing";
    UniqueFake empty;
    EXPECT_FALSE(empty.IsValid());
}

} // namespace
