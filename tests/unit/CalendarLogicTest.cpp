// Name slots, the month grid and sheet size, and the blend on byte buffers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/BlendBytes.h"
#include "calendar/CalendarNames.h"
#include "calendar/MonthLayout.h"

using namespace calendar;

namespace {

// Reads up to the terminator, so a slot can only be compared once it holds one.
std::u16string Slot(const char16_t* slot) { return std::u16string(slot); }
// Cuts each unit to a char, which keeps the text only for ASCII; the day names joined with it here
// are ASCII.
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// A slot holds three letters and the terminator. The French names are there beforehand, so a test
// can tell a slot that was filled from one that was left alone.
struct Days {
    char16_t slots[7][4] = {u"Lun", u"Mar", u"Mer", u"Jeu", u"Ven", u"Sam", u"Dim"};
    std::string Joined() const
    {
        // The bar after each slot makes an empty one visible, as "||".
        std::string out;
        for (const auto& s : slots)
            out += Narrow(Slot(s)) + "|";
        return out;
    }
};

TEST(CalendarNames, SplitKeepsTheRestWhole)
{
    using V = std::vector<std::u16string>;
    // The second argument limits the number of pieces. Once it is reached, the last piece takes
    // the rest with its commas, so eight numbers split to seven end in "7,8". An empty piece after
    // a closing comma counts too.
    EXPECT_EQ(SplitNameList(u"a,b,c", 7), (V{u"a", u"b", u"c"}));
    EXPECT_EQ(SplitNameList(u"1,2,3,4,5,6,7,8", 7), (V{u"1", u"2", u"3", u"4", u"5", u"6", u"7,8"}));
    EXPECT_EQ(SplitNameList(u"nocomma", 7), (V{u"nocomma"}));
    EXPECT_EQ(SplitNameList(u"a,", 7), (V{u"a", u""}));
    EXPECT_EQ(SplitNameList(u" a , b", 7), (V{u" a ", u" b"})) << "no trimming";
}

TEST(CalendarNames, DaySlotsByWeekStart)
{
    Days monday;
    FillDaySlots(monday.slots, u"Mon,Tue,Wed,Thu,Fri,Sat,Sun", false);
    EXPECT_EQ(monday.Joined(), "Mon|Tue|Wed|Thu|Fri|Sat|Sun|");
    Days sunday;
    // The list itself starts with Monday in both cases. For a Sunday start its last piece goes to
    // slot 0 and the others move up by one.
    FillDaySlots(sunday.slots, u"Mon,Tue,Wed,Thu,Fri,Sat,Sun", true);
    EXPECT_EQ(sunday.Joined(), "Sun|Mon|Tue|Wed|Thu|Fri|Sat|");

    Days whole;
    FillDaySlots(whole.slots, u"Xy", false);
    EXPECT_EQ(whole.Joined(), "Lun|Mar|Mer|Jeu|Ven|Sam|Xy|") << "no comma: the last slot only";
    Days wholeSunday;
    // A lone piece counts as the last one and therefore as Sunday's name, which has slot 0 in a
    // Sunday week and slot 6 in a Monday week.
    FillDaySlots(wholeSunday.slots, u"Xy", true);
    EXPECT_EQ(wholeSunday.Joined(), "Xy|Mar|Mer|Jeu|Ven|Sam|Dim|");

    // Switching the week start between renders moves every name.
    Days switched;
    FillDaySlots(switched.slots, u"Mon,Tue,Wed,Thu,Fri,Sat,Sun", false);
    FillDaySlots(switched.slots, u"Mon,Tue,Wed,Thu,Fri,Sat,Sun", true);
    EXPECT_EQ(switched.Joined(), "Sun|Mon|Tue|Wed|Thu|Fri|Sat|");
}

TEST(CalendarNames, LongPiecesAreShortenedAndSlotsStayTerminated)
{
    Days days;
    // Pieces are cut to three letters, and an empty piece empties its slot instead of keeping the
    // old name. With seven slots the seventh piece is "Sunday,extra", of which "Sun" fits.
    FillDaySlots(days.slots, u"Monday,Tu,,Thursday,F,S,Sunday,extra", false);
    EXPECT_EQ(days.Joined(), "Mon|Tu||Thu|F|S|Sun|");
    for (const auto& s : days.slots)
        EXPECT_EQ(s[3], u'\0');

    char16_t months[12][20] = {u"Janvier", u"F\u00e9vrier", u"Mars", u"Avril", u"Mai", u"Juin", u"Juillet",
                               u"Ao\u00fbt", u"Septembre", u"Octobre", u"Novembre", u"D\u00e9cembre"};
    FillMonthSlots(months, u"a,b,c,d,e,f,g,h,i,j,k,l,m");
    EXPECT_EQ(Slot(months[10]), u"k");
    EXPECT_EQ(Slot(months[11]), u"l,m") << "the 12th and 13th with their comma";
    // The months are deliberately not reset, so slot 2 still holds the "c" of the fill before. The
    // last of the three pieces goes to the last slot, not to slot 2, and is cut to 19 units to
    // leave room for the terminator.
    FillMonthSlots(months, u"A,B,ThisNameIsFarTooLongForItsSlot");
    EXPECT_EQ(Slot(months[0]), u"A");
    EXPECT_EQ(Slot(months[2]), u"c") << "slots without a piece keep their names";
    EXPECT_EQ(Slot(months[11]), u"ThisNameIsFarTooLon");
    EXPECT_EQ(months[11][19], u'\0');
}

TEST(MonthLayout, LeapYearsAndWeekdays)
{
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(2100));
    EXPECT_FALSE(IsLeapYear(2026));
    struct Case {
        int y, m, d, weekday;
    };
    // Weekdays count from 1 for Sunday to 7 for Saturday: 1970-01-01, a Thursday, is 5. The
    // February dates cover a leap century, an ordinary leap year and a century without a leap day.
    const Case cases[] = {
        {1970, 1, 1, 5}, {2010, 3, 5, 6}, {2026, 12, 1, 3}, {2026, 12, 18, 6},
        {2000, 2, 1, 3}, {2024, 2, 1, 5}, {2100, 2, 1, 2},  {2023, 10, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
        EXPECT_EQ(WeekdayOf(c.y, c.m, c.d), c.weekday);
    }
}

TEST(MonthLayout, FirstDayColumnAndCells)
{
    EXPECT_EQ(FirstDayColumn(1, false), 6) << "a Sunday is the last column of a Monday week";
    EXPECT_EQ(FirstDayColumn(1, true), 0);
    EXPECT_EQ(FirstDayColumn(2, false), 0);
    EXPECT_EQ(FirstDayColumn(7, true), 6);

    // Only the first unit is set, and no terminator, so the checks below hold only if FillDayCells
    // also writes the cells that have no day.
    char16_t cells[42][4];
    for (auto& cell : cells)
        cell[0] = u'x';
    // Day d goes to cell column + d - 1: with column 6, day 31 lands in cell 36, and the sixth row
    // begins at cell 35.
    FillDayCells(cells, 6, 31);
    EXPECT_EQ(Slot(cells[5]), u"");
    EXPECT_EQ(Slot(cells[6]), u"1");
    EXPECT_EQ(Slot(cells[36]), u"31");
    EXPECT_EQ(Slot(cells[35]), u"30") << "a 31-day month from the last column spills into the sixth row";
    EXPECT_EQ(Slot(cells[37]), u"");

    // The same grid is filled again without clearing. Day 29 lands in cell 31, and cell 32, which
    // held 27, has to be emptied.
    FillDayCells(cells, 3, 29);
    EXPECT_EQ(Slot(cells[31]), u"29");
    EXPECT_EQ(Slot(cells[32]), u"") << "no day beyond the month's last, whatever was there before";
    EXPECT_EQ(Slot(cells[35]), u"");
}

TEST(MonthLayout, SheetSizeIsEvenAndFollowsTheSixthRow)
{
    const SheetSize eight = MonthSheetSize(33, 31, false);
    EXPECT_EQ(eight.width, 248); // 231 + 16 = 247, made even
    EXPECT_EQ(eight.height, 248);
    const SheetSize seven = MonthSheetSize(33, 31, true);
    EXPECT_EQ(seven.height, 218); // 217, made even
    // The width is seven columns and half a column, cut to whole pixels: 280 + 20 = 300 here, 231
    // + 16 above. The height is seven rows when the flag is set and eight otherwise, and odd
    // results go up by one.
    const SheetSize even = MonthSheetSize(40, 30, true);
    EXPECT_EQ(even.width, 300);
    EXPECT_EQ(even.height, 210);
}

TEST(BlendBytes, ArithmeticPerChannel)
{
    // Two pixels per row, a stride with padding, two rows.
    const size_t stride = 8;
    const uint8_t sheet[16] = {10, 20, 30, 200, 100, 50, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0};
    const uint8_t picture[16] = {100, 150, 200, 0, 0, 0, 0, 0, 60, 70, 80, 255, 255, 255, 0, 0};
    struct Case {
        uint32_t weight;
        uint8_t first[3];
    };
    // Dividing by 256 while the weights add up to 255 loses a little at both ends: weight 0 turns
    // 100 into 99, and weight 255 turns 10 into 9.
    const Case cases[] = {
        {0, {99, 149, 199}},   // (v x 255) >> 8
        {88, {68, 104, 140}},  // (100 x 167 + 10 x 88) >> 8 = 68.67 truncated
        {255, {9, 19, 29}},    // (sheet x 255) >> 8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weight);
        uint8_t out[16] = {};
        ASSERT_TRUE(BlendPixelBytes(sheet, picture, out, 2, 2, stride, c.weight, 0, false));
        EXPECT_EQ(out[0], c.first[0]);
        EXPECT_EQ(out[1], c.first[1]);
        EXPECT_EQ(out[2], c.first[2]);
        // The second pixel's blue is 0 in the picture and 200 in the sheet, so only the sheet's
        // share is left.
        EXPECT_EQ(out[3], static_cast<uint8_t>((0 * (255 - c.weight) + 200 * c.weight) >> 8));
        EXPECT_EQ(out[6], 0) << "padding is not written";
    }
    uint8_t untouched[16] = {};
    // Weights end at 255; 256 is refused before a byte is written.
    EXPECT_FALSE(BlendPixelBytes(sheet, picture, untouched, 2, 2, stride, 256, 0, false));
    EXPECT_EQ(untouched[0], 0);
}

TEST(BlendBytes, ColourKeyKeepsThePicture)
{
    // The key is a COLORREF: 0x00FFFFFF white; bytes blue, green, red.
    const uint8_t sheet[6] = {255, 255, 255, 254, 255, 255};
    const uint8_t picture[6] = {1, 2, 3, 4, 5, 6};
    uint8_t out[6] = {};
    // A pixel equal to the key takes the picture's bytes as they are, without the loss of
    // blending, hence 1, 2, 3.
    ASSERT_TRUE(BlendPixelBytes(sheet, picture, out, 2, 1, 6, 88, 0xFFFFFF, true));
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(out[3], (4 * 167 + 254 * 88) >> 8) << "a pixel one step off the key is blended";

    // Red in COLORREF is the low byte: red 0x11 green 0x22 blue 0x33 is 0x332211.
    const uint8_t coloured[3] = {0x33, 0x22, 0x11};
    uint8_t keyed[3] = {};
    // At weight 255 a blended pixel would give 50 in its first byte. Getting the picture's 1 shows
    // that the key was matched with red and blue in the right places.
    ASSERT_TRUE(BlendPixelBytes(coloured, picture, keyed, 1, 1, 3, 255, 0x332211, true));
    EXPECT_EQ(keyed[0], 1);
    ASSERT_TRUE(BlendPixelBytes(coloured, picture, keyed, 1, 1, 3, 255, 0x332211, false));
    EXPECT_EQ(keyed[0], (0x33 * 255) >> 8) << "the key works only when it is switched on";
}

} // namespace

