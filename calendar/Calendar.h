// CCalendar: the calendar settings, the canvas of the wallpaper being composed and the record of
// the day-of-month tray icon.
#pragma once

#include <windows.h>

class CCalendar {
public:
    explicit CCalendar(HWND owner);
    ~CCalendar();
    CCalendar(const CCalendar&) = delete;
    CCalendar& operator=(const CCalendar&) = delete;

    void SetOwner(HWND owner) { m_hOwner = owner; }
    HWND Owner() const { return m_hOwner; }

    void LoadSettings();
    // Rebuilds the day icon and the date tooltip of the tray icon.
    void UpdateDayIcon();

private:
    HWND m_hOwner;
};
