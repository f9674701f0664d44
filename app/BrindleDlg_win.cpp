// The main dialog: construction, initialisation, the settings load and save, its own commands and
// its teardown.
#include "app/BrindleDlg.h"

#include <commctrl.h>

#include <ctime>
#include <optional>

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
#include "updater/UpdateServer.h"
#include "wallpaper/WallpaperService.h"

namespace {

// The shell broadcasts this when its taskbar is created anew.
UINT TaskbarCreatedMessage()
{
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

// Controls that follow the calendar's "Enable" check box.
constexpr int kCalendarControls[] = {IDC_START_X,           IDC_START_Y,        IDC_FONT_BUTTON,
                                     IDC_BACK_COLOR_BUTTON, IDC_TRANSPARENCY,   IDC_TRANSPARENT_BACK,
                                     IDC_WEEK_STARTS_SUNDAY};

} // namespace

CBrindleDlg::CBrindleDlg()
    : CDialog(IDD_BRINDLE_DIALOG),
      m_editor(m_settings, m_queue, [this] { EnableApply(); }),
      m_calendarStyle(m_settings.calendar, [this] { EnableApply(); }),
      m_timers([this] { ApplyWallpaper(RandomizeMode()); })
{
    m_hIcon.Reset(static_cast<HICON>(LoadImageW(platform::ResourceModule(), MAKEINTRESOURCEW(IDI_APP),
                                                IMAGE_ICON, 0, 0, LR_DEFAULTSIZE)));
    // The dialog's window does not exist yet; the owner is given at initialisation.
    m_wallpaper = std::make_unique<wallpaper::CWallpaperService>();
    m_pClock = std::make_unique<CClock>();
}

CBrindleDlg::~CBrindleDlg()
{
    if (m_updater)
        m_updater->Cancel();
    m_updater.reset();
    m_menuvane.Unbind();
    m_wallpaper.reset();
    m_pClock.reset();
    m_trayIcon.Remove();
    // The editor's tree images go with the editor, last.
}

BOOL CBrindleDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    const settings::DisplaySettings display = settings::LoadDisplay();
    m_menuvane.FollowSwitches(m_hWnd, MenuvaneItemsWanted(display.visible, display.monitor, display.trayMe));
    TranslateMainDialog();

    m_rowsSpin.Send(UDM_SETRANGE32, settings::kMinGridCells, settings::kMaxGridCells);
    m_colsSpin.Send(UDM_SETRANGE32, settings::kMinGridCells, settings::kMaxGridCells);

    m_wallpaper->SetOwner(m_hWnd);
    m_pClock->CreateClock();

    const std::wstring commandLine =
        platform::CApp::Current() ? platform::CApp::Current()->CommandLine() : std::wstring();
    m_exeDir = platform::ProgramFolder();
    // Hook files that an update renamed aside while programs still mapped them.
    CAutoUpdater::ClearSetAsideFiles(m_exeDir.substr(0, m_exeDir.size() - 1));
    CAutoUpdater::ClearLeftWorkFolders();

    m_editor.Attach(m_hWnd, m_wallpaper->HasActiveDesktop());
    m_calendarStyle.Attach(m_hWnd);
    m_showDesktop.Attach(m_hWnd, m_showDesktopButton.GetSafeHwnd());
    m_timers.Attach(m_hWnd);

    LoadDialogSettings();
    DecideOpeningState(commandLine);
    StartRotation();
    m_timers.ArmMidnight();

    m_settings.update = settings::LoadUpdate();
    m_settings.clock.shown = settings::LoadClockShown();
    m_settings.display = settings::LoadDisplay();

    HWND transparency = GetDlgItem(IDC_TRANSPARENCY);
    ::SendMessageW(transparency, TBM_SETRANGE, TRUE, MAKELPARAM(0, 255));
    ::SendMessageW(transparency, TBM_SETPOS, TRUE, m_settings.calendar.transparency);

    m_trayIcon.Add(m_hWnd, m_hIcon.Get());
    RunUpdateCheck();
    m_editor.SetUpFolderTree();
    m_editor.OpenTreeAlongPath(m_settings.grid.lastPath);
    return TRUE;
}

void CBrindleDlg::DecideOpeningState(const std::wstring& commandLine)
{
    if (m_settings.startup.firstRun) {
        Post(WM_OPENOPTIONS);
        return;
    }
    if (app::IsNoExitSwitch(platform::ToU16(commandLine))) {
        m_settings.startup.exitAfter = 0;
        return;
    }
    Post(WM_PARKTOTRAY);
}

