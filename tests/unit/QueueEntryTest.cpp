// Stored queue entries: path and placement code, split at the last comma.
#include <gtest/gtest.h>

#include "settings/QueueEntry.h"

using settings::FormatQueueEntry;
using settings::ParseQueueEntry;
using settings::QueueEntry;

namespace {

// Two tables drive the tests: one sends stored texts through ParseQueueEntry and compares path and
// style, the other sends entries through FormatQueueEntry and back. Narrow turns each UTF-16 unit
// into one char so that failures print readably, which holds only for the ASCII texts used here.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

TEST(QueueEntry, ParsesStoredTexts)
{
    struct Case {
        std::u16string stored;
        std::u16string path;
        int32_t style;
    };
    // Text without a comma is all placement code, so "5" gives an empty path. The number ends at
    // the first character that doesn't fit ("+2z" is 2, "abc" is 0), and one too large stops at
    // the int32_t limit.
    const Case cases[] = {
        {u"C:\\Pics\\a.jpg,2", u"C:\\Pics\\a.jpg", 2},
        {u"C:\\Pics\\a,b.jpg,3", u"C:\\Pics\\a,b.jpg", 3},
        {u"C:\\x.bmp,7", u"C:\\x.bmp", 7},
        {u"C:\\x.bmp, -1", u"C:\\x.bmp", -1},
        {u"C:\\x.bmp,+2z", u"C:\\x.bmp", 2},
        {u"C:\\x.bmp,", u"C:\\x.bmp", 0},
        {u"C:\\x.bmp,abc", u"C:\\x.bmp", 0},
        {u"5", u"", 5},
        {u"", u"", 0},
        {u"a,99999999999", u"a", INT32_MAX},
        {u"a,-99999999999", u"a", INT32_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.stored));
        const QueueEntry entry = ParseQueueEntry(c.stored);
        EXPECT_EQ(Narrow(entry.path), Narrow(c.path));
        EXPECT_EQ(entry.style, c.style);
    }
}

TEST(QueueEntry, FormatThenParseKeepsPathAndStyle)
{
    const QueueEntry entries[] = {
        {u"C:\\Pics\\a,b.jpg", 3},
        {u"D:\\Photos\\2009\\", 0},
        {std::u16string(200, u'x'), 1},
        {u"", -4},
    };
    for (const auto& original : entries) {
        SCOPED_TRACE(Narrow(original.path));
        const std::u16string stored = FormatQueueEntry(original);
        const QueueEntry back = ParseQueueEntry(stored);
        EXPECT_EQ(back.path, original.path);
        EXPECT_EQ(back.style, original.style);
    }
    // The round trip would pass with any separator both functions agree on; this pins the stored
    // text itself.
    EXPECT_EQ(Narrow(FormatQueueEntry({u"C:\\Pics\\a,b.jpg", 3})), "C:\\Pics\\a,b.jpg,3");
}

} // namespace
