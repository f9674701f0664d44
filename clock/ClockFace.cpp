// The clock face's geometry and masks, and the pixels they make.
#include "clock/ClockFace.h"

namespace clockface {
namespace {

// The usual seven-segment codes of 0..9, bit i for segment i.
constexpr uint8_t kFigureMasks[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Where segment i of a digit lies, relative to the digit's left edge.
struct SegmentPlace {
    // Only x is relative: all digits share the same top, so y is already a face coordinate.
    int dx;
    int y;
    Orientation orientation;
};
// The order is the bit order of the figure masks: 0x3F sets bits 0 to 5 and so lights everything
// but the middle, a zero. Reordering the entries would scramble every figure.
constexpr SegmentPlace kSegmentPlaces[kSegmentsPerDigit] = {
    {3, 0, kHorizontal},  // top
    {19, 3, kVertical},   // upper right
    {19, 22, kVertical},  // lower right
    {3, 38, kHorizontal}, // bottom
    {0, 22, kVertical},   // lower left
    {0, 3, kVertical},    // upper left
    {3, 19, kHorizontal}, // middle
};

// A one-pixel-wide or one-pixel-high rectangle is one line; a taller one is a line per row.
void AddLinesOf(const platform::Rect& rect, std::vector<Line>& lines)
{
    // The end point is not drawn, so the exclusive bottom serves directly as the line's end: a
    // column with top 0 and bottom 18 paints rows 0 to 17. A single pixel falls through to the
    // loop and becomes a horizontal line of length 1.
    if (rect.Width() == 1 && rect.Height() > 1) {
        lines.push_back({rect.left, rect.top, rect.left, rect.bottom});
        return;
    }
    for (int y = rect.top; y < rect.bottom; ++y)
        lines.push_back({rect.left, y, rect.right, y});
}

} // namespace

SegmentTable MakeSegmentTable()
{
    SegmentTable table{};
    for (int digit = 0; digit < kDigitCount; ++digit)
        for (int i = 0; i < kSegmentsPerDigit; ++i) {
            const SegmentPlace& place = kSegmentPlaces[i];
            // The middle segment of digit 1 lands at x 28 + 3 = 31, y 19.
            table[digit][i] = Segment{kDigitOrigins[digit] + place.dx, place.y,
                                      static_cast<uint8_t>(place.orientation)};
        }
    return table;
}

uint8_t FigureMask(int figure) { return figure >= 0 && figure <= 9 ? kFigureMasks[figure] : 0; }

uint16_t TwoFigureMask(int n)
{
    if (n < 0 || n > 99)
        return 0;
    // 42 gives 0x66 for the 4 and 0x5B for the 2, together 0x665B.
    return static_cast<uint16_t>(FigureMask(n / 10) << 8 | FigureMask(n % 10));
}

HourMasks MakeHourMasks()
{
    HourMasks masks{};
    for (int n = 0; n < static_cast<int>(masks.size()); ++n)
        masks[n] = TwoFigureMask(n);
    return masks;
}

MinuteMasks MakeMinuteMasks()
{
    MinuteMasks masks{};
    for (int n = 0; n < static_cast<int>(masks.size()); ++n)
        masks[n] = TwoFigureMask(n);
    return masks;
}

bool IsShowableTime(int hour, int minute)
{
    // As unsigned, -1 becomes the largest value and fails the upper bound, so one comparison
    // covers both ends.
    return static_cast<unsigned>(hour) <= 23u && static_cast<unsigned>(minute) <= 59u;
}

std::vector<platform::Rect> SegmentRects(const Segment& segment)
{
    const int x = segment.x;
    const int y = segment.y;
    switch (segment.orientation) {
    case kHorizontal:
        // The centre row is 18 pixels wide, its neighbours 16 and the outer rows 14, which gives
        // the segment tapered ends. The rows do not overlap, so their order does not matter.
        return {{x, y + 2, x + 18, y + 3},
                {x + 1, y + 1, x + 17, y + 2},
                {x + 1, y + 3, x + 17, y + 4},
                {x + 2, y, x + 16, y + 1},
                {x + 2, y + 4, x + 16, y + 5}};
    case kVertical:
        // The same taper turned upright: columns of 18, 16 and 14 pixels from the centre outwards.
        return {{x + 2, y, x + 3, y + 18},
                {x + 1, y + 1, x + 2, y + 17},
                {x + 3, y + 1, x + 4, y + 17},
                {x, y + 2, x + 1, y + 16},
                {x + 4, y + 2, x + 5, y + 16}};
    default:
        return {};
    }
}

std::vector<platform::Rect> ColonDotRects(int x, int y)
{
    // Rows of 4, then three of 6, then 4 pixels: a 6 x 5 box without its corners.
    return {{x + 1, y, x + 5, y + 1}, {x, y + 1, x + 6, y + 4}, {x + 1, y + 4, x + 5, y + 5}};
}

std::vector<Line> SegmentLines(const Segment& segment)
{
    std::vector<Line> lines;
    // Lines come from the same rectangles that form the window region, so painting and shape cover
    // the same pixels; a change to SegmentRects reaches both.
    for (const platform::Rect& rect : SegmentRects(segment))
        AddLinesOf(rect, lines);
    return lines;
}

std::vector<Line> ColonDotLines(int x, int y)
{
    std::vector<Line> lines;
    for (const platform::Rect& rect : ColonDotRects(x, y))
        AddLinesOf(rect, lines);
    return lines;
}

std::vector<platform::Rect> FaceRects(int hour, int minute)
{
    std::vector<platform::Rect> rects;
    if (!IsShowableTime(hour, minute))
        return rects;
    const SegmentTable table = MakeSegmentTable();
    const auto addSegment = [&](int digit, int segment) {
        for (const platform::Rect& rect : SegmentRects(table[digit][segment]))
            rects.push_back(rect);
    };
    const uint16_t hourMask = TwoFigureMask(hour);
    const uint16_t minuteMask = TwoFigureMask(minute);
    // The high byte is the tens figure and goes to the left digit of each pair. At 07:00 the
    // digits light 6, 3, 6 and 6 segments of five rectangles each, and the dots add three each:
    // 111 in all.
    ForEachLitSegment(static_cast<uint8_t>(hourMask >> 8), 0, addSegment);
    ForEachLitSegment(static_cast<uint8_t>(hourMask & 0xFF), 1, addSegment);
    ForEachLitSegment(static_cast<uint8_t>(minuteMask >> 8), 2, addSegment);
    ForEachLitSegment(static_cast<uint8_t>(minuteMask & 0xFF), 3, addSegment);
    for (const Point& dot : kColonDots)
        for (const platform::Rect& rect : ColonDotRects(dot.x, dot.y))
            rects.push_back(rect);
    return rects;
}

FacePixels PixelsOf(const std::vector<platform::Rect>& rects)
{
    FacePixels pixels{};
    // Both loops are clipped before a pixel is touched, since a row outside the array would be out
    // of bounds and bitset::set throws for a column beyond its size. Overlapping rectangles just
    // set the same bit again.
    for (const platform::Rect& rect : rects)
        for (int y = rect.top < 0 ? 0 : rect.top; y < rect.bottom && y < kFaceHeight; ++y)
            for (int x = rect.left < 0 ? 0 : rect.left; x < rect.right && x < kFaceWidth; ++x)
                pixels[y].set(static_cast<size_t>(x));
    return pixels;
}

FacePixels FacePixelsAt(int hour, int minute) { return PixelsOf(FaceRects(hour, minute)); }

} // namespace clockface
