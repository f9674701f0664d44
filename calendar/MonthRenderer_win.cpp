// The month sheet: title, day names and the day cells of the current month, today marked in the
// desktop colour.
#include "calendar/MonthRenderer.h"

#include "calendar/Calendar.h"
#include "calendar/MonthLayout.h"
#include "platform/Handles.h"
#include "platform/LocalTime.h"

signed char g_daysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
wchar_t g_dayCells[42][4] = {};

namespace {

constexpr int kFebruary = 1;

void DrawCentred(HDC dc, const wchar_t* text, RECT rect)
{
    DrawTextW(dc, text, -1, &rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

// Fills the day cells of the month, February counting 29 days while a leap year's are filled.
void FillMonthCells(int year, int month, int firstColumn)
{
    const bool leapFebruary = month - 1 == kFebruary && calendar::IsLeapYear(year);
    if (leapFebruary)
        g_daysInMonth[kFebruary] = 29;
    calendar::FillDayCells(reinterpret_cast<char16_t(*)[4]>(g_dayCells), firstColumn, g_daysInMonth[month - 1]);
    if (leapFebruary)
        g_daysInMonth[kFebruary] = 28;
}

} // namespace

CMonthRenderer::CMonthRenderer(BOOL weekStartsOnSunday) : m_weekStartsOnSunday(weekStartsOnSunday)
{
    LoadCalendarNames(weekStartsOnSunday);
}

CMonthRenderer::~CMonthRenderer() { Release(); }

void CMonthRenderer::SetFontName(const std::wstring& name)
{
    if (!name.empty())
        m_fontName = name;
}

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
    m_previousBitmap = SelectObject(m_hSheetDC, m_hSheetBitmap);

    platform::UniqueFont font(CreateFontW(m_textSize, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                          DEFAULT_PITCH | FF_DONTCARE, m_fontName.c_str()));
    platform::SelectGuard fontSelected(m_hSheetDC, font.Get());
    TEXTMETRICW metrics{};
    GetTextMetricsW(m_hSheetDC, &metrics);
    ::SetTextColor(m_hSheetDC, m_textColor);
    SetBkMode(m_hSheetDC, TRANSPARENT);
    m_cellWidth = metrics.tmMaxCharWidth + 2 * metrics.tmAveCharWidth;
    m_cellHeight = metrics.tmHeight + 4;

    const platform::LocalDateTime now = platform::CurrentLocalTime();
    const int firstColumn =
        calendar::FirstDayColumn(calendar::WeekdayOf(now.year, now.month, 1), m_weekStartsOnSunday != FALSE);
    FillMonthCells(now.year, now.month, firstColumn);

    const std::wstring title = std::wstring(g_monthNames[now.month - 1]) + L" " + std::to_wstring(now.year);
    const calendar::SheetSize size = calendar::MonthSheetSize(m_cellWidth, m_cellHeight, g_dayCells[35][0] == L'\0');
    m_width = size.width;
    m_height = size.height;

    RECT sheet{0, 0, m_width, m_height};
    FillRect(m_hSheetDC, &sheet, background.Get());
    DrawCentred(m_hSheetDC, title.c_str(),
                RECT{0, 0, static_cast<LONG>(title.size()) * metrics.tmMaxCharWidth / 2, m_cellHeight});

    platform::UniqueBrush today(CreateSolidBrush(GetSysColor(COLOR_BACKGROUND)));
    const std::wstring todayText = std::to_wstring(now.day);
    for (int j = 0; j < 49; ++j) {
        const int left = (j % 7) * m_cellWidth;
        const int top = (j / 7 + 1) * m_cellHeight;
        RECT cell{left, top, left + m_cellWidth, top + m_cellHeight};
        if (j < 7) {
            DrawCentred(m_hSheetDC, g_dayAbbrevs[j], cell);
            continue;
        }
        const wchar_t* day = g_dayCells[j - 7];
        if (day[0] == L'\0')
            continue;
        if (todayText == day)
            FillRect(m_hSheetDC, &cell, today.Get());
        DrawCentred(m_hSheetDC, day, cell);
    }
    return m_hSheetDC;
}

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
