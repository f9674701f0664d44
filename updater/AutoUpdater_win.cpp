// The staged update run: the version check and the download on a worker thread, each stage's end
// posted to the dialog, then the installation on the dialog's thread.
#include "updater/AutoUpdater.h"

#include <shellapi.h>

#include <string_view>
#include <thread>
#include <vector>

#include "platform/ProgramFile.h"
#include "platform/TextConvert.h"
#include "platform/Trace.h"
#include "updater/PathParts.h"
#include "updater/RunningProgramOwner.h"
#include "updater/UpdateServer.h"
#include "updater/UpdateVersion.h"
#include "updater/VersionResource.h"

namespace {

constexpr DWORD kVersionBufferSize = 4096;
constexpr wchar_t kCheckStep[] = L"update check";
constexpr wchar_t kDownloadStep[] = L"update download";

// A stage's end as the posted message's lParam: whether it is ready in the low word, the result
// in the high word.
LPARAM ToMessage(StageEnd end) { return MAKELPARAM(end.ready ? 1 : 0, static_cast<WORD>(end.result)); }

StageEnd FromMessage(LPARAM value)
{
    return {LOWORD(value) != 0, static_cast<UpdateResult>(HIWORD(value))};
}

StageEnd Ready() { return {true, UpdateResult::NotWanted}; }

StageEnd Ended(UpdateResult result) { return {false, result}; }

// The step that made the run give up, with the call, its Win32 error and the HTTP status.
void TraceHttp(const wchar_t* where, const std::wstring& what, const updater::HttpResult& result)
{
    std::wstring text = what;
    if (result.failed)
        text += std::wstring(L": ") + result.failed;
    if (result.status != 0)
        text += L" (HTTP status " + std::to_wstring(result.status) + L")";
    platform::Trace(where, text, result.error);
}

std::wstring FromAnsi(std::string_view bytes)
{
    std::wstring text;
    if (bytes.empty())
        return text;
    const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    text.assign(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], length);
    return text;
}

} // namespace

CAutoUpdater::~CAutoUpdater() { EndRun(); }

void CAutoUpdater::CheckForUpdate(const std::wstring& baseUrl, HWND window, UINT message, updater::HookControl hooks)
{
    m_window = window;
    m_message = message;
    m_hooks = std::move(hooks);
    RunOnWorker(UpdateStage::Checked, [this, baseUrl] { return CheckStage(baseUrl); });
}

void CAutoUpdater::RunOnWorker(UpdateStage stage, std::function<StageEnd()> work)
{
    // The worker holds the updater, so that a dialog that ends meanwhile frees nothing it uses.
    std::shared_ptr<CAutoUpdater> self = shared_from_this();
    std::thread([self, stage, work] {
        const StageEnd end = work();
        if (!self->m_cancelled)
            PostMessageW(self->m_window, self->m_message, static_cast<WPARAM>(stage), ToMessage(end));
    }).detach();
}

UpdateReport CAutoUpdater::OnStageDone(WPARAM stage, LPARAM endValue)
{
    if (m_cancelled)
        return {UpdateReport::Step::Wait};
    const StageEnd end = FromMessage(endValue);
    if (stage == static_cast<WPARAM>(UpdateStage::Checked) && end.ready)
        return {UpdateReport::Step::Ask};
    if (stage == static_cast<WPARAM>(UpdateStage::Downloaded) && end.ready)
        return {UpdateReport::Step::Done, InstallStage()};
    EndRun();
    return {UpdateReport::Step::Done, end.result};
}

UpdateReport CAutoUpdater::OnAnswer(bool install)
{
    if (!install) {
        m_package = updater::HttpResponse();
        EndRun();
        return {UpdateReport::Step::Done, UpdateResult::NotWanted};
    }
    RunOnWorker(UpdateStage::Downloaded, [this] { return DownloadStage(); });
    return {UpdateReport::Step::Wait};
}

