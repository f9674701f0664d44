// The calendar overlay: the names from the string table, the sheet rendered and blended on.
#include "calendar/CalendarOverlay.h"

#include "calendar/Blend.h"
#include "calendar/MonthRenderer.h"
#include "platform/TextConvert.h"
#include "resources/ResourceIds.h"
#include "translation/Translator.h"

namespace calendar {

// Turns the calendar settings and the translated names into a month sheet mixed onto the canvas.
// LoadCalendarNames cuts two string lists into labels, and DrawCalendarOverlay gives such labels
// to a renderer and passes the drawn DC to BlendOnto. Both must get the same week start, because
// the day labels arrive already in display order while the dates are placed by the setting.
CalendarNames LoadCalendarNames(bool weekStartsOnSunday)
{
    return NamesFromLists(platform::ToU16(g_translator.LoadText(IDS_DAY_ABBREVS)),
                          platform::ToU16(g_translator.LoadText(IDS_MONTH_NAMES)), weekStartsOnSunday);
}

void DrawCalendarOverlay(HDC canvas, HDC reference, const settings::CalendarSettings& calendar,
                         const CalendarNames& names)
{
    if (!calendar.enabled)
        return;
    CMonthRenderer renderer(calendar.weekStartsOnSunday, names);
    renderer.SetFontName(calendar.fontName);
    renderer.SetTextColor(calendar.textColor);
    renderer.SetBackColor(calendar.backColor);
    renderer.SetTextSize(calendar.textSize);
    HDC sheet = renderer.Draw(reference);
    if (!sheet)
        return;
    // The size is known only after Draw, which derives it from the font's metrics.
    const int width = renderer.GetWidth();
    const int height = renderer.GetHeight();
    BlendMix mix;
    // This is the sheet's share of the mix: a larger value makes the sheet more opaque, and one
    // above 255 is refused by BlendPixels, leaving the canvas unchanged.
    mix.weight = static_cast<uint32_t>(calendar.transparency);
    if (calendar.transparentBack)
        mix.key = calendar.backColor;
    BlendOnto(canvas, {static_cast<int32_t>(calendar.startX), static_cast<int32_t>(calendar.startY), width, height},
              sheet, {0, 0, width, height}, mix);
}

} // namespace calendar
