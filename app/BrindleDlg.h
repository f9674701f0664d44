// CBrindleDlg: the main dialog, which owns every setting in memory, the queue and its editor, the
// wallpaper service, the clock, the tray icon, the show-desktop button, the timers and the binding
// of the hook library for the program's life; it routes their messages to them by control id.
#pragma once

#include <windows.h>
#include <shellapi.h>
#include <commctrl.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/CalendarStyleEditor.h"
#include "app/MenuvaneBinding.h"
#include "app/Messages.h"
#include "app/QueueEditor.h"
#include "app/ShowDesktopToggle.h"
#include "app/Timers.h"
#include "app/TrayIcon.h"
#include "platform/DataExchange.h"
#include "platform/Dialog.h"
#include "platform/Handles.h"
#include "settings/Settings.h"
#include "wallpaper/Queue.h"

class CAutoUpdater;
class CClock;
namespace wallpaper {
class CWallpaperService;
}


class CBrindleDlg : public platform::CDialog {
public:
    CBrindleDlg();
    ~CBrindleDlg() override;

    void LoadDialogSettings();
    void SaveSettings(BOOL applyWallpaper);
    void DestroyWindow() override;

    // Wallpaper change: 0 next in order, 1 random, 2 starting at the selected queue entry.
    void ApplyWallpaper(int mode);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(platform::CDataExchange& dx) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    bool OnNotify(const NMHDR& header, LRESULT& result) override;

private:
    // The dialog's own commands.
    void OnApply();
    void OnOk();
    void OnCancelChanges();
    void OnExit();
    void EnableApply();
    void OnCalendarEnable();
    HICON OnQueryDragIcon() const { return m_hIcon.Get(); }

    // Start-up steps.
    void DecideOpeningState(const std::wstring& commandLine);
    void StartRotation();
    void RunUpdateCheck();
    // A stage of the update run ended on its worker thread.
    void OnUpdateStage(WPARAM stage, LPARAM result);
    void ShowResolutionAndCentre();
    int RandomizeMode() const;

    // Translation.
    void TranslateMainDialog();

    // "Set Current": the selected entry applied at once.
    void OnSetCurrent();

    // Shell integration and tray.
    LRESULT ParkToTray();
    LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    void ShowFromTray();
    void OnTaskbarCreated();

    // Options.
    void OnOptions();

    // The settings as the dialog edits them: its data exchange fills and reads them.
    settings::Settings m_settings;
    // The calendar as last loaded or saved, which the applications show: edits count once saved.
    settings::CalendarSettings m_savedCalendar;
    // The queue the list box is drawn from.
    wallpaper::Queue m_queue;
    // Edit m_queue and parts of m_settings; declared after both.
    CQueueEditor m_editor;
    CCalendarStyleEditor m_calendarStyle;
    std::wstring m_exeDir;

    platform::UniqueIcon m_hIcon;
    std::unique_ptr<wallpaper::CWallpaperService> m_wallpaper;
    std::unique_ptr<CClock> m_pClock;
    CTrayIcon m_trayIcon;
    RECT m_restoreRect{};
    bool m_parkedOnce = false;
    CShowDesktopToggle m_showDesktop;
    CDialogTimers m_timers;
    MenuvaneBinding m_menuvane;
    // The update run while it goes on; its worker shares it.
    std::shared_ptr<CAutoUpdater> m_updater;

    // Control members, bound by DoDataExchange.
    platform::CWnd m_resolutionText;
    platform::CWnd m_colorDepthText;
    platform::CWnd m_randomizeCheck;
    platform::CWnd m_applyButton;
    platform::CWnd m_showDesktopButton;
    platform::CWnd m_setCurrentButton;
    platform::CWnd m_rowsSpin;
    platform::CWnd m_colsSpin;
};
