// The month sheet: title, day names and the day cells of the current month, today marked in the
// desktop colour.
#include "calendar/MonthRenderer.h"

#include <utility>

#include "calendar/MonthLayout.h"
#include "platform/Handles.h"
#include "platform/LocalTime.h"
#include "platform/TextConvert.h"

namespace {

// Renders the current month into a memory bitmap whose grid is sized from the chosen font. Draw
// discards any earlier sheet, measures the font, fills the day cells, then paints the background,
// title, day names and dates in that order. The DC it returns stays owned by the renderer, so
// callers must finish with it before Release, the next Draw or the destructor.
constexpr int kFebruary = 1;
constexpr signed char kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

void DrawCentred(HDC dc, const std::u16string& text, RECT rect)
{
    const std::wstring shown = platform::ToWide(text);
    DrawTextW(dc, shown.c_str(), -1, &rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

// Takes month as 1 to 12 and shifts it to the table's zero-based index; February of 2024 gives 29,
// of 2023 the table's 28.
int DaysInMonth(int year, int month)
{
    return month - 1 == kFebruary && calendar::IsLeapYear(year) ? 29 : kDaysInMonth[month - 1];
}

} // namespace

CMonthRenderer::CMonthRenderer(bool weekStartsOnSunday, calendar::CalendarNames names)
    : m_weekStartsOnSunday(weekStartsOnSunday), m_names(std::move(names))
{
}

CMonthRenderer::~CMonthRenderer() { Release(); }

void CMonthRenderer::SetFontName(const std::wstring& name)
{
    if (!name.empty())
        m_fontName = name;
}

// Zero or a negative size keeps the previous one, so CreateFontW gets a positive height, which it
// reads as the cell height.
void CMonthRenderer::SetTextSize(int32_t size)
{
    if (size > 0)
        m_textSize = size;
}

HDC CMonthRenderer::Draw(HDC reference)
{
    platform::UniqueBrush background(CreateSolidBrush(m_backColor));
    Release();
    m_hSheetDC = CreateCompatibleDC(reference);
    m_hSheetBitmap = CreateCompatibleBitmap(reference, kSheetWidth, kSheetHeight);
    if (!m_hSheetDC || !m_hSheetBitmap) {
        Release();
        return nullptr;
    }
    // The DC's original bitmap is kept so that Release can put it back before deleting ours.
    m_previousBitmap = SelectObject(m_hSheetDC, m_hSheetBitmap);

    platform::UniqueFont font(CreateFontW(m_textSize, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                          DEFAULT_PITCH | FF_DONTCARE, m_fontName.c_str()));
    // Declared after the font, so it is destroyed first and the font is out of the DC before being
    // deleted.
    platform::SelectGuard fontSelected(m_hSheetDC, font.Get());
    TEXTMETRICW metrics{};
    GetTextMetricsW(m_hSheetDC, &metrics);
    ::SetTextColor(m_hSheetDC, m_textColor);
    SetBkMode(m_hSheetDC, TRANSPARENT);
    m_cellWidth = metrics.tmMaxCharWidth + 2 * metrics.tmAveCharWidth;
    m_cellHeight = metrics.tmHeight + 4;

    // The clock is read once, so title, day cells and today's mark agree even if midnight passes
    // while drawing.
    const platform::LocalDateTime now = platform::CurrentLocalTime();
    const int firstColumn =
        calendar::FirstDayColumn(calendar::WeekdayOf(now.year, now.month, 1), m_weekStartsOnSunday);
    calendar::FillDayCells(m_dayCells, firstColumn, DaysInMonth(now.year, now.month));

    const std::u16string title = m_names.months[static_cast<size_t>(now.month - 1)] + u" " +
                                 platform::ToU16(std::to_wstring(now.year));
    // Cell 35 opens the sixth week, and the dates are contiguous, so if it is empty the whole row
    // is. A 31-day month starting in column 4 ends in cell 34; starting in column 5 it reaches
    // cell 35.
    const calendar::SheetSize size = calendar::MonthSheetSize(m_cellWidth, m_cellHeight, m_dayCells[35][0] == u'\0');
    m_width = size.width;
    m_height = size.height;

    RECT sheet{0, 0, m_width, m_height};
    FillRect(m_hSheetDC, &sheet, background.Get());
    DrawCentred(m_hSheetDC, title,
                RECT{0, 0, static_cast<LONG>(title.size()) * metrics.tmMaxCharWidth / 2, m_cellHeight});

    platform::UniqueBrush today(CreateSolidBrush(GetSysColor(COLOR_BACKGROUND)));
    const std::u16string todayText = platform::ToU16(std::to_wstring(now.day));
    // The first seven steps are the day names, the other 42 the day cells; the title keeps the row
    // above. For j = 16 the column is 2, the grid row 3 and the day cell 9.
    for (int j = 0; j < 49; ++j) {
        const int left = (j % 7) * m_cellWidth;
        const int top = (j / 7 + 1) * m_cellHeight;
        RECT cell{left, top, left + m_cellWidth, top + m_cellHeight};
        if (j < 7) {
            DrawCentred(m_hSheetDC, m_names.days[static_cast<size_t>(j)], cell);
            continue;
        }
        const std::u16string day = m_dayCells[j - 7];
        if (day.empty())
            continue;
        // The mark is filled before the number is drawn, as the fill would otherwise cover it.
        if (todayText == day)
            FillRect(m_hSheetDC, &cell, today.Get());
        DrawCentred(m_hSheetDC, day, cell);
    }
    return m_hSheetDC;
}

// A bitmap cannot be deleted while selected into a DC, so the original goes back in first. Handles
// are cleared as they are freed, which makes repeated calls and a half-finished Draw harmless
// here.
void CMonthRenderer::Release()
{
    if (m_hSheetDC) {
        if (m_previousBitmap)
            SelectObject(m_hSheetDC, m_previousBitmap);
        DeleteDC(m_hSheetDC);
        m_hSheetDC = nullptr;
    }
    m_previousBitmap = nullptr;
    if (m_hSheetBitmap) {
        DeleteObject(m_hSheetBitmap);
        m_hSheetBitmap = nullptr;
    }
}
