// CMonthRenderer: draws the current month as a small sheet with the names it is given, for one
// render.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "calendar/CalendarNames.h"

class CMonthRenderer {
public:
    CMonthRenderer(bool weekStartsOnSunday, calendar::CalendarNames names);
    ~CMonthRenderer();
    CMonthRenderer(const CMonthRenderer&) = delete;
    CMonthRenderer& operator=(const CMonthRenderer&) = delete;

    void SetFontName(const std::wstring& name);
    void SetTextSize(int32_t size);
    void SetTextColor(COLORREF colour) { m_textColor = colour; }
    void SetBackColor(COLORREF colour) { m_backColor = colour; }

    // Draws the sheet for today into a DC compatible with the reference; returns that DC, which
    // keeps the sheet bitmap selected until Release.
    HDC Draw(HDC reference);
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    void Release();
    // The day cells of the last sheet drawn: six weeks of seven in display order, each a decimal
    // day number or empty.
    std::u16string DayCell(int index) const { return m_dayCells[index]; }
    const calendar::CalendarNames& Names() const { return m_names; }

    // The sheet bitmap is always this large; a layout beyond it is clipped.
    static constexpr int kSheetWidth = 800;
    static constexpr int kSheetHeight = 600;

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_cellWidth = 0;
    int32_t m_cellHeight = 0;
    int32_t m_textSize = 24;
    std::wstring m_fontName = L"Garamond";
    HDC m_hSheetDC = nullptr;
    HBITMAP m_hSheetBitmap = nullptr;
    COLORREF m_textColor = RGB(0, 255, 0);
    COLORREF m_backColor = RGB(255, 255, 255);
    bool m_weekStartsOnSunday;
    calendar::CalendarNames m_names;
    char16_t m_dayCells[42][4] = {};
    HGDIOBJ m_previousBitmap = nullptr;
};
