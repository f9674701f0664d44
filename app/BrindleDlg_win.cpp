// The main dialog: construction, initialisation, the settings load and save, its own commands and
// its teardown.
#include "app/BrindleDlg.h"
#include "app/HiddenWindows.h"

#include <commctrl.h>

#include <ctime>

#include "app/FullScreenState.h"
#include "app/StartupRules.h"
#include "clock/Clock.h"
#include "platform/App.h"
#include "platform/LocalTime.h"
#include "platform/ProgramFile.h"
#include "platform/TextConvert.h"
#include "resources/ResourceIds.h"
#include "settings/SettingsStore.h"
#include "translation/Translator.h"
#include "updater/AutoUpdater.h"
#include "updater/WorkFolder.h"
#include "wallpaper/WallpaperService.h"
#include "wallpaper/picture/CrashMarker.h"
#include "wallpaper/picture/DecoderCalls.h"

namespace {

// The shell broadcasts this when its taskbar is created anew.
UINT TaskbarCreatedMessage()
{
    // Windows gives the same number to everyone who registers this text in a session, so one call
    // is enough and the static keeps it.
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

// Answered with the number of pictures the process has decoded, for a developer or a test that
// watches what a repaint costs.
UINT DecoderCallsMessage()
{
    static const UINT message = RegisterWindowMessageA(picture::kDecoderCallsMessage);
    return message;
}

// Controls that follow the calendar's "Enable" check box.
constexpr int kCalendarControls[] = {IDC_START_X,           IDC_START_Y,        IDC_FONT_BUTTON,
                                     IDC_BACK_COLOR_BUTTON, IDC_TRANSPARENCY,   IDC_TRANSPARENT_BACK,
                                     IDC_WEEK_STARTS_SUNDAY};

} // namespace

CBrindleDlg::CBrindleDlg()
    : CDialog(IDD_BRINDLE_DIALOG),
      m_editor(m_draft, m_queue, [this] { EnableApply(); }),
      m_calendarStyle(m_draft.calendar, [this] { EnableApply(); }),
      m_timers([this] { ShowNext(); },
               [this] { return m_saved.startup.holdUnderFullScreen && app::FullScreenProgramInFront(); })
{
    m_hIcon.Reset(static_cast<HICON>(LoadImageW(platform::ResourceModule(), MAKEINTRESOURCEW(IDI_APP),
                                                IMAGE_ICON, 0, 0, LR_DEFAULTSIZE)));
    // The dialog's window does not exist yet; the owner is given at initialisation.
    m_wallpaper = std::make_unique<wallpaper::CWallpaperService>();
    m_pClock = std::make_unique<CClock>();
}

CBrindleDlg::~CBrindleDlg()
{
    // The worker shares the run, so dropping the pointer alone would not end it; it is cancelled
    // first.
    if (m_updater)
        m_updater->Cancel();
    m_updater.reset();
    // This can block for up to 30 seconds on the 64-bit host and as long again on the hook thread.
    // The binding's own destructor calls it once more and then finds nothing left to stop.
    m_menuvane.Unbind();
    m_wallpaper.reset();
    m_pClock.reset();
    m_trayIcon.Remove();
    // The editor's tree images go with the editor, last.
}

BOOL CBrindleDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    // Every concern the program runs on, once; from here on the store is only written.
    m_exeDir = platform::ProgramFolder();
    m_saved = settings::Load({m_exeDir, CClock::DefaultX(), CClock::DefaultY()});
    m_history = wallpaper::WallpaperHistory::Parse(platform::ToU16(settings::LoadWallpaperHistory()));
    m_deck = wallpaper::ShuffleDeck::Parse(platform::ToU16(settings::LoadShuffleDeck()));
    // A combination another program took meanwhile is named and left unset for this run.
    m_saved.hotkeys = UseHotkeys(m_saved.hotkeys);
    m_draft = m_saved;
    g_translator.SetLanguage(m_saved.language);

    // Windows that a Quillon which ended could not bring back, before the hooks can hide more.
    app::ShowWindowsLeftHidden();
    m_menuvane.FollowSwitches(m_hWnd, m_saved.display.AnyItem());
    TranslateMainDialog();

    m_rowsSpin.Send(UDM_SETRANGE32, settings::kMinGridCells, settings::kMaxGridCells);
    m_colsSpin.Send(UDM_SETRANGE32, settings::kMinGridCells, settings::kMaxGridCells);

    m_wallpaper->SetOwner(m_hWnd);
    // The wallpaper on the desktop was composed for the screens as they are, as far as we know.
    m_screens.NoteComposed(platform::CurrentScreenLayout());
    m_pClock->CreateClock(m_saved.clock);

