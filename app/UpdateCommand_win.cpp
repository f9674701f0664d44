// The update command of the main dialog: start the run, ask its question, show how it ended and
// close the program once an update is installed.
#include "app/BrindleDlg.h"

#include <optional>
#include <string>

#include "platform/ProgramFile.h"
#include "resources/ResourceIds.h"
#include "translation/Translator.h"
#include "updater/AutoUpdater.h"
#include "updater/PathParts.h"
#include "updater/UpdateServer.h"

namespace {

constexpr wchar_t kQuestionCaption[] = L"Quillon";

// A translated text with `value` for its one "%s"; the text may come from a language file, so it
// is never used as a format.
std::wstring FilledText(UINT textId, const std::wstring& value)
{
    std::wstring text = g_translator.LoadText(textId);
    const size_t at = text.find(L"%s");
    if (at != std::wstring::npos)
        text.replace(at, 2, value);
    return text;
}

// The question, with the program's name.
std::wstring UpdateQuestion(const std::wstring& programName) { return FilledText(IDS_UPDATE_AVAILABLE, programName); }

bool UserWantsTheUpdate()
{
    const std::wstring programName = updater::NameOf(platform::ProgramPath());
    return MessageBoxW(GetActiveWindow(), UpdateQuestion(programName).c_str(), kQuestionCaption,
                       MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The text that tells how a run ended; none where it ends without a word.
std::optional<UINT> ResultText(UpdateResult result)
{
    switch (result) {
    case UpdateResult::Installed: return IDS_UPDATED;
    case UpdateResult::NotConnected:
    case UpdateResult::CannotOpen:
    case UpdateResult::NothingRead:
    case UpdateResult::DownloadFailed: return IDS_CONNECTION_FAILED;
    case UpdateResult::NoRemoteVersion: return IDS_NO_REMOTE_VERSION;
    case UpdateResult::NotWanted: return std::nullopt;
    case UpdateResult::NoneAvailable: return IDS_NO_UPDATE;
    case UpdateResult::NotInstalled: return IDS_UPDATE_NOT_INSTALLED;
    case UpdateResult::OwnedByPackageManager: return IDS_UPDATE_BY_PACKAGE_MANAGER;
    }
    return std::nullopt;
}

} // namespace

void CBrindleDlg::RunUpdateCheck()
{
    if (!m_saved.update.checkAtStart)
        return;
    m_updater = std::make_shared<CAutoUpdater>();
    updater::HookControl hooks;
    hooks.release = [this] { m_menuvane.Unbind(); };
    // A failed installation takes the hooks again only where the items want them.
    hooks.restore = [this] { m_menuvane.FollowSwitches(m_hWnd, m_saved.display.AnyItem()); };
    m_updater->CheckForUpdate(UpdateServerBaseUrl(), m_hWnd, WM_UPDATESTAGE, std::move(hooks));
}

void CBrindleDlg::OnUpdateStage(WPARAM stage, LPARAM stageEnd)
{
    if (!m_updater)
        return;
    // Holds the run while the question or the installation runs a message loop.
    const std::shared_ptr<CAutoUpdater> run = m_updater;
    UpdateReport report = run->OnStageDone(stage, stageEnd);
    if (report.step == UpdateReport::Step::Ask)
        report = run->OnAnswer(UserWantsTheUpdate());
    if (report.step != UpdateReport::Step::Done)
        return;
    // The new program runs already; this one ends once its message is dismissed.
    if (report.result == UpdateResult::Installed)
        Send(WM_CLOSE);
    if (m_updater == run)
        m_updater.reset();
    const std::optional<UINT> textId = ResultText(report.result);
    if (!textId)
        return;
    // A package manager's copy is told the command that updates it.
    const std::wstring text = report.result == UpdateResult::OwnedByPackageManager
                                  ? FilledText(*textId, run->PackageOwnerCommand())
                                  : g_translator.LoadText(*textId);
    MessageBoxW(m_hWnd, text.c_str(), platform::AppTitle().c_str(), MB_OK | MB_ICONINFORMATION);
}
