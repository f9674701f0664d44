// The calendar object: its canvas and monitors released.
#include "calendar/Calendar.h"

CCalendar::CCalendar(HWND owner) : m_hOwner(owner) {}

CCalendar::~CCalendar()
{
    // A composition cut short still owns its canvas.
    ReleaseCanvas();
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
