// The calendar style editor: the font sample drawn in its control's WM_DRAWITEM, and the system's
// font and colour dialogs.
#include "app/CalendarStyleEditor.h"

#include <commdlg.h>

#include <string>

#include "calendar/PreviewRules.h"
#include "platform/Handles.h"
#include "resources/ResourceIds.h"
#include "translation/Translator.h"

void CCalendarStyleEditor::PaintContent(HDC dc, const RECT& item) const
{
    platform::UniqueFont font(CreateFontW(m_calendar.textSize, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE,
                                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                          DEFAULT_PITCH | FF_DONTCARE, m_calendar.fontName.c_str()));
    platform::SelectGuard selected(dc, font.Get());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF previousColour = SetTextColor(dc, m_calendar.textColor);
    // The width of six calendar cells, so that the word shows as the month sheet would draw it.
    const int boxWidth = 6 * metrics.tmMaxCharWidth + 12 * metrics.tmAveCharWidth;
    const int boxHeight = metrics.tmHeight + 4;
    int left = (item.right - item.left - boxWidth) / 2;
    int top = (item.bottom - item.top - boxHeight) / 2;
    if (left < 0)
        left = 2;
    if (top < 0)
        top = 2;
    platform::UniqueBrush background(CreateSolidBrush(m_calendar.backColor));
    FillRect(dc, &item, background.Get());
    RECT box{item.left + left, item.top + top, item.left + left + boxWidth, item.top + top + boxHeight};
    const std::wstring word = g_translator.LoadText(IDS_SAMPLE_WORD);
    DrawTextW(dc, word.c_str(), -1, &box, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    SetTextColor(dc, previousColour);
    SetBkMode(dc, previousMode);
}

bool CCalendarStyleEditor::OnDrawItem(const DRAWITEMSTRUCT& item) const
{
    if (item.CtlID != IDC_FONT_SAMPLE)
        return false;
    PaintContent(item.hDC, item.rcItem);
    return true;
}

void CCalendarStyleEditor::RedrawSample() const
{
    ::InvalidateRect(::GetDlgItem(m_dialog, IDC_FONT_SAMPLE), nullptr, FALSE);
}

bool CCalendarStyleEditor::OnCommand(UINT id, UINT code)
{
    if (code != BN_CLICKED)
        return false;
    if (id == IDC_FONT_BUTTON)
        PickFont();
    else if (id == IDC_BACK_COLOR_BUTTON)
        PickBackColor();
    else
        return false;
    return true;
}

void CCalendarStyleEditor::PickFont()
{
    LOGFONTW font{};
    {
        platform::WindowDC dc(m_dialog);
        font.lfHeight = calendar::FontHeightForPoints(m_calendar.textSize, GetDeviceCaps(dc.Get(), LOGPIXELSY));
    }
    lstrcpynW(font.lfFaceName, m_calendar.fontName.c_str(), LF_FACESIZE);
    CHOOSEFONTW choose{};
    choose.lStructSize = sizeof(choose);
    choose.hwndOwner = m_dialog;
    choose.lpLogFont = &font;
    choose.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    choose.rgbColors = m_calendar.textColor;
    if (!ChooseFontW(&choose))
        return;
    m_calendar.fontName = font.lfFaceName;
    m_calendar.textSize = calendar::PointsFromTenths(choose.iPointSize);
    m_calendar.textColor = choose.rgbColors;
    RedrawSample();
    m_edited();
}

void CCalendarStyleEditor::PickBackColor()
{
    static COLORREF customColours[16] = {};
    CHOOSECOLORW choose{};
    choose.lStructSize = sizeof(choose);
    choose.hwndOwner = m_dialog;
    choose.rgbResult = m_calendar.backColor;
    choose.lpCustColors = customColours;
    choose.Flags = CC_RGBINIT;
    if (!ChooseColorW(&choose))
        return;
    m_calendar.backColor = choose.rgbResult;
    RedrawSample();
    m_edited();
}
