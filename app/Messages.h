// Private messages, timers and the tray icon id of the main dialog.
#pragma once

#include <windows.h>

constexpr UINT WM_TRAYNOTIFY = WM_USER + 1;
constexpr UINT WM_OPENOPTIONS = WM_USER + 2;
constexpr UINT WM_PARKTOTRAY = WM_USER + 3;
// The update run's worker thread ended a stage (wParam the stage, lParam its result).
constexpr UINT WM_UPDATESTAGE = WM_USER + 4;
// A preview's worker made a thumbnail (wParam the preview's thumbnail control).
constexpr UINT WM_THUMBNAILMADE = WM_USER + 5;
// A command the command line asked of this copy, once it has started (wParam the command).
constexpr UINT WM_REMOTECOMMAND = WM_USER + 6;

constexpr UINT_PTR kRotationTimerId = 1;
constexpr UINT_PTR kRestoreDesktopTimerId = 2;
constexpr UINT_PTR kMidnightTimerId = 3;
// While a change waits under a full-screen program: how often the shell's state is asked again.
constexpr UINT_PTR kHoldTimerId = 4;
constexpr UINT kHoldPollMilliseconds = 1000;
constexpr UINT kRestoreDesktopMilliseconds = 120000;
// The screens changed: a look this long after the last change, and again until they hold still.
constexpr UINT_PTR kScreenSettleTimerId = 5;
constexpr UINT kScreenSettleMilliseconds = 500;

// The program's one tray icon, on the main dialog's window.
constexpr UINT kTrayIconId = 108;

// Each timer of the main dialog has a number of its own: two that shared one would take each
// other's ticks.
static_assert(kRotationTimerId != kRestoreDesktopTimerId && kRotationTimerId != kMidnightTimerId &&
                  kRotationTimerId != kHoldTimerId && kRotationTimerId != kScreenSettleTimerId &&
                  kRestoreDesktopTimerId != kMidnightTimerId && kRestoreDesktopTimerId != kHoldTimerId &&
                  kRestoreDesktopTimerId != kScreenSettleTimerId && kMidnightTimerId != kHoldTimerId &&
                  kMidnightTimerId != kScreenSettleTimerId && kHoldTimerId != kScreenSettleTimerId,
              "the main dialog's timers have distinct numbers");
