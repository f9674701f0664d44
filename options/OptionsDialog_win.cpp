// The options dialog: its set-up, the click logic that keeps its choices consistent, and OK.
#include "options/OptionsDialog.h"

#include <commctrl.h>

#include "options/ExcludedProgramsDialog.h"
#include "options/OptionsRules.h"
#include "platform/DataExchange.h"
#include "platform/Handles.h"
#include "platform/ProgramFile.h"
#include "platform/TextConvert.h"
#include "resources/ResourceIds.h"
#include "translation/TranslationText.h"
#include "translation/Translator.h"

namespace {

// The dialog's items with texts, in the order they are translated.
constexpr int kTranslatedItems[] = {IDC_RUN_AT_STARTUP,  IDC_THIS_USER,       IDC_ALL_USERS,   IDC_EXIT_AFTER,
                                    IDC_CHANGE_EVERY,    IDC_HOURS_LABEL,     IDC_MINUTES_LABEL, IDC_CHECK_UPDATE,
                                    IDC_DISPLAY_CLOCK,   IDC_DISPLAY_VISIBLE, IDC_DISPLAY_MONITOR, IDC_DISPLAY_TRAY_ME,
                                    IDOK,                IDCANCEL,            IDC_LANGUAGE_LABEL,
                                    IDC_EXCLUDED_PROGRAMS, IDC_RETRY_UNREADABLE, IDC_HOLD_UNDER_FULL_SCREEN, IDC_HOTKEYS_GROUP,
                                    IDC_HOTKEY_NEXT_LABEL, IDC_HOTKEY_PREVIOUS_LABEL, IDC_HOTKEY_HIDE_LABEL,
                                    IDC_HOTKEY_SHOW_LABEL};

// The hotkey controls and the stored word each one edits.
struct HotkeyControl {
    int id;
    uint32_t settings::HotkeySettings::*word;
};
constexpr HotkeyControl kHotkeyControls[] = {
    {IDC_HOTKEY_NEXT, &settings::HotkeySettings::nextWallpaper},
    {IDC_HOTKEY_PREVIOUS, &settings::HotkeySettings::previousWallpaper},
    {IDC_HOTKEY_HIDE, &settings::HotkeySettings::hideActiveWindow},
    {IDC_HOTKEY_SHOW, &settings::HotkeySettings::showHiddenWindows},
};

// Offered in the list without any language file, and the answer of ChosenLanguage when typed text
// is not accepted.
constexpr wchar_t kBuiltInLanguage[] = L"en";

// Asks only for the attributes, so the file is not opened and one locked by another program still
// counts.
bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

} // namespace

// The folder keeps its final "\", so its length is where the name starts. Only the last dot ends
// the base name: "C:\Apps\Tool.v2.exe" gives "C:\Apps\" and "Tool.v2". A name without a dot is
// taken whole.
ProgramFileParts ProgramFile()
{
    const std::wstring full = platform::ProgramPath();
    ProgramFileParts parts;
    parts.folder = platform::FolderOf(full);
    std::wstring name = full.substr(parts.folder.size());
    const size_t dot = name.find_last_of(L'.');
    parts.baseName = dot == std::wstring::npos ? name : name.substr(0, dot);
    return parts;
}

COptionsDialog::COptionsDialog(const settings::Settings& settings, HWND parent)
    : CDialog(IDD_OPTIONS_DIALOG, parent), m_choices(settings)
{
}

// Ties the members to their controls. The edit, spin and combo members must be bound before
// OnInitDialog fills them.
void COptionsDialog::DoDataExchange(platform::CDataExchange& dx)
{
    CDialog::DoDataExchange(dx);
    dx.Control(IDC_RUN_AT_STARTUP, m_runAtStartupCheck);
    dx.Control(IDC_THIS_USER, m_thisUserRadio);
    dx.Control(IDC_ALL_USERS, m_allUsersRadio);
    dx.Control(IDC_EXIT_AFTER, m_exitAfterCheck);
    dx.Control(IDC_CHANGE_EVERY, m_changeEveryCheck);
    dx.Control(IDC_CHECK_UPDATE, m_checkUpdateCheck);
    dx.Control(IDC_DISPLAY_CLOCK, m_displayClockCheck);
    dx.Control(IDC_DISPLAY_VISIBLE, m_displayVisibleCheck);
    dx.Control(IDC_DISPLAY_MONITOR, m_displayMonitorCheck);
    dx.Control(IDC_DISPLAY_TRAY_ME, m_displayTrayMeCheck);
    dx.Control(IDC_LANGUAGE, m_languageCombo);
    dx.Control(IDC_HOURS, m_hoursEdit);
    dx.Control(IDC_MINUTES, m_minutesEdit);
    dx.Control(IDC_HOURS_SPIN, m_hoursSpin);
    dx.Control(IDC_MINUTES_SPIN, m_minutesSpin);
}

bool COptionsDialog::Checked(int id) const { return IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }

