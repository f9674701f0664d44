// CDialogTimers: the main dialog's rotation and midnight timers, and the clock moving under them.
// Each asks the dialog for one wallpaper application, unless the dialog says to hold it (a
// full-screen program in front): then one application is made once the hold ends, however many
// fell due meanwhile. The desktop's restore timer belongs to the show-desktop button.
#pragma once

#include <windows.h>

#include <functional>

#include "settings/Settings.h"

class CDialogTimers {
public:
    // `apply` makes one application in the dialog's current mode and reports it by
    // NoteApplication.
    // `mustHold` tells whether an application that falls due now waits.
    CDialogTimers(std::function<void()> apply, std::function<bool()> mustHold)
        : m_apply(std::move(apply)), m_mustHold(std::move(mustHold))
    {
    }

    void Attach(HWND dialog) { m_dialog = dialog; }

    // The rotation timer, when the start-up settings ask for one; false when they do not.
    bool StartRotation(const settings::StartupSettings& startup);
    // After the options changed: the old rotation timer stops, a new one starts when asked for.
    void RestartRotation(const settings::StartupSettings& startup);
    void ArmMidnight();
    // The local date of the application just made, to tell a new day after sleep or a clock change.
    void NoteApplication();

    // The rotation, midnight and hold timers; false for the timers of others.
    bool OnTimer(UINT_PTR timerId);
    // After sleep, or when the clock or the time zone changed, the midnight timer counts toward
    // the wrong moment and the date shown may be stale.
    void OnClockMoved();

    bool Holding() const { return m_holding; }

private:
    // The application that fell due, now or once the hold ends.
    void ApplyOrHold();

    std::function<void()> m_apply;
    std::function<bool()> m_mustHold;
    bool m_holding = false;
    HWND m_dialog = nullptr;
    UINT_PTR m_rotationTimerId = 0;
    int m_lastApplicationDay = 0;
};
