// The calendar object. The settings, names, month sheet and day icon arrive with the calendar
// and tray work; until then the object only knows its owner window.
#include "calendar/Calendar.h"

CCalendar::CCalendar(HWND owner) : m_hOwner(owner) { LoadSettings(); }

CCalendar::~CCalendar() = default;

void CCalendar::LoadSettings() {}

void CCalendar::UpdateDayIcon() {}