void COptionsDialog::Check(int id, bool checked) const
{
    ::SendMessageW(GetDlgItem(id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void COptionsDialog::Enable(int id, bool enable) const { ::EnableWindow(GetDlgItem(id), enable ? TRUE : FALSE); }

BOOL COptionsDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    g_translator.TranslateWindowText(m_hWnd, IDD_OPTIONS_DIALOG);
    for (int id : kTranslatedItems)
        g_translator.TranslateDlgItem(m_hWnd, IDD_OPTIONS_DIALOG, id);

    Check(IDC_RUN_AT_STARTUP, m_choices.startup.runAtStartup);
    Check(IDC_THIS_USER, m_choices.startup.forThisUser);
    Check(IDC_ALL_USERS, !m_choices.startup.forThisUser);
    Check(IDC_CHECK_UPDATE, m_choices.update.checkAtStart);
    Check(IDC_DISPLAY_CLOCK, m_choices.clock.shown);
    Check(IDC_DISPLAY_VISIBLE, m_choices.display.visible);
    Check(IDC_DISPLAY_MONITOR, m_choices.display.monitor);
    Check(IDC_DISPLAY_TRAY_ME, m_choices.display.trayMe);
    Check(IDC_HOLD_UNDER_FULL_SCREEN, m_choices.startup.holdUnderFullScreen);
    for (const HotkeyControl& control : kHotkeyControls)
        ::SendMessageW(GetDlgItem(control.id), HKM_SETHOTKEY, m_choices.hotkeys.*control.word & 0xFFFF, 0);
    if (!m_choices.startup.runAtStartup) {
        Enable(IDC_THIS_USER, false);
        Enable(IDC_ALL_USERS, false);
    }
    Check(IDC_EXIT_AFTER, m_choices.startup.exitAfter);
    Check(IDC_CHANGE_EVERY, m_choices.startup.useTimer);
    const options::HoursAndMinutes interval = options::SplitInterval(m_choices.startup.timerMinutes);
    m_hoursEdit.SetWindowText(std::to_wstring(interval.hours));
    m_minutesEdit.SetWindowText(std::to_wstring(interval.minutes));
    OnExitAfter();
    OnChangeEvery();

    m_hoursSpin.Send(UDM_SETBUDDY, reinterpret_cast<WPARAM>(m_hoursEdit.GetSafeHwnd()));
    m_hoursSpin.Send(UDM_SETRANGE32, 0, 24);
    m_minutesSpin.Send(UDM_SETBUDDY, reinterpret_cast<WPARAM>(m_minutesEdit.GetSafeHwnd()));
    m_minutesSpin.Send(UDM_SETRANGE32, 0, 59);

    FillLanguageList();
    Enable(IDC_RETRY_UNREADABLE, m_anyListed && m_forgetList);
    return TRUE;
}

// Lists the built-in language and one entry for each file beside the program that is named after
// it, such as "Tool_*.ini" for Tool.exe, and selects the stored language if its file is found.
void COptionsDialog::FillLanguageList()
{
    const ProgramFileParts program = ProgramFile();
    m_languageCombo.Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kBuiltInLanguage));
    // Selected in advance, so the box shows a valid choice when no file is found or none matches
    // the stored language.
    m_languageCombo.Send(CB_SETCURSEL, 0);

    WIN32_FIND_DATAW found{};
    const std::wstring pattern = program.folder + program.baseName + L"_*.ini";
    platform::UniqueFind search(FindFirstFileW(pattern.c_str(), &found));
    if (!search)
        return;
    // FindFirstFileW has already delivered the first match, so the body runs before FindNextFileW
    // is asked for another.
    do {
        const std::wstring language = platform::ToWide(options::LanguageNameOfFile(platform::ToU16(found.cFileName)));
        // The list's own exact search ignores case, so "EN" adds no second "en".
        if (m_languageCombo.Send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(language.c_str())) == CB_ERR)
            m_languageCombo.Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(language.c_str()));
        // This comparison minds case, unlike the list's search. The entry is looked up again
        // because the name may not have been added: a stored "EN" with a file of that name selects
        // the "en" already there.
        if (language == m_choices.language) {
            const LRESULT entry = m_languageCombo.Send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                       reinterpret_cast<LPARAM>(language.c_str()));
            m_languageCombo.Send(CB_SETCURSEL, static_cast<WPARAM>(entry));
        }
    } while (FindNextFileW(search.Get(), &found));
}

bool COptionsDialog::OnCommand(UINT id, UINT code, HWND)
{
    if (code != BN_CLICKED)
        return false;
    switch (id) {
    case IDC_RUN_AT_STARTUP:
        OnRunAtStartup();
        return true;
    case IDC_CHANGE_EVERY:
        OnChangeEvery();
        return true;
    case IDC_EXIT_AFTER:
        OnExitAfter();
        return true;
    case IDOK:
        OnOkButton();
        return true;
    case IDC_EXCLUDED_PROGRAMS:
        OnExcludedPrograms();
        return true;
    case IDC_RETRY_UNREADABLE:
        OnRetryUnreadable();
        return true;
    default:
        return false;
    }
}

