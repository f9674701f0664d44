// The tray icon's mouse handling, its context menu and the return of the dialog from the tray.
#include "app/BrindleDlg.h"
#include "app/HiddenWindows.h"
#include "app/ShellIntegration.h"
#include "platform/Handles.h"
#include "resources/ResourceIds.h"
#include "translation/Translator.h"
#include "wallpaper/WallpaperService.h"

LRESULT CBrindleDlg::OnTrayNotify(WPARAM, LPARAM lParam)
{
    switch (static_cast<UINT>(lParam)) {
    case WM_LBUTTONDBLCLK:
        SetForegroundWindow(m_hWnd);
        ShowFromTray();
        break;
    case WM_RBUTTONUP: {
        POINT cursor{};
        GetCursorPos(&cursor);
        platform::UniqueMenu menu(LoadMenuW(platform::ResourceModule(), MAKEINTRESOURCEW(IDR_TRAY_MENU)));
        if (!menu)
            break;
        g_translator.TranslateMenu(menu.Get(), IDR_TRAY_MENU);
        HMENU popup = GetSubMenu(menu.Get(), 0);
        SetMenuDefaultItem(popup, ID_TRAY_CONFIGURE, FALSE);
        EnableMenuItem(popup, ID_TRAY_PREVIOUS_IMAGE, MF_BYCOMMAND | (HasPrevious() ? MF_ENABLED : MF_GRAYED));
        EnableMenuItem(popup, ID_TRAY_SHOW_HIDDEN, MF_BYCOMMAND | (app::AnyWindowHidden() ? MF_ENABLED : MF_GRAYED));
        // Without the foreground the menu would not close when the user clicks elsewhere.
        SetForegroundWindow(m_hWnd);
        TrackPopupMenu(popup, TPM_RIGHTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, m_hWnd, nullptr);
        Post(WM_NULL);
        break;
    }
    default:
        break;
    }
    return 1;
}

void CBrindleDlg::ShowFromTray()
{
    // The queue's current entry is the one the last application began with.
    m_editor.SelectCurrent();

    // Before the first park there is no place to come back to: the dialog stays and comes forward.
    if (!m_parkedOnce) {
        SetForegroundWindow(m_hWnd);
        BringWindowToTop(m_hWnd);
        return;
    }
    RECT tray{};
    GetTrayNotifyRect(tray);
    DrawAnimatedRects(m_hWnd, IDANI_CAPTION, &tray, &m_restoreRect);
    MoveWindow(m_hWnd, m_restoreRect.left, m_restoreRect.top, m_restoreRect.right - m_restoreRect.left,
               m_restoreRect.bottom - m_restoreRect.top, TRUE);
}

void CBrindleDlg::OnTaskbarCreated() { m_trayIcon.OnTaskbarCreated(); }
