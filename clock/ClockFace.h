// The desktop clock's face as data: seven-segment masks, the segment table, the rectangles and
// lines of every shape, and the exact pixels of the face for a time.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "platform/Geometry.h"

namespace clockface {

// The face fills a 120 x 50 window; every coordinate below is a client pixel of it.
inline constexpr int kFaceWidth = 120;
inline constexpr int kFaceHeight = 50;

inline constexpr int kDigitCount = 4;
inline constexpr int kSegmentsPerDigit = 7;
// Left edges of the digits "H", "H", "M", "M"; the gap between the second and third holds the colon.
inline constexpr int kDigitOrigins[kDigitCount] = {0, 28, 64, 92};

// The two dots of the colon, top-left corners of their 6 x 5 boxes.
struct Point {
    int x = 0;
    int y = 0;
};
inline constexpr Point kColonDots[2] = {{55, 14}, {55, 24}};

enum Orientation : uint8_t {
    kHorizontal = 1,
    kVertical = 2,
    // Any other value draws and shapes nothing.
};

// One segment: the top-left corner of its bounding box (18 x 5 lying, 5 x 18 standing).
struct Segment {
    int32_t x = 0;
    int32_t y = 0;
    uint8_t orientation = 0;
};

// Indexed [digit][segment]; segment i is lit when bit i of its digit's figure mask is set:
// 0 top, 1 upper right, 2 lower right, 3 bottom, 4 lower left, 5 upper left, 6 middle.
using SegmentTable = std::array<std::array<Segment, kSegmentsPerDigit>, kDigitCount>;
SegmentTable MakeSegmentTable();

// The seven-segment code of a figure 0..9; 0 (nothing lit) for anything else.
uint8_t FigureMask(int figure);

// Two figures of n (0..99) with leading zero: the tens figure's mask in the high byte, the ones
// figure's in the low byte. "07" is 0x3F07, "20" is 0x5B3F. Other n give 0.
uint16_t TwoFigureMask(int n);

using HourMasks = std::array<uint16_t, 24>;
using MinuteMasks = std::array<uint16_t, 60>;
HourMasks MakeHourMasks();
MinuteMasks MakeMinuteMasks();

// A time the face can show: hour 0..23 and minute 0..59. Both are compared as unsigned values,
// so the "nothing shown yet" marker -1 is no showable time.
bool IsShowableTime(int hour, int minute);

// The rectangles (right and bottom exclusive) of a segment or a colon dot. They are what the
// window's region is united from, and one rectangle is one painted line or, for the middle of a
// dot, three. A segment of any other orientation has none.
std::vector<platform::Rect> SegmentRects(const Segment& segment);
std::vector<platform::Rect> ColonDotRects(int x, int y);

// The lines that paint a shape with a 1-pixel pen, each from (x0, y0) towards (x1, y1) with the end
// point left out, as the platform draws a line from the current position to a point.
struct Line {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};
std::vector<Line> SegmentLines(const Segment& segment);
std::vector<Line> ColonDotLines(int x, int y);

// Calls visit(digit, segment) for every lit segment of a digit, in segment order.
template <class Visit>
void ForEachLitSegment(uint8_t figureMask, int digit, Visit visit)
{
    for (int segment = 0; segment < kSegmentsPerDigit; ++segment)
        if (figureMask & (1u << segment))
            visit(digit, segment);
}

// The face for a time: every rectangle of the lit segments of "HH:MM" and of both colon dots.
// No rectangle at all for a time that is not showable.
std::vector<platform::Rect> FaceRects(int hour, int minute);

// The face's pixels, row by row: bit x of row y is set when pixel (x, y) belongs to the face.
using FacePixels = std::array<std::bitset<kFaceWidth>, kFaceHeight>;
// The pixels covered by the rectangles, clipped to the face.
FacePixels PixelsOf(const std::vector<platform::Rect>& rects);
// The exact pixels that the clock paints and that its window region holds at hour:minute.
FacePixels FacePixelsAt(int hour, int minute);

} // namespace clockface
