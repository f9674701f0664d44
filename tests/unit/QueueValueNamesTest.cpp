// Which value names of the configuration key are queue entries below the stored count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/QueueValueNames.h"

namespace {

TEST(QueueValueNames, OnlyTheStoresOwnDecimalsBelowTheCountAreEntries)
{
    struct Case {
        const char16_t* name;
        uint32_t count;
        int64_t index;
    };
    const Case cases[] = {
        {u"0", 1, 0},
        {u"7", 8, 7},
        {u"8", 8, -1},            // at the count
        {u"0", 0, -1},            // no entries at all
        {u"4294967294", 0xFFFFFFFFu, 4294967294ll},
        {u"4294967295", 0xFFFFFFFFu, -1},
        {u"99999999999", 0xFFFFFFFFu, -1}, // eleven digits
        {u"00", 10, -1},          // a leading zero: not a name the store writes
        {u"01", 10, -1},
        {u"+1", 10, -1},
        {u"-1", 10, -1},
        {u" 1", 10, -1},
        {u"1 ", 10, -1},
        {u"1a", 10, -1},
        {u"", 10, -1},
        {u"NumImages", 10, -1},
        {u"T151", 200, -1},
        {u"\uFF11", 10, -1},      // a fullwidth digit one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        EXPECT_EQ(settings::EntryIndexOfValueName(c.name, c.count), c.index);
    }
}

TEST(QueueValueNames, IndexesComeAscendingAndOnce)
{
    const std::vector<std::u16string> names = {u"NbRows", u"10", u"2",  u"NumImages", u"0", u"2",
                                               u"3000",   u"02", u"11", u"Language",  u"1"};
    EXPECT_EQ(settings::StoredEntryIndexes(names, 11), (std::vector<uint32_t>{0, 1, 2, 10}));
    EXPECT_EQ(settings::StoredEntryIndexes(names, 0xFFFFFFFFu), (std::vector<uint32_t>{0, 1, 2, 10, 11, 3000}));
    EXPECT_TRUE(settings::StoredEntryIndexes(names, 0).empty());
    EXPECT_TRUE(settings::StoredEntryIndexes({}, 5).empty());
}

} // namespace
