// Popup menus on the screen: the program's, found by their window, and the driver's own for comparison.
#pragma once

#include "Driver.h"
#include "Pixels.h"

#include <vector>

namespace shell {

// The visible popup menu window ("#32768") of a process.
e2e::Window FindPopupMenu(DWORD pid);
e2e::Window WaitForPopupMenu(DWORD pid, e2e::Millis timeout = e2e::kStepWait);

// The picture of a window once it has painted: most of it differs from what the screen showed
// there before the window came (`before`, the whole screen), and two readings in a row agree.
// Wine shows a window before it paints it, so agreement alone could catch the desktop behind.
Pixels PaintedPicture(const e2e::Window& window, const Pixels& before);

// The whole screen, for PaintedPicture.
Pixels CaptureWholeScreen();

// One line of a menu: a command with its text, or a separator (no text).
struct MenuLine {
    UINT id;
    const wchar_t* text;
    bool grayed = false;
};

// Shows a popup menu of these lines, `defaultId` in bold, on a window of this driver, takes its
// picture and closes it again. A menu of another process cannot be read from outside under
// Wine (its handle is no menu in any other process), so its lines are compared as drawn: the
// same lines of the same font draw the same pixels.
testing::AssertionResult PictureOfMenu(const std::vector<MenuLine>& lines, UINT defaultId, Pixels& picture);

}  // namespace shell
