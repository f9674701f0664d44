// The options command of the main dialog: the options dialog edits a copy of the saved settings;
// OK stores it and the running parts whose concern changed are told.
#include "app/BrindleDlg.h"
#include "clock/Clock.h"
#include "options/OptionsDialog.h"
#include "platform/ProgramFile.h"
#include "resources/ResourceIds.h"
#include "settings/SettingsStore.h"
#include "translation/Translator.h"

void CBrindleDlg::OnOptions()
{
    COptionsDialog dialog(m_saved, m_hWnd);
    if (dialog.DoModal() != IDOK)
        return;

    const settings::Settings before = m_saved;
    // Only the options' concerns: the grid or calendar may have been saved while the dialog ran.
    app::CopyOptionsConcerns(dialog.Choices(), m_saved);
    app::CopyOptionsConcerns(dialog.Choices(), m_draft);

    // Everything the options show is stored, changed or not, and the Run entry written afresh:
    // another program may have changed either meanwhile, and OK makes them what the dialog showed.
    settings::SaveOptions(m_saved);
    settings::RegisterAtStartup(m_saved.startup, platform::ProgramPath());
    app::ApplySettingsChange(before, m_saved, *this);

    if (m_saved.startup.exitAfter) {
        const std::wstring question = g_translator.LoadText(IDS_EXIT_NOW);
        if (MessageBoxW(m_hWnd, question.c_str(), platform::AppTitle().c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES)
            OnExit();
    }
}

void CBrindleDlg::ShowClock(bool shown) { m_pClock->ShowClock(shown ? 1 : 0); }

void CBrindleDlg::UseLanguage(const std::wstring& language)
{
    g_translator.SetLanguage(language);
    TranslateMainDialog();
    // The tray tip names the day and month in the new language; the tray menu is translated each
    // time it opens.
    m_trayIcon.ShowDay();
}

void CBrindleDlg::FollowMenuvaneItems(const settings::DisplaySettings& display)
{
    // With all three items off no program gets the hooks; one switched on hooks them at once.
    m_menuvane.FollowSwitches(m_hWnd, display.AnyItem());
}

void CBrindleDlg::AnnounceExcludedPrograms() { AnnounceMenuvaneExclusionList(); }

void CBrindleDlg::RestartRotation(const settings::StartupSettings& startup) { m_timers.RestartRotation(startup); }