int CBrindleDlg::RandomizeMode() const
{
    return static_cast<int>(m_randomizeCheck.Send(BM_GETCHECK));
}

void CBrindleDlg::StartRotation()
{
    if (!m_timers.StartRotation(m_settings.startup))
        ApplyWallpaper(RandomizeMode());
}

void CBrindleDlg::ApplyWallpaper(int mode)
{
    m_timers.NoteApplication();

    settings::Settings shown = m_settings;
    shown.calendar = m_savedCalendar;
    wallpaper::RuntimeRandom random;
    const int selected = m_editor.FocusedEntry();
    const wallpaper::CWallpaperService::Application application =
        m_wallpaper->Apply(shown, m_queue, mode, selected, random);
    if (application.first) {
        m_queue.SetCurrent(*application.first);
        settings::SaveCurrentImage(*application.first);
    }
    // Every application refreshes the day shown in the tray, which midnight and a moved clock
    // rely on.
    m_trayIcon.ShowDay();

    if (m_settings.startup.exitAfter == 1)
        Send(WM_CLOSE);
}

void CBrindleDlg::RunUpdateCheck()
{
    if (m_settings.update.checkAtStart != 1)
        return;
    m_updater = std::make_shared<CAutoUpdater>();
    HookControl hooks;
    hooks.release = [this] { m_menuvane.Unbind(); };
    // A failed installation takes the hooks again only where the items want them.
    hooks.restore = [this] {
        const settings::DisplaySettings& display = m_settings.display;
        m_menuvane.FollowSwitches(m_hWnd, MenuvaneItemsWanted(display.visible, display.monitor, display.trayMe));
    };
    m_updater->CheckForUpdate(UpdateServerBaseUrl(), m_hWnd, WM_UPDATESTAGE, std::move(hooks));
}

void CBrindleDlg::OnUpdateStage(WPARAM stage, LPARAM stageResult)
{
    if (!m_updater)
        return;
    // Holds the run while the question or the installation runs a message loop.
    const std::shared_ptr<CAutoUpdater> run = m_updater;
    const std::optional<int> result = run->OnStageDone(stage, stageResult);
    if (!result)
        return;
    if (m_updater == run)
        m_updater.reset();
    UINT textId = IDS_CONNECTION_FAILED;
    switch (*result) {
    case kUpdateInstalled: textId = IDS_UPDATED; break;
    case kUpdateNoRemoteVersion: textId = IDS_NO_REMOTE_VERSION; break;
    case kUpdateNotWanted: return;
    case kUpdateNoneAvailable: textId = IDS_NO_UPDATE; break;
    case kUpdateNotInstalled: textId = IDS_UPDATE_NOT_INSTALLED; break;
    default: break;
    }
    const std::wstring text = g_translator.LoadText(textId);
    MessageBoxW(m_hWnd, text.c_str(), platform::AppTitle().c_str(), MB_OK | MB_ICONINFORMATION);
}

void CBrindleDlg::ShowResolutionAndCentre()
{
    int width = 0;
    int height = 0;
    int bits = 0;
    {
        platform::WindowDC dc(m_hWnd);
        width = GetDeviceCaps(dc.Get(), HORZRES);
        height = GetDeviceCaps(dc.Get(), VERTRES);
        bits = GetDeviceCaps(dc.Get(), BITSPIXEL);
    }
    m_resolutionText.SetWindowText(std::to_wstring(width) + L" x " + std::to_wstring(height));
    m_colorDepthText.SetWindowText(std::to_wstring(bits) + L" bit");

    const RECT window = GetWindowRect();
    const int windowWidth = window.right - window.left;
    const int windowHeight = window.bottom - window.top;
    // A parked dialog (Cancel parks before it reloads) stays at the notification area.
    if (windowWidth == 0 && windowHeight == 0)
        return;
    const app::Point origin = app::CentredOrigin(width, height, windowWidth, windowHeight);
    MoveWindow(m_hWnd, origin.x, origin.y, windowWidth, windowHeight, TRUE);
}

void CBrindleDlg::LoadDialogSettings()
{
    m_settings.grid = settings::LoadGrid(m_exeDir);
    m_settings.calendar = settings::LoadCalendar();
    m_savedCalendar = m_settings.calendar;
    m_settings.startup = settings::LoadStartup();

    ShowResolutionAndCentre();

    m_editor.Reload();

    m_randomizeCheck.Send(BM_SETCHECK, static_cast<WPARAM>(m_settings.grid.randomize));

    UpdateData(false);
    OnCalendarEnable();
    m_applyButton.EnableWindow(false);
}

