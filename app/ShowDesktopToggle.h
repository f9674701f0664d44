// CShowDesktopToggle: the show-desktop button of the main dialog. The first press minimizes every
// window through the shell and hides the desktop icons, so that the wallpaper shows alone; the
// next press, or the restore timer two minutes later, brings the icons back.
#pragma once

#include <windows.h>

#include <functional>

class CShowDesktopToggle {
public:
    // The dialog, which owns the restore timer and is brought back on top, and its button.
    void Attach(HWND dialog, HWND button);

    // `parkDialog` runs while the desktop is being shown: the dialog goes to the tray with its
    // edits dropped.
    void OnPress(const std::function<void()>& parkDialog);
    // kRestoreDesktopTimerId fired: the icons come back and the timer stops. The next press still
    // counts as the second one, which shows the windows again.
    void OnRestoreTimer();

private:
    HWND m_dialog = nullptr;
    HWND m_button = nullptr;
    bool m_nextPressShowsDesktop = true;
};
