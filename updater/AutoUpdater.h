// CAutoUpdater: one staged update run. The check and the download run on a worker thread that
// posts the end of each stage to the dialog; the dialog asks the question and shows the outcome,
// and the installation runs on its thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "updater/HttpClient.h"
#include "updater/UpdateInstaller.h"
#include "updater/UpdateLock.h"
#include "updater/WorkFolder.h"

// Outcomes of one update run, which the dialog turns into messages.
enum class UpdateResult {
    Installed,
    // Connection failures.
    NotConnected,
    CannotOpen,
    NothingRead,
    DownloadFailed,
    // The running program has no version resource to compare.
    NoRemoteVersion,
    // No newer version, an error status for the version text, or a "no" to the question.
    NotWanted,
    // The server has no package, or the package was refused.
    NoneAvailable,
    // The package was genuine but its files could not be moved into place; everything replaced
    // was put back.
    NotInstalled,
    // A newer version is there, but a package manager owns this copy: nothing was downloaded,
    // and the dialog names the manager's command (PackageOwnerCommand).
    OwnedByPackageManager,
};

// The stages whose end the worker posts, as the message's wParam.
enum class UpdateStage : WPARAM { Checked = 1, Downloaded = 2 };

// How a stage ended: ready for the run's next step, or the run is over with `result`.
struct StageEnd {
    bool ready = false;
    UpdateResult result = UpdateResult::NotWanted;
};

// What the dialog does once a stage's message came or the question was answered.
struct UpdateReport {
    enum class Step {
        Wait,  // the run goes on, or ended without a word (cancelled)
        Ask,   // a newer version waits: ask whether to install it, and give OnAnswer the answer
        Done,  // the run is over with `result`
    };
    Step step = Step::Wait;
    UpdateResult result = UpdateResult::NotWanted;
};

class CAutoUpdater : public std::enable_shared_from_this<CAutoUpdater> {
public:
    CAutoUpdater() = default;
    virtual ~CAutoUpdater();
    CAutoUpdater(const CAutoUpdater&) = delete;
    CAutoUpdater& operator=(const CAutoUpdater&) = delete;

    // Starts one run: the check on a worker thread, whose end is posted to `window` as
    // `message`; the object must be owned by a shared_ptr, which the worker shares.
    void CheckForUpdate(const std::wstring& baseUrl, HWND window, UINT message, updater::HookControl hooks);
    // The posted message on the dialog's thread: the question to ask, or the downloaded package
    // installed, or the run's result.
    UpdateReport OnStageDone(WPARAM stage, LPARAM end);
    // The question's answer: on yes the download starts on the worker.
    UpdateReport OnAnswer(bool install);
    // Stops the worker at its next read; the run then ends without a message.
    void Cancel() { m_cancelled = true; }

    // The stages, each run to its end where it is called. CheckStage: ready when a newer
    // version waits behind the opened package URL; a copy that finds another one updating the
    // same program folder ends it at once without a word.
    StageEnd CheckStage(const std::wstring& baseUrl);
    // DownloadStage: the package into a fresh work folder, checked, its signed files verified
    // and held; ready when it can be installed. It ends without a word when the installed
    // program is no longer older than the server's version (updated meanwhile from elsewhere).
    StageEnd DownloadStage();
    // InstallStage: everything moved into place and the new program started with "-restart"
    // (Installed), or everything put back (NotInstalled).
    UpdateResult InstallStage();
    // The work folder of the run; empty before the download and after it was removed.
    const std::wstring& WorkFolder() const { return m_workFolder.Path(); }
    // The command that updates a copy a package manager owns; empty for any other run.
    const std::wstring& PackageOwnerCommand() const { return m_ownerCommand; }

private:
    void RunOnWorker(UpdateStage stage, std::function<StageEnd()> work);
    // Ends the run with that result: the work folder goes.
    StageEnd Over(UpdateResult result);
    void RemoveWorkFolder();
    // The end of a run in any way: its files and the lock go.
    void EndRun();

    updater::CHttpClient m_http;
    std::atomic<bool> m_cancelled{false};
    HWND m_window = nullptr;
    UINT m_message = 0;
    updater::HookControl m_hooks;
    std::wstring m_programPath;
    std::wstring m_remoteVersion;
    // Held from the check to the restart, or to the run's end: one installation at a time in the
    // program folder.
    updater::CUpdateLock m_lock;
    // Written by the check on the worker, read by the dialog after the stage's message.
    std::wstring m_ownerCommand;
    updater::HttpResponse m_package;
    updater::CWorkFolder m_workFolder;
    // Declared after the folder: destroyed first, so that the held files close before the
    // folder's removal.
    updater::CUpdateInstaller m_installer;
};