    const std::wstring commandLine =
        platform::CApp::Current() ? platform::CApp::Current()->CommandLine() : std::wstring();
    // What an update set aside in the program folder: earlier backups, mapped hook files.
    updater::ClearSetAsideFiles(m_exeDir.substr(0, m_exeDir.size() - 1));
    updater::ClearLeftWorkFolders();

    m_editor.Attach(m_hWnd, m_wallpaper->HasActiveDesktop());
    m_calendarStyle.Attach(m_hWnd);
    m_showDesktop.Attach(m_hWnd, m_showDesktopButton.GetSafeHwnd());
    m_timers.Attach(m_hWnd);

    LoadDialogSettings();
    DecideOpeningState(commandLine);
    StartRotation();
    m_timers.ArmMidnight();

    HWND transparency = GetDlgItem(IDC_TRANSPARENCY);
    ::SendMessageW(transparency, TBM_SETRANGE, TRUE, MAKELPARAM(0, 255));
    ::SendMessageW(transparency, TBM_SETPOS, TRUE, m_draft.calendar.transparency);

    m_trayIcon.Add(m_hWnd, m_hIcon.Get());
    RunUpdateCheck();
    m_editor.SetUpFolderTree();
    m_editor.OpenTreeAlongPath(m_draft.grid.lastPath);
    app::MarkAsCommandTarget(m_hWnd);
    // Started with a command and no copy running to take it: done once the start is over.
    if (const std::optional<app::RemoteCommand> command = app::ParseRemoteCommand(platform::ToU16(commandLine)))
        Post(WM_REMOTECOMMAND, static_cast<WPARAM>(*command));
    return TRUE;
}

void CBrindleDlg::DecideOpeningState(const std::wstring& commandLine)
{
    if (m_saved.startup.firstRun) {
        Post(WM_OPENOPTIONS);
        return;
    }
    // A run told not to exit stores "exit after" off at its next save, so that the next run does
    // not exit either.
    if (app::IsNoExitSwitch(platform::ToU16(commandLine))) {
        m_saved.startup.exitAfter = false;
        m_draft.startup.exitAfter = false;
        return;
    }
    Post(WM_PARKTOTRAY);
}

wallpaper::ApplicationMode CBrindleDlg::CheckedMode() const
{
    // The random mode is the draft's, as app::ApplicationSettings gives it.
    return m_draft.grid.randomize ? wallpaper::ApplicationMode::Random : wallpaper::ApplicationMode::Sequential;
}

void CBrindleDlg::OnRandomize()
{
    m_draft.grid.randomize = m_randomizeCheck.Send(BM_GETCHECK) == BST_CHECKED;
    EnableApply();
}

void CBrindleDlg::StartRotation()
{
    if (!m_timers.StartRotation(m_saved.startup))
        ApplyWallpaper(CheckedMode());
}

void CBrindleDlg::ApplyWallpaper(wallpaper::ApplicationMode mode)
{
    m_timers.NoteApplication();

    const settings::Settings shown = app::ApplicationSettings(m_saved, m_draft);
    m_screens.NoteComposed(platform::CurrentScreenLayout());
    wallpaper::RuntimeRandom random;
    const int selected = m_editor.FocusedEntry();
    const bool dealt = shown.grid.noRepeats && mode == wallpaper::ApplicationMode::Random;
    const wallpaper::CWallpaperService::Application application =
        m_wallpaper->Apply(shown, m_queue, mode, selected, random, dealt ? &m_deck : nullptr);
    if (dealt)
        settings::SaveShuffleDeck(platform::ToWide(m_deck.Format()));
    if (application.first) {
        m_queue.SetCurrent(*application.first);
        settings::SaveCurrentImage(*application.first);
        RecordApplication(shown, application.picks, *application.first);
    }
    EndApplication(shown);
}

void CBrindleDlg::EndApplication(const settings::Settings& shown)
{
    // Every application refreshes the day shown in the tray, which midnight and a moved clock
    // rely on.
    m_trayIcon.ShowDay();

    if (shown.startup.exitAfter)
        Send(WM_CLOSE);
}

void CBrindleDlg::ShowResolution(int* width, int* height)
{
    int bits = 0;
    {
        platform::WindowDC dc(m_hWnd);
        *width = GetDeviceCaps(dc.Get(), HORZRES);
        *height = GetDeviceCaps(dc.Get(), VERTRES);
        bits = GetDeviceCaps(dc.Get(), BITSPIXEL);
    }
    m_resolutionText.SetWindowText(std::to_wstring(*width) + L" x " + std::to_wstring(*height));
    m_colorDepthText.SetWindowText(std::to_wstring(bits) + L" bit");
}

