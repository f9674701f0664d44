// The show-desktop button: the shell's minimize-all, the desktop icons and the restore timer.
#include "app/ShowDesktopToggle.h"

#include "app/ButtonBitmap.h"
#include "app/Messages.h"
#include "app/ShellIntegration.h"
#include "resources/ResourceIds.h"

// Must run before the other two methods, which draw on the button and run the timer on the dialog
// stored here. The button's picture follows the icons: IDB_DESKTOP_EMPTY while they show,
// IDB_DESKTOP_ICONS once a press has hidden them.
void CShowDesktopToggle::Attach(HWND dialog, HWND button)
{
    m_dialog = dialog;
    m_button = button;
    app::SetButtonBitmap(m_button, IDB_DESKTOP_EMPTY);
}

void CShowDesktopToggle::OnPress(const std::function<void()>& parkDialog)
{
    HWND icons = FindDesktopIconView();
    if (m_nextPressShowsDesktop) {
        ShellMinimizeAll(true);
        parkDialog();
        if (icons)
            ShowWindow(icons, SW_HIDE);
        app::SetButtonBitmap(m_button, IDB_DESKTOP_ICONS);
        SetTimer(m_dialog, kRestoreDesktopTimerId, kRestoreDesktopMilliseconds, nullptr);
    } else {
        if (icons)
            ShowWindow(icons, SW_SHOW);
        ShellMinimizeAll(false);
        SetWindowPos(m_dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        app::SetButtonBitmap(m_button, IDB_DESKTOP_EMPTY);
    }
    m_nextPressShowsDesktop = !m_nextPressShowsDesktop;
}

void CShowDesktopToggle::OnRestoreTimer()
{
    if (HWND icons = FindDesktopIconView())
        ShowWindow(icons, SW_SHOW);
    app::SetButtonBitmap(m_button, IDB_DESKTOP_EMPTY);
    // A window timer repeats until it is killed.
    KillTimer(m_dialog, kRestoreDesktopTimerId);
}
