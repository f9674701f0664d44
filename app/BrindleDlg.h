// CBrindleDlg: the main dialog, which owns every setting in memory, the queue, the calendar, the
// clock, the tray icon, the timers and the binding of the hook library for the program's life.
#pragma once

#include <windows.h>
#include <shellapi.h>
#include <commctrl.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/MenuvaneBinding.h"
#include "app/Messages.h"
#include "app/TrayIcon.h"
#include "platform/DataExchange.h"
#include "platform/Dialog.h"
#include "platform/Handles.h"
#include "settings/Settings.h"
#include "wallpaper/Queue.h"

class CClock;
namespace wallpaper {
class CWallpaperService;
}


class CBrindleDlg : public platform::CDialog {
public:
    struct PreviewControls;

    CBrindleDlg();
    ~CBrindleDlg() override;

    void LoadDialogSettings();
    void SaveSettings(BOOL applyWallpaper);
    void DestroyWindow() override;

    // Wallpaper change: 0 next in order, 1 random, 2 starting at the selected queue entry.
    void ApplyWallpaper(int mode);
    // The placement code a picture gets when it is queued.
    int DefaultPlacement(const std::wstring& path);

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
    void OnEditorButton(UINT id);
    HICON OnQueryDragIcon() const { return m_hIcon.Get(); }

    // Start-up steps.
    void DecideOpeningState(const std::wstring& commandLine);
    void StartRotation();
    void RunUpdateCheck();
    void ShowResolutionAndCentre();
    int RandomizeMode() const;

    // Translation.
    void TranslateMainDialog();

    // Queue (its model and persistence).
    void LoadQueue();
    void SaveQueue();
    void DrawQueueList();

    // Queue editor and folder tree.
    void SetUpFolderTree();
    void OpenTreeAlongPath(const std::wstring& path);
    void EmptyFolderTree();
    std::wstring ItemPath(HTREEITEM item) const;
    LRESULT OnTreeItemExpanding(const NMTREEVIEWW& change);
    void OnTreeSelChanged(const NMTREEVIEWW& change);
    void ListPictures();
    void OnFolderSelChange();
    void OnQueueImages();
    void OnDeleteSelected();
    void OnDeleteAll();
    void OnPlacementChange();
    void MoveSelectedEntry(bool up);
    void OnQueueSelChange();
    void OnSetCurrent();
    static void SetButtonBitmap(const platform::CWnd& button, int bitmapId);

    // Previews and pickers.
    void OnPaint();
    void PreviewPicture(const PreviewControls& controls);
    std::wstring PreviewedPath(const PreviewControls& controls, int item) const;
    void PreviewQueuedPicture();
    void PreviewFolderPicture();
    void DrawFontSample();
    void PickFont();
    void PickBackColor();

    // Shell integration and tray.
    LRESULT ParkToTray();
    void OnShowDesktop();
    LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    void ShowFromTray();
    void OnTaskbarCreated();

    // Timers, and the clock changing under them.
    void OnTimer(UINT_PTR timerId);
    void ArmMidnightTimer();
    void OnClockMoved();

    // Options.
    void OnOptions();

    // The settings as the dialog edits them: its data exchange fills and reads them.
    settings::Settings m_settings;
    // The calendar as last loaded or saved, which the applications show: edits count once saved.
    settings::CalendarSettings m_savedCalendar;
    // The queue the list box is drawn from.
    wallpaper::Queue m_queue;
    std::wstring m_exeDir;

    platform::UniqueIcon m_hIcon;
    std::unique_ptr<wallpaper::CWallpaperService> m_wallpaper;
    std::unique_ptr<CClock> m_pClock;
    CTrayIcon m_trayIcon;
    RECT m_restoreRect{};
    bool m_parkedOnce = false;
    UINT_PTR m_rotationTimerId = 0;
    uint32_t m_desktopShown = 1;
    // The local date of the last wallpaper application, to tell a new day after sleep or a clock
    // change.
    int m_lastApplicationDay = 0;
    MenuvaneBinding m_menuvane;
    platform::UniqueImageList m_treeImages;

    // Control members, bound by DoDataExchange.
    platform::CWnd m_folderList;
    platform::CWnd m_queuePreview;
    platform::CWnd m_folderPreview;
    platform::CWnd m_placementCombo;
    platform::CWnd m_queueList;
    platform::CWnd m_queueTypeText;
    platform::CWnd m_queueHeightText;
    platform::CWnd m_queueWidthText;
    platform::CWnd m_folderTypeText;
    platform::CWnd m_folderHeightText;
    platform::CWnd m_folderWidthText;
    platform::CWnd m_resolutionText;
    platform::CWnd m_colorDepthText;
    platform::CWnd m_randomizeCheck;
    platform::CWnd m_applyButton;
    platform::CWnd m_moveUpButton;
    platform::CWnd m_moveDownButton;
    platform::CWnd m_showDesktopButton;
    platform::CWnd m_setCurrentButton;
    platform::CWnd m_folderTree;
    platform::CWnd m_rowsSpin;
    platform::CWnd m_colsSpin;
};
