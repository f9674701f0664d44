// The calendar object: its names from the string table, its canvas and monitors released.
#include "calendar/Calendar.h"

#include "calendar/CalendarNames.h"
#include "platform/TextConvert.h"
#include "resources/ResourceIds.h"
#include "translation/Translator.h"

wchar_t g_dayAbbrevs[7][4] = {L"Lun", L"Mar", L"Mer", L"Jeu", L"Ven", L"Sam", L"Dim"};
wchar_t g_monthNames[12][20] = {L"Janvier", L"F\u00e9vrier", L"Mars",      L"Avril",   L"Mai",      L"Juin",
                                L"Juillet", L"Ao\u00fbt",    L"Septembre", L"Octobre", L"Novembre", L"D\u00e9cembre"};

void LoadCalendarNames(BOOL weekStartsOnSunday)
{
    // wchar_t and char16_t are both UTF-16 here; the tables are filled in place.
    calendar::FillDaySlots(reinterpret_cast<char16_t(*)[4]>(g_dayAbbrevs),
                           platform::ToU16(g_translator.LoadText(IDS_DAY_ABBREVS)), weekStartsOnSunday != FALSE);
    calendar::FillMonthSlots(reinterpret_cast<char16_t(*)[20]>(g_monthNames),
                             platform::ToU16(g_translator.LoadText(IDS_MONTH_NAMES)));
}

CCalendar::CCalendar(HWND owner) : m_hOwner(owner) {}

CCalendar::~CCalendar()
{
    // A composition cut short still owns its canvas; monitors are freed after every render.
    ReleaseCanvas();
    DeleteMonitors();
}

void CCalendar::ReleaseCanvas()
{
    if (m_hCanvasDC) {
        DeleteDC(m_hCanvasDC);
        m_hCanvasDC = nullptr;
    }
    if (m_hCanvas) {
        DeleteObject(m_hCanvas);
        m_hCanvas = nullptr;
    }
    if (m_hWindowDC) {
        ReleaseDC(m_hOwner, m_hWindowDC);
        m_hWindowDC = nullptr;
    }
}

void CCalendar::DeleteMonitors()
{
    for (CMonitor* monitor : m_monitors)
        delete monitor;
    m_monitors.clear();
}
