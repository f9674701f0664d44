// CTrayIcon: the program's one icon in the notification area. One record serves every call: it
// is added with the program's icon, then shows the day of the month with the date as its tip, is
// added again when a restarted shell has forgotten it, and is removed when the object goes.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include "platform/Handles.h"

class CTrayIcon {
public:
    CTrayIcon() = default;
    ~CTrayIcon() { Remove(); }
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;

    // Adds the icon on the owner's window with the program's icon (borrowed, not owned) and
    // name, then shows the day.
    void Add(HWND owner, HICON programIcon);
    // The day's own icon and the date in the current language; the tray keeps what it shows
    // when the day's icon cannot be had.
    void ShowDay();
    // The shell broadcasts "TaskbarCreated" when its taskbar is made anew.
    void OnTaskbarCreated();
    void Remove();

private:
    NOTIFYICONDATAW m_record{};
    platform::UniqueIcon m_dayIcon;
};
