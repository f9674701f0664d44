// The options command of the main dialog: run the options dialog and put its choices into effect.
#include "app/BrindleDlg.h"
#include "clock/Clock.h"
#include "options/OptionsDialog.h"
#include "platform/ProgramFile.h"
#include "resources/ResourceIds.h"
#include "settings/SettingsStore.h"
#include "translation/Translator.h"

void CBrindleDlg::OnOptions()
{
    // The start-up choices are read again at every opening; the others are the dialog's own.
    m_settings.startup = settings::LoadStartup();
    const OptionsChoices current{m_settings.startup, m_settings.update, m_settings.clock.shown, m_settings.display,
                                 settings::LoadLanguage(), settings::LoadMenuvaneExclude()};
    COptionsDialog dialog(current, m_hWnd);
    if (dialog.DoModal() != IDOK)
        return;

    const OptionsChoices& chosen = dialog.Choices();
    m_settings.startup = chosen.startup;
    m_settings.update = chosen.update;
    m_settings.clock.shown = chosen.clockShown;
    m_settings.display = chosen.display;

    m_pClock->ShowClock(m_settings.clock.shown);
    settings::SaveLanguage(chosen.language);
    TranslateMainDialog();
    // The tray tip names the day and month in the language just chosen; the tray menu is
    // translated each time it opens.
    m_trayIcon.ShowDay();

    settings::SaveStartup(m_settings.startup);
    settings::SaveUpdate(m_settings.update);
    settings::SaveClockShown(m_settings.clock.shown);
    settings::SaveDisplay(m_settings.display);
    if (chosen.excludedPrograms != current.excludedPrograms) {
        settings::SaveMenuvaneExclude(chosen.excludedPrograms);
        AnnounceMenuvaneExclusionList();
    }
    // With all three items off no program gets the hooks; one switched on hooks them at once.
    const settings::DisplaySettings& display = m_settings.display;
    m_menuvane.FollowSwitches(m_hWnd, MenuvaneItemsWanted(display.visible, display.monitor, display.trayMe));
    settings::RegisterAtStartup(m_settings.startup, platform::ProgramPath());

    m_timers.RestartRotation(m_settings.startup);

    if (m_settings.startup.exitAfter == 1) {
        const std::wstring question = g_translator.LoadText(IDS_EXIT_NOW);
        if (MessageBoxW(m_hWnd, question.c_str(), platform::AppTitle().c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES)
            OnExit();
    }
}