void CBrindleDlg::ShowResolutionAndCentre()
{
    int width = 0;
    int height = 0;
    ShowResolution(&width, &height);

    const RECT window = GetWindowRect();
    const int windowWidth = window.right - window.left;
    const int windowHeight = window.bottom - window.top;
    // A parked dialog (Cancel parks before it reloads) stays at the notification area.
    if (windowWidth == 0 && windowHeight == 0)
        return;
    const app::Point origin = app::CentredOrigin(width, height, windowWidth, windowHeight);
    MoveWindow(m_hWnd, origin.x, origin.y, windowWidth, windowHeight, TRUE);
}

void CBrindleDlg::OnScreensChanged()
{
    if (m_screens.OnNotice(platform::CurrentScreenLayout()) == platform::ScreenSettle::Step::Wait)
        SetTimer(m_hWnd, kScreenSettleTimerId, kScreenSettleMilliseconds, nullptr);
}

void CBrindleDlg::OnScreenSettleTimer()
{
    const platform::ScreenLayout now = platform::CurrentScreenLayout();
    const platform::ScreenSettle::Step step = m_screens.OnTimer(now);
    // Every look re-arms the timer while the screens still move, so a burst gives one composition.
    if (step == platform::ScreenSettle::Step::Wait) {
        SetTimer(m_hWnd, kScreenSettleTimerId, kScreenSettleMilliseconds, nullptr);
        return;
    }
    KillTimer(m_hWnd, kScreenSettleTimerId);
    FollowScreens(now);
    if (step == platform::ScreenSettle::Step::Compose)
        ApplyAgain();
}

void CBrindleDlg::FollowScreens(const platform::ScreenLayout& layout)
{
    m_pClock->FollowScreens(layout);
    int width = 0;
    int height = 0;
    ShowResolution(&width, &height);
    const RECT window = GetWindowRect();
    const platform::Rect rect{static_cast<int>(window.left), static_cast<int>(window.top),
                              static_cast<int>(window.right), static_cast<int>(window.bottom)};
    // A parked dialog stays at the notification area; one the user placed stays where it is
    // while any screen still shows it.
    if (rect.Empty() || !platform::IsOffEveryMonitor(rect, layout))
        return;
    const app::Point origin = app::CentredOrigin(width, height, rect.Width(), rect.Height());
    MoveWindow(m_hWnd, origin.x, origin.y, rect.Width(), rect.Height(), TRUE);
}

void CBrindleDlg::ApplyAgain()
{
    // The calendar as saved; the grid is the last composition's, or the saved one before any.
    m_wallpaper->ApplyAgain(m_saved, m_queue);
    m_screens.NoteComposed(platform::CurrentScreenLayout());
}

void CBrindleDlg::LoadDialogSettings()
{
    m_draft = m_saved;

    ShowResolutionAndCentre();

    m_editor.Reload();

    UpdateData(false);
    OnCalendarEnable();
    m_applyButton.EnableWindow(false);
}

void CBrindleDlg::SaveSettings(bool applyWallpaper)
{
    m_saved.grid = m_draft.grid;
    m_saved.calendar = m_draft.calendar;
    settings::SaveGrid(m_saved.grid);
    m_editor.SaveQueue();
    settings::SaveStartup(m_saved.startup);
    settings::SaveCalendar(m_saved.calendar);

    if (applyWallpaper)
        ApplyWallpaper(CheckedMode());
}