// The names are values made anew for each render: what a list leaves out is the built-in name,
// whatever language or week start came before.
TEST(CalendarNames, NamesFromListsStartFromTheBuiltInNames)
{
    const CalendarNames english =
        NamesFromLists(u"Mon,Tue,Wed,Thu,Fri,Sat,Sun",
                       u"January,February,March,April,May,June,July,August,September,October,November,December", true);
    EXPECT_EQ(english.days[0], u"Sun");
    EXPECT_EQ(english.days[6], u"Sat");
    EXPECT_EQ(english.months[0], u"January");
    EXPECT_EQ(english.months[11], u"December");

    // Only Sunday's slot is replaced. The built-in names are not turned round for a Sunday start,
    // so slot 1 stays "Mar" and slot 6 "Dim".
    const CalendarNames shortLists = NamesFromLists(u"Xy", u"A,B,ThisNameIsFarTooLongForItsSlot", true);
    EXPECT_EQ(shortLists.days[0], u"Xy");
    EXPECT_EQ(shortLists.days[1], u"Mar");
    EXPECT_EQ(shortLists.days[6], u"Dim");
    EXPECT_EQ(shortLists.months[1], u"B");
    EXPECT_EQ(shortLists.months[2], u"Mars");
    EXPECT_EQ(shortLists.months[11], u"ThisNameIsFarTooLon");
}