void COptionsDialog::OnRunAtStartup()
{
    const bool on = Checked(IDC_RUN_AT_STARTUP);
    Enable(IDC_THIS_USER, on);
    Enable(IDC_ALL_USERS, on);
}

void COptionsDialog::OnChangeEvery()
{
    const bool on = Checked(IDC_CHANGE_EVERY);
    Enable(IDC_HOURS, on);
    Enable(IDC_MINUTES, on);
    if (on)
        Check(IDC_EXIT_AFTER, false);
    Enable(IDC_EXIT_AFTER, !on);
}

void COptionsDialog::OnExitAfter()
{
    if (Checked(IDC_EXIT_AFTER)) {
        Check(IDC_CHANGE_EVERY, false);
        Enable(IDC_CHANGE_EVERY, false);
        Enable(IDC_HOURS, false);
        Enable(IDC_MINUTES, false);
    } else {
        Enable(IDC_CHANGE_EVERY, true);
    }
}

// The selected entry; text typed into the box counts only when a language file of that name
// lies beside the program, since anything else would leave the program without its texts.
std::wstring COptionsDialog::ChosenLanguage() const
{
    // CB_ERR here means that no entry is selected, which is the case when the user typed text of
    // his own.
    const LRESULT selected = m_languageCombo.Send(CB_GETCURSEL);
    if (selected != CB_ERR) {
        const LRESULT length = m_languageCombo.Send(CB_GETLBTEXTLEN, static_cast<WPARAM>(selected));
        // The length leaves out the final null, which CB_GETLBTEXT writes into the string's own
        // terminator place. A failed length query gives CB_ERR, which is negative, and so an empty
        // text.
        std::wstring text(length > 0 ? static_cast<size_t>(length) : 0, L'\0');
        if (length > 0)
            m_languageCombo.Send(CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(&text[0]));
        return text;
    }
    const std::wstring typed = m_languageCombo.GetWindowText();
    const ProgramFileParts program = ProgramFile();
    // The name is checked before it becomes part of a path, so FileExists is asked only about
    // names that passed.
    if (translation::IsUsableLanguageName(platform::ToU16(typed)) &&
        FileExists(program.folder + program.baseName + L"_" + typed + L".ini"))
        return typed;
    return kBuiltInLanguage;
}

// The list is stored with the other choices, on OK.
void COptionsDialog::OnExcludedPrograms()
{
    CExcludedProgramsDialog dialog(m_choices.excludedPrograms, m_hWnd);
    if (dialog.DoModal() == IDOK)
        m_choices.excludedPrograms = dialog.m_list;
}

void COptionsDialog::OfferRetry(bool anyListed, std::function<void()> forgetList)
{
    m_anyListed = anyListed;
    m_forgetList = std::move(forgetList);
}

void COptionsDialog::OnRetryUnreadable()
{
    if (!m_forgetList)
        return;
    m_forgetList();
    // Done: the button goes grey, and the focus it had moves on rather than vanish with it.
    Send(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(IDOK)), TRUE);
    Enable(IDC_RETRY_UNREADABLE, false);
}

void COptionsDialog::OnOkButton()
{
    m_choices.startup.runAtStartup = Checked(IDC_RUN_AT_STARTUP);
    m_choices.startup.forThisUser = Checked(IDC_THIS_USER);
    m_choices.startup.exitAfter = Checked(IDC_EXIT_AFTER);
    m_choices.startup.useTimer = Checked(IDC_CHANGE_EVERY);
    m_choices.update.checkAtStart = Checked(IDC_CHECK_UPDATE);
    m_choices.clock.shown = Checked(IDC_DISPLAY_CLOCK);
    m_choices.display.visible = Checked(IDC_DISPLAY_VISIBLE);
    m_choices.display.monitor = Checked(IDC_DISPLAY_MONITOR);
    m_choices.display.trayMe = Checked(IDC_DISPLAY_TRAY_ME);
    m_choices.startup.holdUnderFullScreen = Checked(IDC_HOLD_UNDER_FULL_SCREEN);
    for (const HotkeyControl& control : kHotkeyControls)
        m_choices.hotkeys.*control.word = static_cast<uint32_t>(::SendMessageW(GetDlgItem(control.id), HKM_GETHOTKEY, 0, 0)) & 0xFFFF;
    const std::u16string minutes = platform::ToU16(m_minutesEdit.GetWindowText());
    const std::u16string hours = platform::ToU16(m_hoursEdit.GetWindowText());
    m_choices.startup.timerMinutes = options::IntervalFromBoxes(m_choices.startup.useTimer, minutes, hours);
    m_choices.language = ChosenLanguage();
    EndDialog(IDOK);
}