void CBrindleDlg::SaveSettings(BOOL applyWallpaper)
{
    m_settings.grid.randomize = RandomizeMode();
    settings::SaveGrid(m_settings.grid);
    m_editor.SaveQueue();
    settings::SaveStartup(m_settings.startup);
    settings::SaveCalendar(m_settings.calendar);
    m_savedCalendar = m_settings.calendar;

    if (applyWallpaper)
        ApplyWallpaper(RandomizeMode());
}

void CBrindleDlg::DoDataExchange(platform::CDataExchange& dx)
{
    CDialog::DoDataExchange(dx);
    m_editor.Exchange(dx);
    dx.Control(IDC_RESOLUTION, m_resolutionText);
    dx.Control(IDC_COLOR_DEPTH, m_colorDepthText);
    dx.Control(IDC_RANDOMIZE, m_randomizeCheck);
    // The up-down controls keep to the range, typed text does not: every start would compose what
    // a save stored here.
    const std::wstring outsideGrid = g_translator.LoadText(IDS_ENTER_GRID_CELLS);
    dx.Text(IDC_ROWS, m_settings.grid.rows, settings::kMinGridCells, settings::kMaxGridCells, outsideGrid);
    dx.Text(IDC_COLS, m_settings.grid.columns, settings::kMinGridCells, settings::kMaxGridCells, outsideGrid);
    dx.Control(IDC_APPLY, m_applyButton);
    dx.Control(IDC_SHOW_DESKTOP, m_showDesktopButton);
    dx.Control(IDC_SET_CURRENT, m_setCurrentButton);
    dx.Text(IDC_START_X, m_settings.calendar.startX);
    dx.Text(IDC_START_Y, m_settings.calendar.startY);
    dx.Slider(IDC_TRANSPARENCY, m_settings.calendar.transparency);
    dx.Check(IDC_TRANSPARENT_BACK, m_settings.calendar.transparentBack);
    dx.Check(IDC_WEEK_STARTS_SUNDAY, m_settings.calendar.weekStartsOnSunday);
    dx.Check(IDC_CALENDAR_ENABLE, m_settings.calendar.enabled);
    dx.Control(IDC_ROWS_SPIN, m_rowsSpin);
    dx.Control(IDC_COLS_SPIN, m_colsSpin);
}

void CBrindleDlg::OnApply()
{
    UpdateData(true);
    SaveSettings(TRUE);
    m_applyButton.EnableWindow(false);
}

void CBrindleDlg::OnOk()
{
    const bool pending = m_applyButton.IsWindowEnabled();
    UpdateData(true);
    SaveSettings(pending ? TRUE : FALSE);
    m_applyButton.EnableWindow(false);
    Send(WM_PARKTOTRAY);
}

void CBrindleDlg::OnCancelChanges()
{
    Send(WM_PARKTOTRAY);
    LoadDialogSettings();
}

void CBrindleDlg::OnExit() { Send(WM_CLOSE); }

void CBrindleDlg::EnableApply() { m_applyButton.EnableWindow(true); }

void CBrindleDlg::OnCalendarEnable()
{
    UpdateData(true);
    for (int id : kCalendarControls)
        ::EnableWindow(GetDlgItem(id), m_settings.calendar.enabled != 0);
    EnableApply();
}

bool CBrindleDlg::OnCommand(UINT id, UINT code, HWND)
{
    switch (id) {
    case ID_TRAY_CONFIGURE:
    case ID_TRAY_NEXT_IMAGE:
    case ID_TRAY_OPTIONS:
    case ID_TRAY_EXIT:
        if (code != 0)
            return false; // menu commands carry 0
        if (id == ID_TRAY_NEXT_IMAGE)
            SaveSettings(TRUE);
        else if (id == ID_TRAY_OPTIONS)
            OnOptions();
        else if (id == ID_TRAY_EXIT)
            OnExit();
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
    SaveSettings(FALSE);
    ApplyWallpaper(2);
    m_editor.FocusQueue();
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

bool CBrindleDlg::OnNotify(const NMHDR& header, LRESULT& result)
{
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
    case WM_TIMER:
        if (wParam == kRestoreDesktopTimerId)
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
    case WM_TIMECHANGE:
        m_timers.OnClockMoved();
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
        return false;
    }
}

void CBrindleDlg::DestroyWindow()
{
    m_editor.EmptyFolderTree();
    CDialog::DestroyWindow();
}
