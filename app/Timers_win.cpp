// The dialog's timers: rotation, desktop restore and midnight, and the clock moving under them.
#include "app/BrindleDlg.h"
#include "app/MidnightDelay.h"
#include "app/ShellIntegration.h"
#include "platform/LocalTime.h"
#include "resources/ResourceIds.h"

namespace {

int DayNumber(const platform::LocalDateTime& t) { return (t.year * 100 + t.month) * 100 + t.day; }

} // namespace

void CBrindleDlg::OnTimer(UINT_PTR timerId)
{
    switch (timerId) {
    case kRotationTimerId:
        ApplyWallpaper(RandomizeMode());
        break;
    case kRestoreDesktopTimerId:
        if (HWND icons = FindDesktopIconView())
            ShowWindow(icons, SW_SHOW);
        SetButtonBitmap(m_showDesktopButton, IDB_DESKTOP_EMPTY);
        KillTimer(m_hWnd, kRestoreDesktopTimerId);
        break;
    case kMidnightTimerId: {
        ApplyWallpaper(RandomizeMode());
        KillTimer(m_hWnd, kMidnightTimerId);
        const platform::LocalDateTime now = platform::CurrentLocalTime();
        SetTimer(m_hWnd, kMidnightTimerId, app::MillisecondsToMidnightAtTick(now.hour, now.minute, now.second),
                 nullptr);
        break;
    }
    default:
        break;
    }
}

void CBrindleDlg::ArmMidnightTimer()
{
    const platform::LocalDateTime now = platform::CurrentLocalTime();
    SetTimer(m_hWnd, kMidnightTimerId, app::MillisecondsToMidnightAtStart(now.hour, now.minute, now.second), nullptr);
}

// After sleep, or when the clock or the time zone changed, the midnight timer counts toward the
// wrong moment and the date shown may be stale.
void CBrindleDlg::OnClockMoved()
{
    KillTimer(m_hWnd, kMidnightTimerId);
    ArmMidnightTimer();
    if (DayNumber(platform::CurrentLocalTime()) != m_lastApplicationDay)
        ApplyWallpaper(RandomizeMode());
}
