// The options dialog's interval arithmetic and language names, and the rotation period.
#include <gtest/gtest.h>

#include "app/MidnightDelay.h"
#include "options/OptionsRules.h"

using namespace options;

namespace {

// Cuts each UTF-16 unit to one char, which keeps ASCII names intact and is enough for the names
// compared here.
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

TEST(OptionsRules, IntervalSplitAndJoin)
{
    EXPECT_EQ(SplitInterval(90).hours, 1);
    EXPECT_EQ(SplitInterval(90).minutes, 30);
    EXPECT_EQ(SplitInterval(59).hours, 0);
    // -61 gives -1 hour and -1 minute, which join again as -60 - 1. Rounding down would give -2
    // hours and 59 minutes.
    EXPECT_EQ(SplitInterval(-61).hours, -1) << "cut toward zero";
    EXPECT_EQ(SplitInterval(-61).minutes, -1);

    struct Case {
        const char* name;
        bool useTimer;
        std::u16string minutes, hours;
        int32_t interval;
    };
    // The boxes are not symmetric: empty minutes make the whole interval 0 even with 2 hours
    // entered, while empty hours count as 0. Values past a clock's range are still added up, 30 *
    // 60 + 75 = 1875, and a huge entry stops at INT32_MAX.
    const Case cases[] = {
        {"1 h 30", true, u"30", u"1", 90},
        {"2 h 0", true, u"0", u"2", 120},
        {"empty minutes", true, u"", u"2", 0},
        {"timer off", false, u"30", u"1", 0},
        {"empty hours", true, u"45", u"", 45},
        {"beyond the ranges", true, u"75", u"30", 1875},
        {"leading digits only", true, u"12abc", u"x", 12},
        {"huge", true, u"99999999999", u"99999999999", INT32_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IntervalFromBoxes(c.useTimer, c.minutes, c.hours), c.interval);
    }
}

TEST(OptionsRules, LanguageNamesFromFileNames)
{
    EXPECT_EQ(Narrow(LanguageNameOfFile(u"Quillon_fr.ini")), "fr");
    EXPECT_EQ(Narrow(LanguageNameOfFile(u"Quillon_pt_BR.ini")), "BR") << "after the last underscore";
    // The name ends at the last dot, so an earlier dot stays part of it.
    EXPECT_EQ(Narrow(LanguageNameOfFile(u"Quillon_de.backup.ini")), "de.backup");
    EXPECT_EQ(Narrow(LanguageNameOfFile(u"Quillon_.ini")), "");
}

TEST(OptionsRules, RotationPeriod)
{
    EXPECT_EQ(app::RotationPeriodMilliseconds(90), 5400000u);
    EXPECT_EQ(app::RotationPeriodMilliseconds(10), 600000u);
    // Minutes times 60000 would not fit 32 bits here, so the result is held at the cap; a wrapped
    // product could give a very short period.
    EXPECT_EQ(app::RotationPeriodMilliseconds(INT32_MAX), 0x7FFFFFFFu) << "no wrap-around";
    EXPECT_EQ(app::RotationPeriodMilliseconds(-5), 0u);
}

} // namespace
