// The shell's side of the tray: the taskbar, the icons its notification area shows and their tips.
#pragma once

#include "Driver.h"
#include "Pixels.h"

#include <ostream>
#include <string>
#include <vector>

namespace shell {

// The taskbar: the window that takes Shell_NotifyIcon's messages.
e2e::Window Taskbar();

// One icon that the notification area shows: its cell on the screen and its tip.
struct ShownIcon {
    e2e::Box cell;
    std::wstring tip;
};
std::ostream& operator<<(std::ostream& out, const ShownIcon& icon);
std::ostream& operator<<(std::ostream& out, const std::vector<ShownIcon>& icons);

// Reads the icons that the notification area shows now. Wine's taskbar draws its icons itself
// (no window per icon, unlike the stand-alone tray of a session without a desktop); what shows
// them from outside is the tooltip control it keeps for each icon, whose only tool covers the
// icon's cell and holds its tip. The tips are read through memory in the taskbar's process.
testing::AssertionResult ReadShownIcons(std::vector<ShownIcon>& icons);
// Reads until `accept` takes the icons or the time-out runs out; returns the last reading.
std::vector<ShownIcon> WaitForShownIcons(const std::function<bool(const std::vector<ShownIcon>&)>& accept,
                                         e2e::Millis timeout = e2e::kStepWait);

// Whether the shell holds an icon of this window and id: NIM_MODIFY that changes nothing
// succeeds for an icon the shell knows and fails for any other.
bool IconKnown(HWND owner, UINT id);
// Removes that icon from outside, as a restarted shell would have lost it.
testing::AssertionResult RemoveIcon(HWND owner, UINT id);

// The rectangle a program finds for the notification area: the taskbar's "TrayNotifyWnd" child,
// short of its clock; the taskbar itself when it has no such child; without a taskbar, a guess
// from the appbar's edge; without that, the lower right corner of the work area.
e2e::Box NotificationArea();

// The icon `id` of the program's own resources at the size the tray shows, drawn over the
// background of `shown` (the captured cell) where the taskbar draws it: what the cell must show.
Pixels ExpectedCell(int iconId, const Pixels& shown);

// A picture of the cell on the screen.
Pixels CaptureCell(const ShownIcon& icon);

}  // namespace shell
