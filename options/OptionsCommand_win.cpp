// The options command of the main dialog: run the options dialog and put its choices into effect.
#include "app/BrindleDlg.h"
#include "app/ConfigKeys.h"
#include "app/MidnightDelay.h"
#include "app/Registry.h"
#include "clock/Clock.h"
#include "options/OptionsDialog.h"
#include "resources/ResourceIds.h"
#include "translation/Translator.h"

namespace {

int32_t ReadConfig(const wchar_t* name, int32_t fallback)
{
    return ReadRegistryDword(config::kConfigurationKey, name, fallback, HKEY_CURRENT_USER);
}

void WriteConfig(const wchar_t* name, int32_t value)
{
    WriteRegistryDword(config::kConfigurationKey, name, value, HKEY_CURRENT_USER);
}

// The quotes keep a path with spaces in one piece when Windows runs it as a command line, as in
// "C:\My Apps\a.exe". The array is zeroed and one longer than the size passed, so the text always
// ends in a null.
std::wstring QuotedProgramPath()
{
    wchar_t path[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return L"\"" + std::wstring(path) + L"\"";
}

} // namespace

// Nothing is written or put into effect unless the dialog ends with OK. The five startup and timer
// members are read afresh from the registry first, so even after Cancel they hold the stored
// values.
void CBrindleDlg::OnOptions()
{
    m_runAtStartup = ReadConfig(config::kRunAtStartup, 1);
    m_thisOrAllUsers = ReadConfig(config::kThisOrAllUsers, 1);
    m_exitAfter = ReadConfig(config::kExitAfter, 0);
    m_useTimer = ReadConfig(config::kUseTimer, 0);
    m_timerMinutes = ReadConfig(config::kTimerMinutes, 0);

    COptionsDialog dialog(m_runAtStartup, m_thisOrAllUsers, m_exitAfter, m_useTimer, m_timerMinutes, m_checkUpdate,
                          m_displayClock, m_displayVisible, m_displayMonitor, m_displayTrayMe, m_hWnd);
    dialog.m_language = ReadRegistryString(config::kConfigurationKey, config::kLanguage, L"", HKEY_CURRENT_USER);
    // Kept unchanged beside the dialog's copy, so that the list is stored below only when the user
    // really changed it.
    const std::wstring excluded = ReadMenuvaneExclusionList();
    dialog.m_excludedPrograms = excluded;
    if (dialog.DoModal() != IDOK)
        return;

    m_runAtStartup = dialog.m_runAtStartup;
    m_thisOrAllUsers = dialog.m_thisOrAllUsers;
    m_exitAfter = dialog.m_exitAfter;
    m_useTimer = dialog.m_useTimer;
    m_timerMinutes = dialog.m_minutes;
    m_checkUpdate = dialog.m_checkUpdate;
    m_displayClock = dialog.m_displayClock;
    m_displayVisible = dialog.m_displayVisible;
    m_displayMonitor = dialog.m_displayMonitor;
    m_displayTrayMe = dialog.m_displayTrayMe;

    m_pClock->ShowClock(m_displayClock);
    // Stored before the main dialog is translated: TranslateMainDialog is given no language, and
    // the registry is the only place where this method puts the new one.
    WriteRegistryString(config::kConfigurationKey, config::kLanguage, dialog.m_language, HKEY_CURRENT_USER);
    TranslateMainDialog();

    WriteConfig(config::kRunAtStartup, m_runAtStartup);
    WriteConfig(config::kThisOrAllUsers, m_thisOrAllUsers);
    WriteConfig(config::kExitAfter, m_exitAfter);
    WriteConfig(config::kUseTimer, m_useTimer);
    WriteConfig(config::kTimerMinutes, m_timerMinutes);
    WriteConfig(config::kUpdate, m_checkUpdate);
    WriteConfig(config::kDisplayClock, m_displayClock);
    WriteConfig(config::kDisplayVisible, m_displayVisible);
    WriteConfig(config::kDisplayMonitor, m_displayMonitor);
    WriteConfig(config::kDisplayTrayMe, m_displayTrayMe);
    if (dialog.m_excludedPrograms != excluded)
        StoreMenuvaneExclusionList(dialog.m_excludedPrograms);
    // With all three items off no program gets the hooks; one switched on hooks them at once.
    m_menuvane.FollowSwitches(m_hWnd);

    // The entry may have been in either hive; it is written afresh into the chosen one.
    DeleteRegistryEntry(config::kRunKey, config::kRunValue, L"", HKEY_LOCAL_MACHINE);
    DeleteRegistryEntry(config::kRunKey, config::kRunValue, L"", HKEY_CURRENT_USER);
    // With the option off, the two deletions stand and no entry is left. With it on, 1 chooses the
    // current user's hive and any other value the machine's.
    if (m_runAtStartup == 1)
        WriteRegistryString(config::kRunKey, config::kRunValue, QuotedProgramPath(),
                            m_thisOrAllUsers == 1 ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE);

    // A running timer is stopped even when its interval is unchanged, so each OK starts the period
    // anew. The id 0 stands for no timer.
    if (m_rotationTimerId != 0) {
        KillTimer(m_hWnd, m_rotationTimerId);
        m_rotationTimerId = 0;
    }
    // An interval of 0 minutes starts no timer even with the option on. Without a callback, the
    // ticks reach this window as WM_TIMER.
    if (m_useTimer == 1 && m_timerMinutes > 0)
        m_rotationTimerId = SetTimer(m_hWnd, kRotationTimerId, app::RotationPeriodMilliseconds(m_timerMinutes), nullptr);

    // Asked last, when every choice is already stored and in effect, so leaving now loses none of
    // them.
    if (m_exitAfter == 1) {
        const std::wstring question = g_translator.LoadText(IDS_EXIT_NOW);
        if (MessageBoxW(m_hWnd, question.c_str(), platform::AppTitle().c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES)
            OnExit();
    }
}