StageEnd CAutoUpdater::CheckStage(const std::wstring& baseUrl)
{
    if (!m_http.IsConnected()) {
        platform::Trace(kCheckStep, L"no connection");
        return Ended(UpdateResult::NotConnected);
    }

    std::wstring versionUrl = baseUrl + updater::kVersionFileName;
    std::vector<char> buffer(kVersionBufferSize, '\0');
    {
        const updater::HttpResponse version = m_http.Open(versionUrl);
        if (version.result.Failed()) {
            TraceHttp(kCheckStep, versionUrl, version.result);
            return Ended(UpdateResult::CannotOpen);
        }
        // An error page (404, 500...) is no version text, whatever its body says.
        if (!version.result.IsOk()) {
            TraceHttp(kCheckStep, versionUrl, version.result);
            return Ended(UpdateResult::NotWanted);
        }
        const updater::HttpResult read = updater::CHttpClient::Read(version, buffer.data(), kVersionBufferSize);
        if (read.Failed() || read.bytes == 0) {
            TraceHttp(kCheckStep, versionUrl + L": nothing read", read);
            return Ended(UpdateResult::NothingRead);
        }
    }

    m_programPath = platform::ProgramPath();
    // Taken before the installed version is read: what this copy finds is not changed by
    // another one of the session until the run ends.
    if (!m_lock.Take(updater::FolderOf(m_programPath))) {
        platform::Trace(kCheckStep, L"another copy updates " + updater::FolderOf(m_programPath));
        return Ended(UpdateResult::NotWanted);
    }
    const std::wstring localVersion = updater::FileVersionText(m_programPath);
    if (localVersion.empty()) {
        platform::Trace(kCheckStep, L"no version resource in " + m_programPath);
        return Ended(UpdateResult::NoRemoteVersion);
    }

    m_remoteVersion = FromAnsi(updater::VersionBytes(buffer.data(), buffer.size()));
    if (updater::CompareVersionTexts(m_remoteVersion, localVersion) != 1)
        return Ended(UpdateResult::NotWanted);
    // Scoop or winget would not know of files replaced behind its back: its copy is only told.
    if (const auto owner = updater::RunningProgramOwner(m_programPath)) {
        m_ownerCommand = platform::ToWide(owner->command);
        return Ended(UpdateResult::OwnedByPackageManager);
    }

    std::wstring packageUrl = baseUrl + updater::kPackageFileName;
    m_package = m_http.Open(packageUrl);
    if (m_package.result.Failed()) {
        TraceHttp(kCheckStep, packageUrl, m_package.result);
        return Ended(UpdateResult::CannotOpen);
    }
    // The server has no package to give: nothing to ask about.
    if (!m_package.result.IsOk()) {
        TraceHttp(kCheckStep, packageUrl, m_package.result);
        m_package = updater::HttpResponse();
        return Ended(UpdateResult::NoneAvailable);
    }
    return Ready();
}

StageEnd CAutoUpdater::Over(UpdateResult result)
{
    RemoveWorkFolder();
    return Ended(result);
}

void CAutoUpdater::RemoveWorkFolder()
{
    m_installer.Clear();
    m_workFolder.Remove();
}

void CAutoUpdater::EndRun()
{
    RemoveWorkFolder();
    m_lock.Release();
}

StageEnd CAutoUpdater::DownloadStage()
{
    if (!m_package.request)
        return Ended(UpdateResult::CannotOpen);
    // A copy in another session, or a package manager, may have installed it while the
    // question was open.
    const std::wstring installedVersion = updater::FileVersionText(m_programPath);
    if (updater::CompareVersionTexts(m_remoteVersion, installedVersion) != 1) {
        platform::Trace(kDownloadStep, L"the installed program is " + installedVersion + L" already");
        m_package = updater::HttpResponse();
        return Ended(UpdateResult::NotWanted);
    }
    if (!m_workFolder.Create()) {
        platform::Trace(kDownloadStep, L"no work folder could be made", GetLastError());
        m_package = updater::HttpResponse();
        return Ended(UpdateResult::NoneAvailable);
    }
    const std::wstring packagePath = m_workFolder.Path() + L"\\" + updater::NameOf(m_programPath) + L".zip";
    const updater::HttpResult downloaded = updater::CHttpClient::Download(m_package, packagePath, &m_cancelled);
    m_package = updater::HttpResponse();
    if (downloaded.Failed()) {
        TraceHttp(kDownloadStep, L"package after " + std::to_wstring(downloaded.bytes) + L" bytes", downloaded);
        return Over(UpdateResult::DownloadFailed);
    }
    if (!m_installer.Prepare(packagePath, m_workFolder.Path(), m_programPath))
        return Over(UpdateResult::NoneAvailable);
    return Ready();
}

UpdateResult CAutoUpdater::InstallStage()
{
    const bool installed = m_installer.Install(m_hooks);
    // Everything is in place or put back: the next copy may look, the new program first.
    EndRun();
    if (!installed)
        return UpdateResult::NotInstalled;
    const auto started = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", m_programPath.c_str(), L"-restart", nullptr, SW_SHOWNORMAL));
    // ShellExecute's old convention: a value above 32 is success.
    if (started <= 32)
        platform::Trace(L"update install", L"the new program did not start: " + m_programPath, GetLastError());
    return UpdateResult::Installed;
}
