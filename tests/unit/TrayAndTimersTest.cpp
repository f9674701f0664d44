// The date tooltip, the time left until midnight and the notification-area rectangle.
#include <gtest/gtest.h>

#include <string>

#include "app/DateTooltip.h"
#include "app/MidnightDelay.h"
#include "app/TrayGeometry.h"

using namespace app;

namespace {

// Checks tooltip texts, millisecond counts and rectangles against exact values. A tip is made in
// two steps: FormatEnglishDate writes the English date, then TranslateDate swaps its day and month
// names for pieces of two comma-separated lists. Narrow turns characters from 128 up into '?', and
// the tip cases pass both sides through it, so they do not tell two such characters apart.
std::string Narrow(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

// Position gives the meaning, with Monday first. The fourth spelling must stay, since a case below
// expects it in the tip.
const std::u16string kBuiltInDays = u"Monday,Tuesday,Wednesday,Thrusday,Friday,Saturday,Sunday";
const std::u16string kBuiltInMonths =
    u"January,February,March,April,May,June,July,August,September,October,November,December";

TEST(DateTooltip, EnglishDateInTheCLocaleForm)
{
    EXPECT_EQ(FormatEnglishDate(2010, 3, 5), u"Friday 05 March 2010");
    EXPECT_EQ(FormatEnglishDate(2026, 12, 18), u"Friday 18 December 2026");
    EXPECT_EQ(FormatEnglishDate(2024, 2, 29), u"Thursday 29 February 2024");
    // Comparing just the last four characters checks the year's padding from 999 to 0999 without
    // naming a weekday.
    EXPECT_EQ(FormatEnglishDate(999, 1, 1).substr(FormatEnglishDate(999, 1, 1).size() - 4), u"0999");
}

TEST(DateTooltip, TranslatedTips)
{
    struct Case {
        const char* name;
        int y, m, d;
        std::u16string days, months;
        std::u16string tip;
    };
    // A name is replaced by the piece at its own position: 5 January 2010 is a Tuesday, so it
    // takes the second piece, Mardi. 7 March is a Sunday, and the seventh piece keeps the rest of
    // the list, "g,h". A name with no piece stays English, but an empty list still has one empty
    // piece, which blanks Monday and leaves March.
    const Case cases[] = {
        {"built-in texts", 2010, 3, 5, kBuiltInDays, kBuiltInMonths, u"Friday 05 March 2010"},
        {"built-in Thursday is spelt so", 2010, 3, 4, kBuiltInDays, kBuiltInMonths, u"Thrusday 04 March 2010"},
        {"French", 2010, 3, 5, u"Lundi,Mardi,Mercredi,Jeudi,Vendredi,Samedi,Dimanche",
         u"Janvier,F\u00e9vrier,Mars,Avril,Mai,Juin,Juillet,Ao\u00fbt,Septembre,Octobre,Novembre,D\u00e9cembre",
         u"Vendredi 05 Mars 2010"},
        {"eight day names: the seventh piece holds two", 2010, 3, 7, u"a,b,c,d,e,f,g,h", kBuiltInMonths,
         u"g,h 07 March 2010"},
        {"short lists keep English names", 2010, 3, 5, u"Lundi,Mardi", u"Janvier", u"Friday 05 March 2010"},
        {"a short list still translates what it has", 2010, 1, 5, u"Lundi,Mardi", u"Janvier", u"Mardi 05 Janvier 2010"},
        {"empty lists give one empty piece each", 2010, 3, 1, u"", u"", u" 01 March 2010"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Narrow(TranslateDate(FormatEnglishDate(c.y, c.m, c.d), c.days, c.months)), Narrow(c.tip));
    }
    EXPECT_EQ(TranslateDate(u"Monday", u"Monday Monday", u""), u"Monday Monday") << "replacements do not loop";
    EXPECT_EQ(CutToTip(std::u16string(200, u'x')).size(), 127u);
}

TEST(MidnightDelay, BothFormulasAgree)
{
    struct Case {
        int h, m, s;
        uint32_t ms;
    };
    // 12:34:56 is 45296 seconds into the day, which leaves 86400 - 45296 = 41104 seconds. Midnight
    // itself gives a whole day, not zero.
    const Case cases[] = {
        {23, 59, 30, 30000}, {23, 59, 59, 1000}, {0, 0, 0, 86400000}, {12, 34, 56, 41104000}, {0, 0, 1, 86399000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << ":" << c.m << ":" << c.s);
        EXPECT_EQ(MillisecondsToMidnightAtStart(c.h, c.m, c.s), c.ms);
        EXPECT_EQ(MillisecondsToMidnightAtTick(c.h, c.m, c.s), c.ms);
    }
    for (int h = 0; h < 24; ++h)
        for (int m = 0; m < 60; m += 7)
            for (int s = 0; s < 60; s += 13)
                ASSERT_EQ(MillisecondsToMidnightAtStart(h, m, s), MillisecondsToMidnightAtTick(h, m, s));
}

TEST(TrayGeometry, ClockRuleForBothTaskbars)
{
    // A bottom taskbar: the clock at the right end of the area, the area ends left of it.
    const std::vector<ChildWindow> bottom = {
        {u"Start", {0, 1040, 48, 1080}},
        {u"TrayNotifyWnd", {1700, 1040, 1920, 1080}},
        {u"ToolbarWindow32", {1710, 1042, 1840, 1078}},
        {u"TrayClockWClass", {1850, 1040, 1920, 1080}},
        {u"TrayClockWClass", {1, 1, 2, 2}},
    };
    // The area's right edge moves from 1920 to the clock's left edge, 1850. The second clock entry
    // must have no effect: the first one counts.
    EXPECT_EQ(TrayRectFromTaskbar({0, 1040, 1920, 1080}, bottom), (platform::Rect{1700, 1040, 1850, 1080}));
    // A right-edge taskbar: the clock above the icons, the area begins below it.
    const std::vector<ChildWindow> right = {
        {u"TrayNotifyWnd", {1860, 800, 1920, 1080}},
        {u"TrayClockWClass", {1860, 800, 1920, 840}},
    };
    EXPECT_EQ(TrayRectFromTaskbar({1860, 0, 1920, 1080}, right), (platform::Rect{1860, 840, 1920, 1080}));
    // No area window: the taskbar itself; class names compare exactly.
    EXPECT_EQ(TrayRectFromTaskbar({0, 0, 10, 10}, {{u"traynotifywnd", {5, 5, 6, 6}}}), (platform::Rect{0, 0, 10, 10}));
}

TEST(TrayGeometry, Fallbacks)
{
    // Along the bar the result runs from 100 to 16 units before its end: 1280 - 100 = 1180 and
    // 1280 - 16 = 1264. With true, the same distances are taken from the bottom edge.
    EXPECT_EQ(TrayRectFromAppBar({0, 799, 1280, 800}, false), (platform::Rect{1180, 799, 1264, 800}));
    EXPECT_EQ(TrayRectFromAppBar({1860, 0, 1920, 1080}, true), (platform::Rect{1860, 980, 1920, 1064}));
    EXPECT_EQ(TrayRectFromWorkArea({0, 0, 1920, 1040}), (platform::Rect{1770, 1010, 1920, 1040}));
}

} // namespace
