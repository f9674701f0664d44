// Path components, item paths, the pictures a queuing adds, moves, thumbnail fit and font sizes of the main dialog's editors.
#include <gtest/gtest.h>

#include "calendar/PreviewRules.h"
#include "wallpaper/QueueEditing.h"

using namespace wallpaper;

namespace {

// Cuts each UTF-16 unit down to one char, which is right for ASCII only; the paths and patterns in
// these tests keep to that.
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

TEST(QueueEditorRules, PathComponents)
{
    struct Case {
        std::u16string path;
        size_t k;
        // An empty string is a component that exists but has no characters, as the first two of a
        // path starting with two backslashes; null means the path has no component k.
        const char* component; // null: none
    };
    // A closing backslash adds no component: "D:\Photos\2009" ends after index 2 with or without
    // it. An empty path has none, not even an empty one at 0.
    const Case cases[] = {
        {u"D:\\Photos\\2009\\", 0, "D:"},  {u"D:\\Photos\\2009\\", 1, "Photos"},
        {u"D:\\Photos\\2009\\", 2, "2009"}, {u"D:\\Photos\\2009\\", 3, nullptr},
        {u"D:\\Photos\\2009", 2, "2009"},  {u"D:\\Photos\\2009", 3, nullptr},
        {u"\\\\server\\share", 0, ""},      {u"\\\\server\\share", 1, ""},
        {u"\\\\server\\share", 2, "server"}, {u"", 0, nullptr},
        {u"C:", 0, "C:"},                   {u"C:", 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << Narrow(c.path) << " #" << c.k);
        const auto component = GetPathComponent(c.path, c.k);
        if (!c.component)
            EXPECT_FALSE(component.has_value());
        else
            EXPECT_EQ(component.value_or(u"<none>"), std::u16string(c.component, c.component + strlen(c.component)));
    }
    // Only an empty component at index 0 gets the network's name. A server path has a second empty
    // one at index 1, which stays empty so that the name does not appear twice.
    EXPECT_EQ(LookupNameOfComponent(0, u""), u"Network Neighborhood");
    EXPECT_EQ(LookupNameOfComponent(1, u""), u"");
    EXPECT_EQ(LookupNameOfComponent(0, u"D:"), u"D:");
}

TEST(QueueEditorRules, ItemPathsAndMoves)
{
    // Every component is followed by a backslash, the last one too, so a drive alone becomes its
    // root "C:\".
    EXPECT_EQ(Narrow(ItemPath({u"C:", u"Pictures", u"2008"})), "C:\\Pictures\\2008\\");
    EXPECT_EQ(Narrow(ItemPath({u"C:"})), "C:\\");
    EXPECT_EQ(MovedIndex(0, 5, true), std::nullopt) << "the first entry does not move up";
    EXPECT_EQ(MovedIndex(4, 5, false), std::nullopt) << "the last entry does not move down";
    EXPECT_EQ(MovedIndex(2, 5, true), 1);
    EXPECT_EQ(MovedIndex(2, 5, false), 3);
    // An index of -1 must be refused by itself: moving it down would give 0, which is a valid
    // position.
    EXPECT_EQ(MovedIndex(-1, 5, false), std::nullopt);
    std::vector<std::string> all;
    for (const auto& pattern : PicturePatterns(true))
        all.push_back(Narrow(pattern));
    // Comparing whole vectors fixes the order of the patterns as well as their presence.
    EXPECT_EQ(all, (std::vector<std::string>{"*.bmp", "*.jpg", "*.jpeg", "*.gif", "*.dib", "*.png", "*.webp", "*.tif",
                                             "*.tiff"}));
    EXPECT_EQ(PicturePatterns(false), std::vector<std::u16string>{u"*.bmp"});
}

TEST(QueueEditorRules, ThumbnailFit)
{
    struct Case {
        int w, h, aw, ah;
        calendar::Thumbnail expected;
    };
    // The tighter side fills the area and the other is scaled and cut to whole pixels: 1600x800 in
    // 100x90 gives 100 wide and 800 * 100 / 1600 = 50 high. Positions are half the area less half
    // the thumbnail, each half cut, plus 1: y = 45 - 25 + 1 = 21. For 600x800 the width 67.5
    // becomes 67, and x = 50 - 33 + 1 = 18.
    const Case cases[] = {
        {1600, 800, 100, 90, {1, 21, 100, 50}},
        {600, 800, 100, 90, {18, 1, 67, 90}},
        {500, 500, 100, 90, {6, 1, 90, 90}}, // square: full height, centred
        {10000, 1, 100, 90, {1, 46, 100, 1}}, // at least one pixel
        {1, 10000, 100, 90, {51, 1, 1, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const calendar::Thumbnail t = calendar::FitThumbnail(c.w, c.h, c.aw, c.ah);
        EXPECT_EQ(t.x, c.expected.x);
        EXPECT_EQ(t.y, c.expected.y);
        EXPECT_EQ(t.width, c.expected.width);
        EXPECT_EQ(t.height, c.expected.height);
    }
}

TEST(QueueEditorRules, FontSizes)
{
    // Points are 1/72 inch, so 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels. The
    // sign is negative because Windows takes a negative font height as the character height, a
    // positive one as the cell height.
    EXPECT_EQ(calendar::FontHeightForPoints(12, 96), -16);
    EXPECT_EQ(calendar::FontHeightForPoints(24, 96), -32);
    EXPECT_EQ(calendar::FontHeightForPoints(11, 96), -15); // 14.67 to the nearest
    EXPECT_EQ(calendar::FontHeightForPoints(10, 120), -17); // 16.67
    EXPECT_EQ(calendar::PointsFromTenths(120), 12);
    // 12.5 points come out as 12: the half is not taken up, unlike the pixel heights above, which
    // go to the nearest.
    EXPECT_EQ(calendar::PointsFromTenths(125), 12);
}

// ASCII upper-casing stands in for the system's: the rule only needs equal folds for equal files.
std::u16string AsciiUpper(std::u16string_view path)
{
    std::u16string folded(path);
    // Works on the copy, as the view is read-only. Characters outside a to z stay as they are, and
    // the cast is needed because the arithmetic yields an int.
    for (char16_t& c : folded)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return folded;
}

TEST(QueueEditorRules, PathsToQueue)
{
    struct Case {
        const char* name;
        std::vector<std::u16string> queued;
        std::vector<std::u16string> candidates;
        std::vector<bool> answers; // to the questions, in order
        std::vector<std::u16string> taken;
        size_t questions;
    };
    // In the third case a and c are queued already: a is asked for and declined, b goes in
    // unasked, c is asked for and accepted, so b and c are taken after 2 questions. The fourth
    // shows that a candidate just taken counts as known for those after it. Taken paths keep the
    // candidates' order and spelling, not the folded form.
    const Case cases[] = {
        {"new pictures go in without a question", {u"C:\\q.bmp"}, {u"C:\\a.bmp", u"C:\\b.bmp"}, {},
         {u"C:\\a.bmp", u"C:\\b.bmp"}, 0},
        {"a queued one under other case is asked for; yes adds it", {u"C:\\A.BMP"}, {u"c:\\a.bmp", u"C:\\b.bmp"},
         {true}, {u"c:\\a.bmp", u"C:\\b.bmp"}, 1},
        {"no leaves out only that one", {u"C:\\a.bmp", u"C:\\c.bmp"}, {u"C:\\a.bmp", u"C:\\b.bmp", u"C:\\c.bmp"},
         {false, true}, {u"C:\\b.bmp", u"C:\\c.bmp"}, 2},
        {"a candidate twice is asked for the second time", {}, {u"C:\\a.bmp", u"C:\\A.bmp"}, {false},
         {u"C:\\a.bmp"}, 1},
        {"nothing to queue", {u"C:\\a.bmp"}, {}, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t asked = 0;
        // Answers by order, whatever path is asked about. A question beyond the listed answers
        // gets a no and is still counted, so the comparison with c.questions catches it.
        const auto addAgain = [&](const std::u16string&) {
            const bool yes = asked < c.answers.size() && c.answers[asked];
            ++asked;
            return yes;
        };
        std::vector<settings::QueueEntry> queued;
        for (const std::u16string& path : c.queued)
            queued.push_back({path, 0});
        const std::vector<std::u16string> taken = PathsToQueue(queued, c.candidates, AsciiUpper, addAgain);
        std::string shown;
        for (const std::u16string& path : taken)
            shown += Narrow(path) + " ";
        EXPECT_EQ(taken, c.taken) << "taken: " << shown;
        EXPECT_EQ(asked, c.questions);
    }
}

TEST(QueueEditorRules, PathsToQueueFoldsEachPathOnce)
{
    std::vector<settings::QueueEntry> queued;
    std::vector<std::u16string> candidates;
    for (int i = 0; i < 5000; ++i) {
        // Digit and length together make each path unique: i = 0 gives "0x", i = 10 gives "0xx",
        // and i = 4999 gives a 9 followed by 500 letters.
        const std::u16string number(std::u16string(u"0123456789").substr(static_cast<size_t>(i % 10), 1));
        queued.push_back({u"C:\\queued\\" + number + std::u16string(static_cast<size_t>(i / 10 + 1), u'x'), 0});
        candidates.push_back(u"C:\\new\\" + number + std::u16string(static_cast<size_t>(i / 10 + 1), u'y'));
    }
    size_t folds = 0;
    const auto counting = [&](std::u16string_view path) {
        ++folds;
        return AsciiUpper(path);
    };
    // Declines everything, so one path wrongly taken for a duplicate would make the result shorter
    // than the candidates.
    const auto never = [](const std::u16string&) { return false; };
    EXPECT_EQ(PathsToQueue(queued, candidates, counting, never).size(), candidates.size());
    // 5000 queued and 5000 candidates make 10000 folds. Folding anew for each comparison of a pair
    // would take millions.
    EXPECT_EQ(folds, queued.size() + candidates.size());
}

} // namespace
