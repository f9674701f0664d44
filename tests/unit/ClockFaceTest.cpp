// The clock face's masks, segment table, rectangles, lines and the exact pixels of a time.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "clock/ClockFace.h"

using namespace clockface;

namespace {

// Four digits keep the two halves of a two-figure mask apart in failure messages: 0x065B reads as
// 06 for the tens and 5B for the ones. The buffer also has room for a value of eight digits.
std::string Hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

// Rectangles are compared as text, so a failure prints both sides without a stream operator for
// the type.
std::string Text(const platform::Rect& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// The order of the rectangles is part of the text, so the same set in another order is a mismatch.
std::string Text(const std::vector<platform::Rect>& rects)
{
    std::string out;
    for (const platform::Rect& r : rects)
        out += Text(r) + " ";
    return out;
}

// A part of the face as text, '#' for a face pixel and '.' for none, one string per row.
std::vector<std::string> Art(const FacePixels& pixels, int left, int top, int width, int height)
{
    // The area asked for has to lie within the face, as rows are indexed here without a check of
    // their own.
    std::vector<std::string> rows;
    for (int y = top; y < top + height; ++y) {
        std::string row;
        for (int x = left; x < left + width; ++x)
            row += pixels[y].test(static_cast<size_t>(x)) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// Counts each lit pixel once however many shapes cover it. The tests below use this to find
// overlaps by comparing with a sum of areas.
size_t Count(const FacePixels& pixels)
{
    size_t n = 0;
    for (const auto& row : pixels)
        n += row.count();
    return n;
}

// Compares art row by row, so that a failure names the row and shows both.
void ExpectArt(const std::vector<std::string>& actual, const std::vector<std::string>& expected)
{
    // Stops here on a different number of rows, since the loop would otherwise index past the
    // shorter list. The assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t y = 0; y < expected.size(); ++y)
        EXPECT_EQ(actual[y], expected[y]) << "row " << y;
}

// Rasterises lines as a 1-pixel pen draws them: from the start towards the end, end excluded.
FacePixels PixelsOfLines(const std::vector<Line>& lines)
{
    FacePixels pixels{};
    for (const Line& line : lines) {
        // The walk below ends only when x and y reach the end point together, which holds for
        // horizontal and vertical lines.
        EXPECT_TRUE(line.x0 == line.x1 || line.y0 == line.y1) << "a slanted line";
        // The direction is -1, 0 or 1 for each axis, so lines may run either way. A line whose two
        // ends are equal sets no pixel.
        const int dx = line.x1 > line.x0 ? 1 : (line.x1 < line.x0 ? -1 : 0);
        const int dy = line.y1 > line.y0 ? 1 : (line.y1 < line.y0 ? -1 : 0);
        // With the end left out, a line from 56 to 60 sets 56 to 59, the same pixels as a
        // rectangle with left 56 and right 60. Points outside the face are walked over but not
        // stored, as a window would clip them.
        for (int x = line.x0, y = line.y0; x != line.x1 || y != line.y1; x += dx, y += dy)
            if (x >= 0 && x < kFaceWidth && y >= 0 && y < kFaceHeight)
                pixels[y].set(static_cast<size_t>(x));
    }
    return pixels;
}

TEST(ClockFace, FigureMasksAreTheSevenSegmentCodes)
{
    struct Case {
        int figure;
        unsigned mask;
    };
    // Bit i of a mask stands for segment i of the table tested below: top, upper right, lower
    // right, bottom, lower left, upper left, middle. A 1 lights bits 1 and 2, hence 0x06; a 4 adds
    // bits 5 and 6, hence 0x66. A figure outside 0 to 9 lights nothing.
    const Case cases[] = {{0, 0x3F}, {1, 0x06}, {2, 0x5B}, {3, 0x4F}, {4, 0x66}, {5, 0x6D},
                          {6, 0x7D}, {7, 0x07}, {8, 0x7F}, {9, 0x6F}, {-1, 0}, {10, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Hex(FigureMask(c.figure)), Hex(c.mask)) << "figure " << c.figure;
}

TEST(ClockFace, TwoFigureMasksHoldTensHighAndOnesLow)
{
    struct Case {
        int n;
        unsigned mask;
    };
    // The tens are shifted up by eight bits: 45 is 0x66 << 8 | 0x6D. Numbers below ten keep a lit
    // zero in front, so 7 is 0x3F07 and not 0x0007. Outside 0 to 99 the mask is 0, which no valid
    // number has.
    const Case cases[] = {{0, 0x3F3F},  {7, 0x3F07},  {9, 0x3F6F},  {12, 0x065B}, {20, 0x5B3F}, {23, 0x5B4F},
                          {45, 0x666D}, {59, 0x6D6F}, {99, 0x6F6F}, {-1, 0},      {100, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Hex(TwoFigureMask(c.n)), Hex(c.mask)) << "n " << c.n;
}

TEST(ClockFace, HourAndMinuteTables)
{
    const HourMasks hours = MakeHourMasks();
    const MinuteMasks minutes = MakeMinuteMasks();
    // The sizes are asserted first because the cases below index up to the last entry of both
    // tables.
    ASSERT_EQ(hours.size(), 24u);
    ASSERT_EQ(minutes.size(), 60u);
    struct Case {
        const char* name;
        unsigned actual;
        unsigned expected;
    };
    // The index is the hour or the minute itself. The samples take both ends of each table and
    // places where the tens change, such as 19 and 20.
    const Case cases[] = {
        {"hour 0", hours[0], 0x3F3F},      {"hour 7", hours[7], 0x3F07},       {"hour 12", hours[12], 0x065B},
        {"hour 19", hours[19], 0x066F},    {"hour 20", hours[20], 0x5B3F},     {"hour 23", hours[23], 0x5B4F},
        {"minute 0", minutes[0], 0x3F3F},  {"minute 5", minutes[5], 0x3F6D},   {"minute 7", minutes[7], 0x3F07},
        {"minute 30", minutes[30], 0x4F3F}, {"minute 48", minutes[48], 0x667F}, {"minute 59", minutes[59], 0x6D6F},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(c.actual), Hex(c.expected)) << c.name;
}

TEST(ClockFace, SegmentTable)
{
    // The first index is the digit from left to right, the second the segment, which is also its
    // bit number in the figure masks.
    const SegmentTable table = MakeSegmentTable();
    // Per segment: its offset from the digit's left edge, its top, its orientation.
    struct Place {
        const char* name;
        int dx, y, orientation;
    };
    // A digit is 24 pixels wide and 43 tall: the right-hand verticals start at 19 and are 5 wide,
    // and the bottom starts at 38 and is 5 tall. The verticals cover rows 3 to 20 and 22 to 39, so
    // their tips leave row 21 to the middle segment.
    const Place places[7] = {{"top", 3, 0, 1},          {"upper right", 19, 3, 2}, {"lower right", 19, 22, 2},
                             {"bottom", 3, 38, 1},      {"lower left", 0, 22, 2},  {"upper left", 0, 3, 2},
                             {"middle", 3, 19, 1}};
    // Digits of a pair are 28 apart, 24 of width and 4 of gap. The second digit ends at 52 and the
    // third begins at 64; the colon stands in these 12 columns, from 55 to 60, with three free on
    // either side.
    const int origins[4] = {0, 28, 64, 92};
    for (int digit = 0; digit < 4; ++digit)
        for (int i = 0; i < 7; ++i) {
            SCOPED_TRACE("digit " + std::to_string(digit) + ", segment " + std::to_string(i) + " (" +
                         places[i].name + ")");
            const Segment& s = table[digit][i];
            EXPECT_EQ(s.x, origins[digit] + places[i].dx);
            EXPECT_EQ(s.y, places[i].y);
            // Cast to int so that the orientation is compared and printed as a number.
            EXPECT_EQ(static_cast<int>(s.orientation), places[i].orientation);
        }
}

TEST(ClockFace, RectanglesOfEachShape)
{
    struct Case {
        const char* name;
        std::vector<platform::Rect> actual;
        std::vector<platform::Rect> expected;
    };
    // Right and bottom are excluded, so {10, 22, 28, 23} is row 22 from column 10 to 27. The
    // widest strip comes first, then the pairs on both sides of it, shorter by two pixels each
    // time. The vertical list is the horizontal one with the axes exchanged, in the same order.
    // Only 1 and 2 are orientations; other values give an empty list instead of a default shape.
    const Case cases[] = {
        {"horizontal at (10, 20)",
         SegmentRects({10, 20, kHorizontal}),
         {{10, 22, 28, 23}, {11, 21, 27, 22}, {11, 23, 27, 24}, {12, 20, 26, 21}, {12, 24, 26, 25}}},
        {"vertical at (10, 20)",
         SegmentRects({10, 20, kVertical}),
         {{12, 20, 13, 38}, {11, 21, 12, 37}, {13, 21, 14, 37}, {10, 22, 11, 36}, {14, 22, 15, 36}}},
        {"colon dot at (55, 14)", ColonDotRects(55, 14), {{56, 14, 60, 15}, {55, 15, 61, 18}, {56, 18, 60, 19}}},
        {"orientation 0", SegmentRects({10, 20, 0}), {}},
        {"orientation 3", SegmentRects({10, 20, 3}), {}},
        {"orientation 255", SegmentRects({10, 20, 255}), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.actual), Text(c.expected)) << c.name;
}

TEST(ClockFace, PixelsOfOneShape)
{
    // Drawn at the corner of the face, the pictures show the shape itself, independent of the
    // numbers in the rectangle test.
    ExpectArt(Art(PixelsOf(SegmentRects({0, 0, kHorizontal})), 0, 0, 18, 5), {
                                                                                   "..##############..",
                                                                                   ".################.",
                                                                                   "##################",
                                                                                   ".################.",
                                                                                   "..##############..",
                                                                               });
    ExpectArt(Art(PixelsOf(SegmentRects({0, 0, kVertical})), 0, 0, 5, 18),
              {"..#..", ".###.", "#####", "#####", "#####", "#####", "#####", "#####", "#####", "#####", "#####",
               "#####", "#####", "#####", "#####", "#####", ".###.", "..#.."});
    ExpectArt(Art(PixelsOf(ColonDotRects(0, 0)), 0, 0, 6, 5), {".####.", "######", "######", "######", ".####."});
    // Strips of 18, twice 16 and twice 14 pixels make 78, the same for both orientations.
    EXPECT_EQ(Count(PixelsOf(SegmentRects({0, 0, kHorizontal}))), 78u);
    EXPECT_EQ(Count(PixelsOf(SegmentRects({0, 0, kVertical}))), 78u);
    // Two rows of four and three rows of six make 26. The whole-face counts below build on these
    // two numbers.
    EXPECT_EQ(Count(PixelsOf(ColonDotRects(0, 0))), 26u);
}

// Painting and shaping must cover the same pixels, or the window would show the background brush
// where the region is not painted.
TEST(ClockFace, LinesPaintExactlyTheRectangles)
{
    struct Case {
        const char* name;
        std::vector<Line> lines;
        std::vector<platform::Rect> rects;
        size_t lineCount;
    };
    // The pen is one pixel wide, so each shape needs five lines, even the dot, whose three middle
    // rows form a single rectangle. The counts are checked apart from the pixels because a line
    // drawn twice would not change the pixels. The shapes lie well inside the face, so clipping
    // hides no difference.
    const Case cases[] = {
        {"horizontal", SegmentLines({30, 10, kHorizontal}), SegmentRects({30, 10, kHorizontal}), 5},
        {"vertical", SegmentLines({30, 10, kVertical}), SegmentRects({30, 10, kVertical}), 5},
        {"colon dot", ColonDotLines(55, 24), ColonDotRects(55, 24), 5},
        {"no orientation", SegmentLines({30, 10, 0}), SegmentRects({30, 10, 0}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.lines.size(), c.lineCount);
        // Both ways of drawing are brought to the same pixel form, so they can be compared
        // although they cut the shape up differently.
        const FacePixels painted = PixelsOfLines(c.lines);
        const FacePixels shaped = PixelsOf(c.rects);
        for (int y = 0; y < kFaceHeight; ++y)
            EXPECT_EQ(painted[y], shaped[y]) << "row " << y;
    }
    // The dot's rows as painted: y from x+1 to x+5, y+1..y+3 from x to x+6, y+4 from x+1 to x+5.
    const std::vector<Line> dot = ColonDotLines(55, 24);
    // Start and end points in drawing order. The end is excluded, so 56 to 60 paints four pixels.
    // The direction counts as well: drawn from 60 to 56, the line would paint 57 to 60.
    const int expected[5][4] = {{56, 24, 60, 24}, {55, 25, 61, 25}, {55, 26, 61, 26}, {55, 27, 61, 27}, {56, 28, 60, 28}};
    // The loop reads five entries, so a shorter list has to stop the test here.
    ASSERT_EQ(dot.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE("dot line " + std::to_string(i));
        EXPECT_EQ(dot[i].x0, expected[i][0]);
        EXPECT_EQ(dot[i].y0, expected[i][1]);
        EXPECT_EQ(dot[i].x1, expected[i][2]);
        EXPECT_EQ(dot[i].y1, expected[i][3]);
    }
}

// All seven segments of one digit, drawn by hand from the segment table and the shapes.
const std::vector<std::string> kEight = {
    ".....##############.....", "....################....", "...##################...",
    "..#.################.#..", ".###.##############.###.", "#####..............#####",
    "#####..............#####", "#####..............#####", "#####..............#####",
    "#####..............#####", "#####..............#####", "#####..............#####",
    "#####..............#####", "#####..............#####", "#####..............#####",
    "#####..............#####", "#####..............#####", "#####..............#####",
    "#####..............#####", ".###.##############.###.", "..#.################.#..",
    "...##################...", "..#.################.#..", ".###.##############.###.",
    "#####..............#####", "#####..............#####", "#####..............#####",
    "#####..............#####", "#####..............#####", "#####..............#####",
    "#####..............#####", "#####..............#####", "#####..............#####",
    "#####..............#####", "#####..............#####", "#####..............#####",
    "#####..............#####", "#####..............#####", ".###.##############.###.",
    "..#.################.#..", "...##################...", "....################....",
    ".....##############.....",
};

TEST(ClockFace, AnEightLightsEverySegmentOfItsDigit)
{
    // 18:18 has an "8" at digits 1 and 3.
    const FacePixels face = FacePixelsAt(18, 18);
    for (int digit : {1, 3}) {
        SCOPED_TRACE("digit " + std::to_string(digit));
        // The piece is cut out at the digit's own origin, so a single drawing serves for both
        // places and a wrong origin shows as a shifted picture.
        ExpectArt(Art(face, kDigitOrigins[digit], 0, 24, 43), kEight);
    }
    // A "1" is the two right-hand segments alone.
    const std::vector<std::string> one = {
        "........................", "........................", "........................",
        ".....................#..", "....................###.", "...................#####",
        "...................#####", "...................#####", "...................#####",
        "...................#####", "...................#####", "...................#####",
        "...................#####", "...................#####", "...................#####",
        "...................#####", "...................#####", "...................#####",
        "...................#####", "....................###.", ".....................#..",
        "........................", ".....................#..", "....................###.",
        "...................#####", "...................#####", "...................#####",
        "...................#####", "...................#####", "...................#####",
        "...................#####", "...................#####", "...................#####",
        "...................#####", "...................#####", "...................#####",
        "...................#####", "...................#####", "....................###.",
        ".....................#..", "........................", "........................",
        "........................",
    };
    // The drawing has one empty row between its two bars, row 21: the upper bar ends at row 20
    // with a one-pixel tip, and the lower one begins at row 22 with another. The empty columns on
    // the left also prove that no other segment is lit.
    for (int digit : {0, 2}) {
        SCOPED_TRACE("digit " + std::to_string(digit));
        ExpectArt(Art(face, kDigitOrigins[digit], 0, 24, 43), one);
    }
}

// The whole face at 09:05, as the window shows it and as its region holds it.
const std::vector<std::string> kFaceAt0905 = {
    ".....##############..............##############......................##############..............##############.........",
    "....################............################....................################............################........",
    "...##################..........##################..................##################..........##################.......",
    "..#.################.#........#.################.#................#.################.#........#.################........",
    ".###.##############.###......###.##############.###..............###.##############.###......###.##############.........",
    "#####..............#####....#####..............#####............#####..............#####....#####.......................",
    "#####..............#####....#####..............#####............#####..............#####....#####.......................",
    "#####..............#####....#####..............#####............#####..............#####....#####.......................",
    "#####..............#####....#####..............#####............#####..............#####....#####.......................",
    "#####..............#####....#####..............#####............#####..............#####....#####.......................",
    "#####..............#####....#####..............#####............#####..............#####....#####.......................",
    "#####..............#####....#####..............#####............#####..............#####....#####.......................",
    "#####..............#####....#####..............#####............#####..............#####....#####.......................",
    "#####..............#####....#####..............#####............#####..............#####....#####.......................",
    "#####..............#####....#####..............#####....####....#####..............#####....#####.......................",
    "#####..............#####....#####..............#####...######...#####..............#####....#####.......................",
    "#####..............#####....#####..............#####...######...#####..............#####....#####.......................",
    "#####..............#####....#####..............#####...######...#####..............#####....#####.......................",
    "#####..............#####....#####..............#####....####....#####..............#####....#####.......................",
    ".###................###......###.##############.###..............###................###......###.##############.........",
    "..#..................#........#.################.#................#..................#........#.################........",
    "...............................##################..............................................##################.......",
    "..#..................#..........################.#................#..................#..........################.#......",
    ".###................###..........##############.###..............###................###..........##############.###.....",
    "#####..............#####.......................#####....####....#####..............#####.......................#####....",
    "#####..............#####.......................#####...######...#####..............#####.......................#####....",
    "#####..............#####.......................#####...######...#####..............#####.......................#####....",
    "#####..............#####.......................#####...######...#####..............#####.......................#####....",
    "#####..............#####.......................#####....####....#####..............#####.......................#####....",
    "#####..............#####.......................#####............#####..............#####.......................#####....",
    "#####..............#####.......................#####............#####..............#####.......................#####....",
    "#####..............#####.......................#####............#####..............#####.......................#####....",
    "#####..............#####.......................#####............#####..............#####.......................#####....",
    "#####..............#####.......................#####............#####..............#####.......................#####....",
    "#####..............#####.......................#####............#####..............#####.......................#####....",
    "#####..............#####.......................#####............#####..............#####.......................#####....",
    "#####..............#####.......................#####............#####..............#####.......................#####....",
    "#####..............#####.......................#####............#####..............#####.......................#####....",
    ".###.##############.###..........##############.###..............###.##############.###..........##############.###.....",
    "..#.################.#..........################.#................#.################.#..........################.#......",
    "...##################..........##################..................##################..........##################.......",
    "....################............################....................################............################........",
    ".....##############..............##############......................##############..............##############.........",
    "........................................................................................................................",
    "........................................................................................................................",
    "........................................................................................................................",
    "........................................................................................................................",
    "........................................................................................................................",
    "........................................................................................................................",
    "........................................................................................................................",
};

TEST(ClockFace, ExactPixelsAt0905)
{
    // The whole face is compared, margins included. The last digit ends at column 116 and the
    // digits at row 43, and the blank columns and rows after them have to stay blank.
    const std::vector<std::string> actual = Art(FacePixelsAt(9, 5), 0, 0, kFaceWidth, kFaceHeight);
    // Only the presence of the variable counts, not its value. The comparison after it still runs,
    // so the test fails for a changed face until the table has been replaced. The rows are printed
    // with quotes, comma and indent, ready to be pasted.
    if (std::getenv("QUILLON_PRINT_CLOCK_FACE")) {
        // Prints the table above anew, for a deliberate change of the face.
        for (const std::string& row : actual)
            std::printf("    \"%s\",\n", row.c_str());
    }
    ExpectArt(actual, kFaceAt0905);
}

TEST(ClockFace, PixelCountsOfWholeFaces)
{
    // 78 pixels a segment, 26 a dot, and no two shapes share a pixel.
    struct Case {
        // The last member is the number of lit segments over all four digits; the colon's two dots
        // are added in the check.
        const char* name;
        int hour, minute;
        size_t segments;
    };
    // A 0, 6 or 9 has six segments, a 2, 3 or 5 has five, a 1 has two and an 8 has seven. 09:05
    // therefore lights 6 + 6 + 6 + 5 = 23, which makes 23 x 78 + 52 = 1846 pixels.
    const Case cases[] = {
        {"00:00, four zeros of six segments", 0, 0, 24},
        {"09:05", 9, 5, 6 + 6 + 6 + 5},
        {"23:59", 23, 59, 5 + 5 + 5 + 6},
        {"18:18", 18, 18, 2 + 7 + 2 + 7},
        {"11:11", 11, 11, 8},
    };
    for (const Case& c : cases) {
        const FacePixels face = FacePixelsAt(c.hour, c.minute);
        EXPECT_EQ(Count(face), c.segments * 78 + 2 * 26) << c.name;
        // Adds up the rectangles' areas without regard to their position. A pixel covered twice
        // counts twice here but once in Count, and a part outside the face counts only here, so
        // equal numbers rule out both.
        size_t area = 0;
        for (const platform::Rect& r : FaceRects(c.hour, c.minute))
            area += static_cast<size_t>(r.Width() * r.Height());
        EXPECT_EQ(area, Count(face)) << c.name << ": shapes overlap or leave the face";
    }
}

TEST(ClockFace, ZerosLeaveTheMiddleRowEmpty)
{
    // Row 21 is the middle segment's widest row; the verticals of a digit stop above and below it.
    EXPECT_TRUE(FacePixelsAt(0, 0)[21].none()) << FacePixelsAt(0, 0)[21].to_string();
    // 08:08 has two eights, each with a middle segment 18 pixels wide in this row; the two zeros
    // add nothing.
    EXPECT_EQ(FacePixelsAt(8, 8)[21].count(), 2u * 18u);
}

TEST(ClockFace, TheColonIsAlwaysThere)
{
    // The hours and minutes take both ends of their ranges and one value between, so the colon is
    // seen beside wide and narrow figures.
    for (int hour : {0, 11, 23})
        for (int minute : {0, 11, 59}) {
            SCOPED_TRACE(std::to_string(hour) + ":" + std::to_string(minute));
            const FacePixels face = FacePixelsAt(hour, minute);
            // The area of 15 rows holds both dots: the upper in rows 14 to 18, five empty rows,
            // then the lower from row 24. It is exactly as wide as a dot, so neighbouring digits
            // do not enter it.
            ExpectArt(Art(face, 55, 14, 6, 15), {".####.", "######", "######", "######", ".####.", "......",
                                                  "......", "......", "......", "......", ".####.", "######",
                                                  "######", "######", ".####."});
        }
}

TEST(ClockFace, OnlyShowableTimesHaveAFace)
{
    struct Case {
        const char* name;
        int hour, minute;
        bool showable;
    };
    // The pair -1, -1 stands for no time shown yet and must not be taken for a real one. The other
    // cases step just outside one range while the other value is valid, so each limit is tested
    // alone; the large hour lies far beyond any table.
    const Case cases[] = {
        {"00:00", 0, 0, true},          {"23:59", 23, 59, true},        {"nothing shown yet", -1, -1, false},
        {"hour -1", -1, 0, false},      {"minute -1", 0, -1, false},    {"hour 24", 24, 0, false},
        {"minute 60", 12, 60, false},   {"large", 1 << 30, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsShowableTime(c.hour, c.minute), c.showable) << c.name;
        // A time that cannot be shown gives an empty list, without even the colon, so an empty
        // result is a usable sign for it.
        EXPECT_EQ(FaceRects(c.hour, c.minute).empty(), !c.showable) << c.name;
    }
}

TEST(ClockFace, EverySegmentFitsTheFace)
{
    // Goes over all 28 segments of the table whether or not a time lights them together, so it
    // also covers combinations that no hour or minute has.
    const SegmentTable table = MakeSegmentTable();
    std::vector<platform::Rect> all;
    for (const auto& digit : table)
        for (const Segment& segment : digit)
            for (const platform::Rect& r : SegmentRects(segment)) {
                // Right and bottom may equal the face's size because they are excluded from the
                // rectangle.
                EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= kFaceWidth && r.bottom <= kFaceHeight) << Text(r);
                all.push_back(r);
            }
    // A pixel shared by two segments would be counted once and lower the sum, so 28 x 78 = 2184
    // proves that no two segments overlap, not even at the corners of a digit where their tips
    // come close.
    EXPECT_EQ(Count(PixelsOf(all)), 28u * 78u);
}

} // namespace