void CBrindleDlg::DoDataExchange(platform::CDataExchange& dx)
{
    CDialog::DoDataExchange(dx);
    m_editor.Exchange(dx);
    dx.Control(IDC_RESOLUTION, m_resolutionText);
    dx.Control(IDC_COLOR_DEPTH, m_colorDepthText);
    dx.Control(IDC_RANDOMIZE, m_randomizeCheck);
    dx.Check(IDC_RANDOMIZE, m_draft.grid.randomize);
    dx.Control(IDC_NO_REPEATS, m_noRepeatsCheck);
    dx.Check(IDC_NO_REPEATS, m_draft.grid.noRepeats);
    // The up-down controls keep to the range, typed text does not: every start would compose what
    // a save stored here.
    const std::wstring outsideGrid = g_translator.LoadText(IDS_ENTER_GRID_CELLS);
    // "Number of rows" is the number of cells across, "Number of cols" the number down.
    dx.Text(IDC_ROWS, m_draft.grid.across, settings::kMinGridCells, settings::kMaxGridCells, outsideGrid);
    dx.Text(IDC_COLS, m_draft.grid.down, settings::kMinGridCells, settings::kMaxGridCells, outsideGrid);
    dx.Control(IDC_APPLY, m_applyButton);
    dx.Control(IDC_SHOW_DESKTOP, m_showDesktopButton);
    dx.Control(IDC_SET_CURRENT, m_setCurrentButton);
    dx.Text(IDC_START_X, m_draft.calendar.startX);
    dx.Text(IDC_START_Y, m_draft.calendar.startY);
    dx.Slider(IDC_TRANSPARENCY, m_draft.calendar.transparency);
    dx.Check(IDC_TRANSPARENT_BACK, m_draft.calendar.transparentBack);
    dx.Check(IDC_WEEK_STARTS_SUNDAY, m_draft.calendar.weekStartsOnSunday);
    dx.Check(IDC_CALENDAR_ENABLE, m_draft.calendar.enabled);
    dx.Control(IDC_ROWS_SPIN, m_rowsSpin);
    dx.Control(IDC_COLS_SPIN, m_colsSpin);
}

void CBrindleDlg::OnApply()
{
    UpdateData(true);
    SaveSettings(true);
    m_applyButton.EnableWindow(false);
}

void CBrindleDlg::OnOk()
{
    const bool pending = m_applyButton.IsWindowEnabled();
    UpdateData(true);
    SaveSettings(pending);
    m_applyButton.EnableWindow(false);
    Send(WM_PARKTOTRAY);
}

void CBrindleDlg::OnCancelChanges()
{
    // Parking first hides the dialog while its controls are refilled. The reload then replaces all
    // unsaved edits with the stored values.
    Send(WM_PARKTOTRAY);
    LoadDialogSettings();
}

void CBrindleDlg::OnExit() { Send(WM_CLOSE); }

// The button's enabled state is the dialog's only record of unsaved changes. The queue editor
// reports its edits through this method too.
void CBrindleDlg::EnableApply() { m_applyButton.EnableWindow(true); }

void CBrindleDlg::OnCalendarEnable()
{
    UpdateData(true);
    for (int id : kCalendarControls)
        ::EnableWindow(GetDlgItem(id), m_draft.calendar.enabled);
    EnableApply();
}

bool CBrindleDlg::OnCommand(UINT id, UINT code, HWND)
{
    switch (id) {
    case ID_TRAY_CONFIGURE:
    case ID_TRAY_NEXT_IMAGE:
    case ID_TRAY_PREVIOUS_IMAGE:
    case ID_TRAY_OPTIONS:
    case ID_TRAY_SHOW_HIDDEN:
    case ID_TRAY_EXIT:
        if (code != 0)
            return false; // menu commands carry 0
        if (id == ID_TRAY_NEXT_IMAGE)
            OnNextImage();
        else if (id == ID_TRAY_PREVIOUS_IMAGE)
            ShowPrevious();
        else if (id == ID_TRAY_OPTIONS)
            OnOptions();
        else if (id == ID_TRAY_EXIT)
            OnExit();
        else if (id == ID_TRAY_SHOW_HIDDEN)
            app::ShowEveryHiddenWindow();
        else
            ShowFromTray();
        return true;
    case IDOK:
        if (code != BN_CLICKED)
            return false;
        OnOk();
        return true;
    case IDC_APPLY:
        if (code != BN_CLICKED)
            return false;
        OnApply();
        return true;
    case IDC_CANCEL:
        if (code != BN_CLICKED)
            return false;
        OnCancelChanges();
        return true;
    case IDC_RANDOMIZE:
        if (code != BN_CLICKED)
            return false;
        OnRandomize();
        return true;
    case IDC_NO_REPEATS:
        if (code != BN_CLICKED)
            return false;
        m_draft.grid.noRepeats = m_noRepeatsCheck.Send(BM_GETCHECK) == BST_CHECKED;
        EnableApply();
        return true;
    case IDC_TRANSPARENT_BACK:
    case IDC_WEEK_STARTS_SUNDAY:
        if (code != BN_CLICKED)
            return false;
        EnableApply();
        return true;
    case IDC_START_X:
    case IDC_START_Y:
        if (code != EN_CHANGE)
            return false;
        EnableApply();
        return true;
    case IDC_ROWS:
    case IDC_COLS:
        if (code != EN_CHANGE)
            return false;
        // The texts set while the dialog is being set up are not the user's changes.
        if (IsWindowVisible())
            EnableApply();
        return true;
    case IDC_CALENDAR_ENABLE:
        if (code != BN_CLICKED)
            return false;
        OnCalendarEnable();
        return true;
    case IDC_SHOW_DESKTOP:
        if (code != BN_CLICKED)
            return false;
        m_showDesktop.OnPress([this] { OnCancelChanges(); });
        return true;
    case IDC_SET_CURRENT:
        if (code != BN_CLICKED)
            return false;
        OnSetCurrent();
        return true;
    default:
        // The editors' controls, each on its own notification.
        return m_editor.OnCommand(id, code) || m_calendarStyle.OnCommand(id, code);
    }
}

