// CBrindleDlg: the main dialog, which owns the settings in memory (what the program runs on and
// what the controls show), the queue and its editor, the history of wallpapers and the deck of
// the picks without repeats, the wallpaper service, the clock, the tray icon, the show-desktop
// button, the timers, the hotkeys and the binding of the hook library for the program's life; it
// routes their messages to them by control id, and a change of the options to the parts that
// follow it.
#pragma once

#include <windows.h>
#include <shellapi.h>
#include <commctrl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CalendarStyleEditor.h"
#include "app/HotkeyRules.h"
#include "app/MenuvaneBinding.h"
#include "app/Messages.h"
#include "app/QueueEditor.h"
#include "app/RemoteCommands.h"
#include "app/SettingsRoute.h"
#include "app/ShowDesktopToggle.h"
#include "app/Timers.h"
#include "app/TrayIcon.h"
#include "platform/DataExchange.h"
#include "platform/Dialog.h"
#include "platform/Handles.h"
#include "platform/ScreenLayout.h"
#include "settings/Settings.h"
#include "wallpaper/Queue.h"
#include "wallpaper/QueuePicking.h"
#include "wallpaper/ShuffleDeck.h"
#include "wallpaper/WallpaperHistory.h"

class CAutoUpdater;
class CClock;
namespace wallpaper {
class CWallpaperService;
}


class CBrindleDlg : public platform::CDialog, private app::SettingsTargets {
public:
    CBrindleDlg();
    ~CBrindleDlg() override;

    // The controls from the saved settings and the stored queue, pending edits dropped.
    void LoadDialogSettings();
    // The draft's grid and calendar become the saved ones and are stored with the queue (and the
    // start-up values, as they stand); then one application when asked.
    void SaveSettings(bool applyWallpaper);
    void DestroyWindow() override;

    // The one way the wallpaper changes, with the settings ApplicationSettings gives; each
    // application is recorded in the history behind "Previous".
    void ApplyWallpaper(wallpaper::ApplicationMode mode);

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
    void ShowResolution(int* width, int* height);
    void ShowResolutionAndCentre();

    // The screens change under the program: a burst of changes settles, then the clock and the
    // dialog follow, and the wallpaper is composed again with the pictures it shows.
    void OnScreensChanged();
    void OnScreenSettleTimer();
    void FollowScreens(const platform::ScreenLayout& layout);
    void ApplyAgain();
    // The mode of the applications that follow the check box: random or next in order.
    wallpaper::ApplicationMode CheckedMode() const;
    void OnRandomize();

    // Translation.
    void TranslateMainDialog();

    // "Set Current": the selected entry applied at once.
    void OnSetCurrent();

    // "Next" (the tray, its hotkey, "-next") after saving the dialog's settings, and the rotation:
    // forward through the history where "Previous" went back, else a new application.
    void OnNextImage();
    void ShowNext();
    // "Previous": the usable record before the one shown, as it was composed.
    void ShowPrevious();
    bool HasPrevious() const;
    void ShowRecord(size_t index);
    bool RecordUsable(const wallpaper::HistoryRecord& record) const;
    // The entries of `picks` on the grid of `shown`, beginning with `first`.
    void RecordApplication(const settings::Settings& shown, const std::vector<int>& picks, int32_t first);
    // After every application: the tray's day, and "exit after".
    void EndApplication(const settings::Settings& shown);
    void OnRemoteCommand(app::RemoteCommand command);

    // Hotkeys: registered on this dialog under their actions' ids; a refused one is named.
    settings::HotkeySettings UseHotkeys(const settings::HotkeySettings& hotkeys) override;
    void OnHotkey(WPARAM id);

    // Shell integration and tray.
    LRESULT ParkToTray();
    LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    void ShowFromTray();
    void OnTaskbarCreated();

    // Options: the options dialog edits a copy of the saved settings; OK stores it and tells
    // the running parts what changed.
    void OnOptions();
    void ShowClock(bool shown) override;
    void UseLanguage(const std::wstring& language) override;
    void FollowMenuvaneItems(const settings::DisplaySettings& display) override;
    void AnnounceExcludedPrograms() override;
    void RestartRotation(const settings::StartupSettings& startup) override;

    std::wstring m_exeDir;
    // What the program runs on: loaded once at start-up, changed by a save and by the options.
    settings::Settings m_saved;
    // What the controls show: the data exchange fills and reads it; Cancel makes it the saved
    // settings again. Which of the two an application uses is ApplicationSettings' rule.
    settings::Settings m_draft;
    // The queue the list box is drawn from.
    wallpaper::Queue m_queue;
    // The wallpapers behind "Previous" and the deck of the picks without repeats, each stored
    // after every change.
    wallpaper::WallpaperHistory m_history;
    wallpaper::ShuffleDeck m_deck;
    // Edits m_queue and parts of m_draft; declared after both.
    CQueueEditor m_editor;
    CCalendarStyleEditor m_calendarStyle;

    platform::UniqueIcon m_hIcon;
    std::unique_ptr<wallpaper::CWallpaperService> m_wallpaper;
    platform::ScreenSettle m_screens;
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
    platform::CWnd m_noRepeatsCheck;
    platform::CWnd m_applyButton;
    platform::CWnd m_showDesktopButton;
    platform::CWnd m_setCurrentButton;
    platform::CWnd m_rowsSpin;
    platform::CWnd m_colsSpin;
};
