// The queue model's editing rules: appending, removal, placement, moves and entries outside the queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wallpaper/Queue.h"

namespace {

using wallpaper::Queue;
using settings::QueueEntry;

// Every test edits a fresh four-entry queue and compares the text Shape makes of it with the
// expected one. Each entry's style starts out equal to its index, so a moved or kept entry can be
// told by its number as well as its letter. Indexes outside the queue are passed in on purpose:
// the edits must ignore them.
Queue Abcd() { return Queue({{u"a", 0}, {u"b", 1}, {u"c", 2}, {u"d", 3}}); }

// Path and style are joined with a space behind each entry, the last one too, so "a0 b1 " is two
// entries and an empty queue gives "".
std::string Shape(const Queue& queue)
{
    std::string text;
    for (const QueueEntry& e : queue.Entries())
        text += std::string(e.path.begin(), e.path.end()) + std::to_string(e.style) + " ";
    return text;
}

TEST(QueueTest, RemoveTakesEachListedIndexOnce)
{
    struct Case {
        const char* name;
        std::vector<int> indexes;
        const char* left;
    };
    // Indexes mean positions before the call. Taking them one by one from the front would go
    // wrong: {0, 3} would leave d, by then at 2, and {1, 1, 1} would take b, c and d.
    const Case cases[] = {
        {"none", {}, "a0 b1 c2 d3 "},
        {"first and last", {0, 3}, "b1 c2 "},
        {"any order", {2, 0}, "b1 d3 "},
        {"repeated", {1, 1, 1}, "a0 c2 d3 "},
        {"outside ignored", {-1, 4, 99, 2}, "a0 b1 d3 "},
        {"all", {3, 2, 1, 0}, ""},
    };
    for (const Case& c : cases) {
        Queue queue = Abcd();
        queue.Remove(c.indexes);
        EXPECT_EQ(Shape(queue), c.left) << c.name;
    }
}

TEST(QueueTest, MovesFollowTheEditorsRule)
{
    struct Case {
        const char* name;
        int index;
        bool up;
        std::optional<int> target;
        const char* after;
    };
    // The target is the moved entry's new index; without one the order must stay as it was.
    const Case cases[] = {
        {"second up", 1, true, 0, "b1 a0 c2 d3 "},
        {"second down", 1, false, 2, "a0 c2 b1 d3 "},
        {"first up", 0, true, std::nullopt, "a0 b1 c2 d3 "},
        {"last down", 3, false, std::nullopt, "a0 b1 c2 d3 "},
        {"outside", 7, true, std::nullopt, "a0 b1 c2 d3 "},
    };
    for (const Case& c : cases) {
        Queue queue = Abcd();
        EXPECT_EQ(queue.Move(c.index, c.up), c.target) << c.name;
        EXPECT_EQ(Shape(queue), c.after) << c.name;
    }
}

TEST(QueueTest, StylesTruncationAndEntriesOutside)
{
    Queue queue = Abcd();
    queue.SetStyle({0, 2, 9, -1}, 7);
    EXPECT_EQ(Shape(queue), "a7 b1 c7 d3 ");
    EXPECT_EQ(queue.At(-1).path, u"");
    EXPECT_EQ(queue.At(4).style, -1) << "outside: a code that places nothing";
    EXPECT_EQ(queue.At(1).path, u"b");
    // Truncate only shortens, so a length above the count changes nothing.
    queue.Truncate(9);
    EXPECT_EQ(queue.Count(), 4);
    queue.Truncate(2);
    EXPECT_EQ(Shape(queue), "a7 b1 ");
    queue.SetCurrent(-3);
    EXPECT_EQ(queue.Current(), -3) << "kept as stored";
}

TEST(QueueTest, AppendAllKeepsTheOrderBehindTheQueue)
{
    Queue queue = Abcd();
    // A nonzero index, so that a reset to 0 by AppendAll would show.
    queue.SetCurrent(2);
    // The second "a" equals the first entry and is still kept: appending doesn't merge duplicates.
    queue.AppendAll({{u"e", 2}, {u"a", 0}});
    EXPECT_EQ(Shape(queue), "a0 b1 c2 d3 e2 a0 ");
    queue.AppendAll({});
    EXPECT_EQ(queue.Count(), 6);
    EXPECT_EQ(queue.Current(), 2) << "appending leaves the current index";
}

} // namespace