void CBrindleDlg::OnSetCurrent()
{
    UpdateData(true);
    SaveSettings(false);
    ApplyWallpaper(wallpaper::ApplicationMode::SelectedEntry);
    m_editor.FocusQueue();
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

bool CBrindleDlg::OnNotify(const NMHDR& header, LRESULT& result)
{
    // The editor sees each notification first; only what it declines is checked against the two
    // spin controls.
    if (m_editor.OnNotify(header, result))
        return true;
    if ((header.idFrom == IDC_ROWS_SPIN || header.idFrom == IDC_COLS_SPIN) && header.code == UDN_DELTAPOS) {
        EnableApply();
        result = 0; // let the up-down control make the change
        return true;
    }
    return false;
}

bool CBrindleDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_QUERYDRAGICON:
        result = reinterpret_cast<LRESULT>(OnQueryDragIcon());
        return true;
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!m_editor.OnDrawItem(item) && !m_calendarStyle.OnDrawItem(item))
            return false;
        result = TRUE;
        return true;
    }
    case WM_SHOWWINDOW:
        if (wParam)
            m_editor.OnDialogShown();
        return false;
    case WM_DISPLAYCHANGE:
        OnScreensChanged();
        return false;
    case WM_DPICHANGED:
        OnScreensChanged();
        return false;
    case WM_SETTINGCHANGE:
        if (wParam == SPI_SETWORKAREA)
            OnScreensChanged();
        return false;
    case WM_TIMER:
        if (wParam == kScreenSettleTimerId)
            OnScreenSettleTimer();
        else if (wParam == kRestoreDesktopTimerId)
            m_showDesktop.OnRestoreTimer();
        else
            m_timers.OnTimer(wParam);
        result = 0;
        return true;
    case WM_TRAYNOTIFY:
        result = OnTrayNotify(wParam, lParam);
        return true;
    case WM_OPENOPTIONS:
        OnOptions();
        result = 1;
        return true;
    case WM_PARKTOTRAY:
        result = ParkToTray();
        return true;
    case WM_UPDATESTAGE:
        OnUpdateStage(wParam, lParam);
        result = 0;
        return true;
    case WM_THUMBNAILMADE:
        m_editor.OnThumbnailMade(static_cast<int>(wParam));
        result = 0;
        return true;
    case WM_HOTKEY:
        OnHotkey(wParam);
        result = 0;
        return true;
    case WM_COPYDATA: {
        const std::optional<app::RemoteCommand> command =
            app::ReceivedCommand(reinterpret_cast<HWND>(wParam), *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        // Done after the sender has its answer, so that it does not wait for the wallpaper.
        if (command)
            Post(WM_REMOTECOMMAND, static_cast<WPARAM>(*command));
        result = command ? TRUE : FALSE;
        return true;
    }
    case WM_REMOTECOMMAND:
        OnRemoteCommand(static_cast<app::RemoteCommand>(wParam));
        result = 0;
        return true;
    case WM_TIMECHANGE:
        m_timers.OnClockMoved();
        result = 0;
        return true;
    case WM_ENDSESSION:
        // The system may end the program once this returns: a picture being decoded then is not
        // to blame.
        if (wParam)
            picture::NoteSessionEnd();
        result = 0;
        return true;
    case WM_POWERBROADCAST:
        if (wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND)
            m_timers.OnClockMoved();
        result = TRUE;
        return true;
    default:
        if (message == TaskbarCreatedMessage()) {
            OnTaskbarCreated();
            result = 0;
            return true;
        }
        if (message == HooksReleasedMessage() && message != 0) {
            m_menuvane.OnHooksReleased(m_hWnd, m_saved.display.AnyItem());
            result = 0;
            return true;
        }
        if (message == DecoderCallsMessage()) {
            result = static_cast<LRESULT>(picture::DecodesSoFar());
            return true;
        }
        return false;
    }
}

void CBrindleDlg::DestroyWindow()
{
    // The tree must be emptied while its window still exists, so this precedes the base call.
    m_editor.EmptyFolderTree();
    CDialog::DestroyWindow();
}
