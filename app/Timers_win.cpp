// The dialog's rotation and midnight timers, and the clock moving under them.
#include "app/Timers.h"

#include "app/Messages.h"
#include "app/MidnightDelay.h"
#include "platform/LocalTime.h"

namespace {

// Packs the date into decimal digits: 7 March 2024 gives (2024 * 100 + 3) * 100 + 7 = 20240307, so
// two calendar dates compare equal only when they are the same day.
int DayNumber(const platform::LocalDateTime& t) { return (t.year * 100 + t.month) * 100 + t.day; }

} // namespace

bool CDialogTimers::StartRotation(const settings::StartupSettings& startup)
{
    if (!startup.useTimer || startup.timerMinutes <= 0)
        return false;
    m_rotationTimerId =
        SetTimer(m_dialog, kRotationTimerId, app::RotationPeriodMilliseconds(startup.timerMinutes), nullptr);
    return true;
}

void CDialogTimers::RestartRotation(const settings::StartupSettings& startup)
{
    // Zero means no rotation timer is held; the reset keeps that true when StartRotation declines
    // to set a new one.
    if (m_rotationTimerId != 0) {
        KillTimer(m_dialog, m_rotationTimerId);
        m_rotationTimerId = 0;
    }
    StartRotation(startup);
}

void CDialogTimers::ArmMidnight()
{
    const platform::LocalDateTime now = platform::CurrentLocalTime();
    SetTimer(m_dialog, kMidnightTimerId, app::MillisecondsToMidnightAtStart(now.hour, now.minute, now.second),
             nullptr);
}

void CDialogTimers::NoteApplication() { m_lastApplicationDay = DayNumber(platform::CurrentLocalTime()); }

bool CDialogTimers::OnTimer(UINT_PTR timerId)
{
    switch (timerId) {
    case kRotationTimerId:
        ApplyOrHold();
        return true;
    case kHoldTimerId:
        if (m_mustHold())
            return true;
        KillTimer(m_dialog, kHoldTimerId);
        m_holding = false;
        m_apply();
        return true;
    case kMidnightTimerId: {
        ApplyOrHold();
        KillTimer(m_dialog, kMidnightTimerId);
        const platform::LocalDateTime now = platform::CurrentLocalTime();
        SetTimer(m_dialog, kMidnightTimerId, app::MillisecondsToMidnightAtTick(now.hour, now.minute, now.second),
                 nullptr);
        return true;
    }
    default:
        return false;
    }
}

void CDialogTimers::OnClockMoved()
{
    KillTimer(m_dialog, kMidnightTimerId);
    ArmMidnight();
    if (DayNumber(platform::CurrentLocalTime()) != m_lastApplicationDay)
        ApplyOrHold();
}

void CDialogTimers::ApplyOrHold()
{
    if (m_holding)
        return; // the one application at the end of the hold covers this one too
    if (!m_mustHold()) {
        m_apply();
        return;
    }
    // The shell tells no end of a full-screen state, so it is asked again until it ends.
    m_holding = true;
    SetTimer(m_dialog, kHoldTimerId, kHoldPollMilliseconds, nullptr);
}
