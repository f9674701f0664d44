// The options command of the main dialog, and the parts of the dialog that follow the options.
#include "app/OptionsCommand.h"

#include "app/BrindleDlg.h"
#include "clock/Clock.h"
#include "options/OptionsDialog.h"
#include "platform/ProgramFile.h"
#include "resources/ResourceIds.h"
#include "settings/SettingsStore.h"
#include "translation/Translator.h"
#include "wallpaper/picture/CrashMarker.h"

namespace app {

std::optional<settings::ChangedConcerns> RunOptions(HWND owner, settings::Settings& saved, settings::Settings& draft,
                                                    SettingsTargets& targets)
{
    const settings::Settings before = saved;
    saved.startup = settings::LoadStartup();
    saved.language = settings::LoadLanguage();
    draft.startup = saved.startup;
    draft.language = saved.language;

    COptionsDialog dialog(saved, owner);
    dialog.OfferRetry(picture::AnyUnreadablePictures(), [] { picture::ForgetUnreadablePictures(); });
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    // Only the options' concerns: the grid or calendar may have been saved while the dialog ran.
    settings::Settings chosen = dialog.Choices();
    SettleHotkeys(before, chosen, targets);
    CopyOptionsConcerns(chosen, saved);
    CopyOptionsConcerns(chosen, draft);
    settings::SaveOptions(saved);
    settings::RegisterAtStartup(saved.startup, platform::ProgramPath());
    return ApplySettingsChange(before, saved, targets);
}

} // namespace app

void CBrindleDlg::OnOptions()
{
    const std::optional<settings::ChangedConcerns> changed = app::RunOptions(m_hWnd, m_saved, m_draft, *this);
    if (!changed)
        return;
    // Every OK starts a new rotation period and takes the main dialog's texts afresh from the
    // language file (it may have been edited meanwhile), whatever changed.
    if (!changed->rotation)
        RestartRotation(m_saved.startup);
    if (!changed->language)
        UseLanguage(m_saved.language);
    // A copy whose hooks were refused while another held them asks again at every OK.
    if (!changed->display)
        FollowMenuvaneItems(m_saved.display);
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
