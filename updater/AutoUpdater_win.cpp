// The update run: version check and download over WinINet on a worker thread, then the package
// checked, its signed files verified and held, and the installation with everything put back on failure.
#include "updater/AutoUpdater.h"

#include <shellapi.h>
#include <sddl.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

#include "platform/App.h"
#include "platform/Handles.h"
#include "platform/ProgramFile.h"
#include "platform/TextConvert.h"
#include "platform/Window.h"
#include "resources/ResourceIds.h"
#include "translation/Translator.h"
#include "updater/ArchiveReader.h"
#include "updater/PackageReader.h"
#include "updater/PackageRules.h"
#include "updater/TransferBudget.h"
#include "updater/UpdateAuthenticity.h"
#include "updater/UpdateServer.h"
#include "updater/UpdateVersion.h"

namespace {

constexpr wchar_t kUserAgent[] = L"AutoUpdateAgent";
constexpr DWORD kMaxUrl = 1024;
constexpr DWORD kVersionBufferSize = 4096;
constexpr DWORD kDownloadBlock = 4096;
constexpr DWORD kMaxPath = MAX_PATH;
constexpr wchar_t kQuestionCaption[] = L"Quillon";
// What an installation sets aside when it cannot delete it: "<name>.bak.<tick>-<n>.old".
constexpr wchar_t kSetAsideEnding[] = L".old";
constexpr DWORD kHttpOk = 200;

// The stages whose end the worker posts.
enum Stage : WPARAM { kStageChecked = 1, kStageDownloaded = 2 };

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }

std::wstring NameOf(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

std::wstring TempFolder()
{
    wchar_t buffer[kMaxPath + 1] = {};
    const DWORD length = GetTempPathW(kMaxPath + 1, buffer);
    if (length == 0 || length > kMaxPath)
        return std::wstring();
    std::wstring folder(buffer, length);
    if (folder.back() != L'\\')
        folder += L'\\';
    return folder;
}

std::wstring FullPath(const std::wstring& path)
{
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return std::wstring();
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), needed, &full[0], nullptr);
    if (length == 0 || length >= needed)
        return std::wstring();
    full.resize(length);
    return full;
}

// The item's final absolute path, when it lies strictly inside the folder; empty otherwise.
std::wstring TargetInside(const std::wstring& folder, const std::wstring& itemName)
{
    const std::wstring root = FullPath(folder);
    const std::wstring target = FullPath(folder + itemName);
    if (root.empty() || target.empty() || target.size() <= root.size())
        return std::wstring();
    if (_wcsnicmp(target.c_str(), root.c_str(), root.size()) != 0)
        return std::wstring();
    if (root.back() != L'\\' && target[root.size()] != L'\\')
        return std::wstring();
    return target;
}

// The translated question with the program's name for its one "%s"; the text may come from a
// language file, so it is never used as a format.
std::wstring UpdateQuestion(const std::wstring& programName)
{
    std::wstring text = g_translator.LoadText(IDS_UPDATE_AVAILABLE);
    const size_t at = text.find(L"%s");
    if (at != std::wstring::npos)
        text.replace(at, 2, programName);
    return text;
}

void DeleteIfThere(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    DeleteFileW(path.c_str());
}

bool IsFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Removes a folder and everything in it, read-only files included.
void RemoveTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW found{};
    platform::UniqueFind search(FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (search) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = folder + L"\\" + name;
            // A link to elsewhere is removed as a link, never followed.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                RemoveDirectoryW(path.c_str());
            } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(search.Get(), &found));
    }
    search.Reset();
    RemoveDirectoryW(folder.c_str());
}

uint64_t Milliseconds() { return GetTickCount64(); }

// A name beside `path` (a backup) that nothing uses yet: "<path>.<tick>-<n>.old".
std::wstring SetAsidePath(const std::wstring& path)
{
    for (unsigned n = 0; n < 1000; ++n) {
        const std::wstring candidate = path + L"." + std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(n) +
                                       kSetAsideEnding;
        if (GetFileAttributesW(candidate.c_str()) == INVALID_FILE_ATTRIBUTES)
            return candidate;
    }
    return std::wstring();
}

// Makes room for a backup: an old backup is deleted, or renamed aside when it cannot be (a hook
// library still mapped into some program may be renamed but not deleted).
bool ClearBackupPlace(const std::wstring& backup)
{
    const DWORD attributes = GetFileAttributesW(backup.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return false;
    SetFileAttributesW(backup.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (DeleteFileW(backup.c_str()))
        return true;
    const std::wstring aside = SetAsidePath(backup);
    return !aside.empty() && MoveFileExW(backup.c_str(), aside.c_str(), 0);
}

// A security descriptor that lets only the current user in, for the work folder: in a
// temporary folder that others share, no one else can plant or swap files in it.
struct PrivateDescriptor {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PrivateDescriptor()
    {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            return;
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<BYTE> user(size);
        wchar_t* sid = nullptr;
        if (size && GetTokenInformation(token, TokenUser, user.data(), size, &size) &&
            ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid)) {
            const std::wstring sddl = std::wstring(L"D:P(A;OICI;FA;;;") + sid + L")";
            ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr);
            LocalFree(sid);
        }
        CloseHandle(token);
    }
    ~PrivateDescriptor() { LocalFree(descriptor); }
    PrivateDescriptor(const PrivateDescriptor&) = delete;
    PrivateDescriptor& operator=(const PrivateDescriptor&) = delete;
};

void CloseMainWindow()
{
    platform::CApp* app = platform::CApp::Current();
    if (app && app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd())
        SendMessageW(app->m_pMainWnd->GetSafeHwnd(), WM_CLOSE, 0, 0);
}

struct UrlParts {
    std::wstring host;
    INTERNET_PORT port = 0;
    std::wstring object;  // path and query
    bool secure = false;
};

std::optional<UrlParts> SplitUrl(const std::wstring& url)
{
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = 1;
    parts.dwUrlPathLength = 1;
    parts.dwExtraInfoLength = 1;
    if (!InternetCrackUrlW(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts))
        return std::nullopt;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)
        return std::nullopt;
    UrlParts out;
    out.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    out.port = parts.nPort;
    out.object.assign(parts.lpszUrlPath ? parts.lpszUrlPath : L"", parts.dwUrlPathLength);
    if (parts.lpszExtraInfo)
        out.object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (out.object.empty())
        out.object = L"/";
    out.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    return out;
}

void SetTimeouts(HINTERNET handle)
{
    DWORD connect = updater::kConnectTimeoutMs;
    DWORD send = updater::kSendTimeoutMs;
    DWORD receive = updater::kReceiveTimeoutMs;
    InternetSetOptionW(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof connect);
    InternetSetOptionW(handle, INTERNET_OPTION_SEND_TIMEOUT, &send, sizeof send);
    InternetSetOptionW(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &receive, sizeof receive);
}

} // namespace

CVerifiedFile::CVerifiedFile(const std::wstring& path)
    : m_path(path),
      m_file(CreateFileW(path.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr))
{
}

bool CVerifiedFile::MoveTo(const std::wstring& target)
{
    if (!IsOpen())
        return false;
    // Renamed through the handle: what moves is what was verified, whatever the path names now.
    std::vector<BYTE> buffer(sizeof(FILE_RENAME_INFO) + (target.size() + 1) * sizeof(wchar_t), 0);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    memcpy(rename->FileName, target.c_str(), target.size() * sizeof(wchar_t));
    if (SetFileInformationByHandle(m_file.Get(), FileRenameInfo, rename, static_cast<DWORD>(buffer.size()))) {
        m_file.Reset();
        SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
        return true;
    }
    if (GetLastError() != ERROR_NOT_SAME_DEVICE)
        return false;
    // Another volume: the held bytes are copied, the held file goes with the work folder.
    platform::UniqueFile out(CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                         nullptr));
    if (!out)
        return false;
    LARGE_INTEGER start{};
    bool copied = SetFilePointerEx(m_file.Get(), start, nullptr, FILE_BEGIN) != FALSE;
    std::vector<char> block(64 * 1024);
    while (copied) {
        DWORD read = 0;
        if (!ReadFile(m_file.Get(), block.data(), static_cast<DWORD>(block.size()), &read, nullptr)) {
            copied = false;
            break;
        }
        if (read == 0)
            break;
        DWORD written = 0;
        copied = WriteFile(out.Get(), block.data(), read, &written, nullptr) && written == read;
    }
    out.Reset();
    if (!copied) {
        DeleteFileW(target.c_str());
        return false;
    }
    m_file.Reset();
    return true;
}

CAutoUpdater::CAutoUpdater()
    : m_hInternet(InternetOpenW(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0))
{
    if (m_hInternet)
        SetTimeouts(m_hInternet.Get());
}

CAutoUpdater::~CAutoUpdater() { RemoveWorkFolder(); }

bool CAutoUpdater::IsConnected() const
{
    DWORD flags = 0;
    return m_hInternet && InternetGetConnectedState(&flags, 0);
}

OpenedUrl CAutoUpdater::OpenUrl(std::wstring& url) const
{
    OpenedUrl opened;
    if (!m_hInternet)
        return opened;
    std::vector<wchar_t> canonical(kMaxUrl, L'\0');
    DWORD length = kMaxUrl;
    if (!InternetCanonicalizeUrlW(url.c_str(), canonical.data(), &length, ICU_BROWSER_MODE))
        return opened;
    url.assign(canonical.data(), length);
    const std::optional<UrlParts> parts = SplitUrl(url);
    if (!parts)
        return opened;
    // The same GET as a plain open of the URL, made step by step so that the request carries
    // the time-outs before it is sent.
    opened.connection.Reset(InternetConnectW(m_hInternet.Get(), parts->host.c_str(), parts->port, nullptr, nullptr,
                                             INTERNET_SERVICE_HTTP, 0, 0));
    if (!opened.connection)
        return opened;
    SetTimeouts(opened.connection.Get());
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_RESYNCHRONIZE | INTERNET_FLAG_HYPERLINK | INTERNET_FLAG_NEED_FILE;
    if (parts->secure)
        flags |= INTERNET_FLAG_SECURE;
    UniqueInternet request(HttpOpenRequestW(opened.connection.Get(), L"GET", parts->object.c_str(), nullptr, nullptr,
                                            nullptr, flags, 0));
    if (!request)
        return opened;
    SetTimeouts(request.Get());
    if (!HttpSendRequestW(request.Get(), nullptr, 0, nullptr, 0))
        return opened;
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!HttpQueryInfoW(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
        return opened;
    opened.status = status;
    opened.request = std::move(request);
    return opened;
}

bool CAutoUpdater::ReadChunk(HINTERNET url, void* buffer, DWORD size)
{
    DWORD read = 0;
    return InternetReadFile(url, buffer, size, &read) && read > 0;
}

bool CAutoUpdater::DownloadToFile(HINTERNET url, const std::wstring& path, const std::atomic<bool>* cancelled)
{
    platform::UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    std::vector<char> block(kDownloadBlock);
    uint64_t total = 0;
    updater::TransferBudget budget(updater::kPackageLimits);
    const uint64_t start = Milliseconds();
    for (;;) {
        if ((cancelled && *cancelled) || !budget.Allows(Milliseconds() - start, total))
            return false;
        // A read of a whole block waits until the block is full, which a body that trickles in
        // never fills; asking what has come first lets every read end with what is there.
        DWORD available = 0;
        if (!InternetQueryDataAvailable(url, &available, 0, 0))
            return false;
        const DWORD wanted = available == 0 || available > kDownloadBlock ? kDownloadBlock : available;
        DWORD read = 0;
        if (!InternetReadFile(url, block.data(), wanted, &read))
            return false;
        if (read == 0)
            break;
        DWORD written = 0;
        if (!WriteFile(file.Get(), block.data(), read, &written, nullptr) || written < read)
            return false;
        total += read;
        // More than the largest package the rules would accept is no package.
        if (total > updater::kMaxPackageBytes + updater::kMaxItemBytes)
            return false;
    }
    // A connection that drops before the announced length reads as a clean end of the body.
    DWORD announced = 0;
    DWORD size = sizeof announced;
    if (HttpQueryInfoW(url, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &announced, &size, nullptr) &&
        total < announced)
        return false;
    return true;
}

std::wstring CAutoUpdater::GetModulePath()
{
    return platform::ProgramPath();
}

std::wstring CAutoUpdater::GetFileVersionString(const std::wstring& path)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0)
        return std::wstring();
    std::vector<BYTE> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data()))
        return std::wstring();
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed ||
        length < sizeof(VS_FIXEDFILEINFO) || fixed->dwSignature != VS_FFI_SIGNATURE)
        return std::wstring();
    return platform::ToWide(updater::FormatFileVersion(fixed->dwFileVersionMS, fixed->dwFileVersionLS));
}

bool CAutoUpdater::IsDigits(const std::wstring& text) { return updater::IsDigits(platform::ToU16(text)); }

int CAutoUpdater::CompareVersions(const std::wstring& a, const std::wstring& b)
{
    return updater::CompareVersions(platform::ToU16(a), platform::ToU16(b));
}

bool CAutoUpdater::InstallFile(const std::wstring& target, const std::wstring& source)
{
    const std::wstring backup = FolderOf(target) + L"\\" + NameOf(target) + L".bak";
    DeleteIfThere(backup);
    const bool backedUp = MoveFileExW(target.c_str(), backup.c_str(), MOVEFILE_COPY_ALLOWED) != FALSE;
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_COPY_ALLOWED)) {
        SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
        return true;
    }
    // The old file must not stay missing.
    if (backedUp && !IsFile(target))
        MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_COPY_ALLOWED);
    return false;
}

void CAutoUpdater::ClearSetAsideFiles(const std::wstring& programFolder)
{
    WIN32_FIND_DATAW found{};
    // Only names an installation makes: "<name>.bak.<tick>-<n>.old".
    platform::UniqueFind search(FindFirstFileW((programFolder + L"\\*.bak.*-*" + kSetAsideEnding).c_str(), &found));
    if (!search)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteIfThere(programFolder + L"\\" + found.cFileName);
    } while (FindNextFileW(search.Get(), &found));
}

namespace {

// Whether the process of that id still runs; one that cannot be opened for a look (another
// user's) counts as running, so that its folder is left alone.
bool ProcessRuns(DWORD id)
{
    platform::UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, id));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    return WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
}

} // namespace

void CAutoUpdater::ClearLeftWorkFolders()
{
    const std::wstring temp = TempFolder();
    if (temp.empty())
        return;
    const std::wstring prefix = platform::ToWide(std::u16string(updater::kWorkFolderPrefix));
    WIN32_FIND_DATAW found{};
    platform::UniqueFind search(FindFirstFileW((temp + prefix + L"*").c_str(), &found));
    if (!search)
        return;
    do {
        // Only folders of the updater's own names, never a link to elsewhere.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
            (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        const std::optional<uint32_t> owner = updater::WorkFolderOwner(platform::ToU16(found.cFileName));
        if (!owner || *owner == GetCurrentProcessId() || ProcessRuns(*owner))
            continue;
        RemoveTree(temp + found.cFileName);
    } while (FindNextFileW(search.Get(), &found));
}

void CAutoUpdater::CheckForUpdate(const std::wstring& baseUrl, HWND window, UINT message, HookControl hooks)
{
    m_window = window;
    m_message = message;
    m_hooks = std::move(hooks);
    RunOnWorker(kStageChecked, [this, baseUrl] { return CheckStage(baseUrl); });
}

void CAutoUpdater::RunOnWorker(int stage, std::function<int()> work)
{
    // The worker holds the updater, so that a dialog that ends meanwhile frees nothing it uses.
    std::shared_ptr<CAutoUpdater> self = shared_from_this();
    std::thread([self, stage, work] {
        const int result = work();
        if (!self->m_cancelled)
            PostMessageW(self->m_window, self->m_message, static_cast<WPARAM>(stage), static_cast<LPARAM>(result));
    }).detach();
}

std::optional<int> CAutoUpdater::OnStageDone(WPARAM stage, LPARAM result)
{
    const int code = static_cast<int>(result);
    if (m_cancelled)
        return std::nullopt;
    if (stage == kStageChecked && code == kStageGoOn) {
        const std::wstring programName = NameOf(m_programPath);
        if (MessageBoxW(GetActiveWindow(), UpdateQuestion(programName).c_str(), kQuestionCaption,
                        MB_YESNO | MB_ICONQUESTION) != IDYES) {
            m_package = OpenedUrl();
            return kUpdateNotWanted;
        }
        RunOnWorker(kStageDownloaded, [this] { return DownloadStage(); });
        return std::nullopt;
    }
    if (stage == kStageDownloaded && code == kStageGoOn)
        return InstallStage();
    RemoveWorkFolder();
    return code;
}

int CAutoUpdater::CheckStage(const std::wstring& baseUrl)
{
    if (!IsConnected())
        return kUpdateNotConnected;

    std::wstring versionUrl = baseUrl + updater::kVersionFileName;
    std::vector<char> buffer(kVersionBufferSize, '\0');
    {
        OpenedUrl version = OpenUrl(versionUrl);
        if (!version)
            return kUpdateCannotOpen;
        // An error page (404, 500...) is no version text, whatever its body says.
        if (version.status != kHttpOk)
            return kUpdateNotWanted;
        if (!ReadChunk(version.Get(), buffer.data(), kVersionBufferSize))
            return kUpdateNothingRead;
    }

    m_programPath = GetModulePath();
    const std::wstring localVersion = GetFileVersionString(m_programPath);
    if (localVersion.empty())
        return kUpdateNoRemoteVersion;

    const std::string_view bytes = updater::VersionBytes(buffer.data(), buffer.size());
    std::wstring remoteVersion;
    if (!bytes.empty()) {
        const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
        remoteVersion.assign(static_cast<size_t>(length), L'\0');
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), &remoteVersion[0], length);
    }
    if (CompareVersions(remoteVersion, localVersion) != 1)
        return kUpdateNotWanted;

    std::wstring packageUrl = baseUrl + updater::kPackageFileName;
    m_package = OpenUrl(packageUrl);
    if (!m_package)
        return kUpdateCannotOpen;
    // The server has no package to give: nothing to ask about.
    if (m_package.status != kHttpOk) {
        m_package = OpenedUrl();
        return kUpdateNoneAvailable;
    }
    return kStageGoOn;
}

int CAutoUpdater::Fail(int code)
{
    RemoveWorkFolder();
    return code;
}

bool CAutoUpdater::CreateWorkFolder()
{
    const std::wstring temp = TempFolder();
    if (temp.empty())
        return false;
    // A fresh folder of our own: nothing that lies in the temporary folder can be taken for
    // part of the package, and CreateDirectory fails on a name that someone made first.
    const std::wstring stem = temp + platform::ToWide(std::u16string(updater::kWorkFolderPrefix)) +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(GetTickCount64());
    PrivateDescriptor priv;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, priv.descriptor, FALSE};
    for (unsigned n = 0; n < 100; ++n) {
        const std::wstring folder = stem + L"-" + std::to_wstring(n);
        if (CreateDirectoryW(folder.c_str(), priv.descriptor ? &attributes : nullptr)) {
            m_workFolder = folder;
            return true;
        }
    }
    return false;
}

void CAutoUpdater::RemoveWorkFolder()
{
    m_ready.clear();
    if (!m_workFolder.empty())
        RemoveTree(m_workFolder);
    m_workFolder.clear();
}

int CAutoUpdater::DownloadStage()
{
    if (!m_package)
        return kUpdateCannotOpen;
    if (!CreateWorkFolder()) {
        m_package = OpenedUrl();
        return kUpdateNoneAvailable;
    }
    const std::wstring packagePath = m_workFolder + L"\\" + NameOf(m_programPath) + L".zip";
    const bool downloaded = DownloadToFile(m_package.Get(), packagePath, &m_cancelled);
    m_package = OpenedUrl();
    if (!downloaded)
        return Fail(kUpdateDownloadFailed);
    if (!UnpackAndVerify(packagePath))
        return Fail(kUpdateNoneAvailable);
    return kStageGoOn;
}

bool CAutoUpdater::UnpackAndVerify(const std::wstring& package)
{
    const std::wstring programName = NameOf(m_programPath);
    const std::wstring programFolder = FolderOf(m_programPath);
    ArchiveHandle archive = OpenArchive(package);
    if (!archive)
        return false;
    struct Closer {
        ArchiveHandle archive;
        ~Closer() { CloseArchive(archive); }
    } closer{archive};

    const updater::PackageReader* contents = ArchiveContents(archive);
    const updater::PackageCheck check = updater::CheckPackage(contents->Entries(), platform::ToU16(programName));
    if (!check.plan)
        return false;
    const auto& items = contents->Items();
    auto unpack = [&](size_t index) -> std::wstring {
        const std::wstring name = platform::ToWide(items[index].entry.name);
        const std::wstring target = TargetInside(m_workFolder + L"\\", name);
        if (target.empty() || ExtractArchiveItem(archive, static_cast<int>(index), target) != kArchiveOk)
            return std::wstring();
        return target;
    };
    // The signed files first, each held from before its checks until it is moved: the
    // program must be newer than the running one, a hook file newer than the one installed
    // (when that one has a version), and all signed by the running program's signer.
    std::vector<size_t> signedItems{check.plan->program};
    signedItems.insert(signedItems.end(), check.plan->hookFiles.begin(), check.plan->hookFiles.end());
    for (size_t index : signedItems) {
        const std::wstring unpacked = unpack(index);
        if (unpacked.empty())
            return false;
        auto verified = std::make_unique<CVerifiedFile>(unpacked);
        if (!verified->IsOpen())
            return false;
        const bool isProgram = index == check.plan->program;
        const std::wstring target = isProgram ? m_programPath : programFolder + L"\\" + NameOf(unpacked);
        const std::wstring newVersion = GetFileVersionString(unpacked);
        const std::wstring oldVersion = GetFileVersionString(target);
        if (newVersion.empty() || ((isProgram || !oldVersion.empty()) && CompareVersions(newVersion, oldVersion) != 1))
            return false;
        if (!updater::IsSignedBySameSigner(unpacked, m_programPath, verified->Handle()))
            return false;
        ReadyItem item;
        item.target = target;
        item.verified = std::move(verified);
        item.hookFile = !isProgram;
        m_ready.push_back(std::move(item));
    }
    // Then the language files, which carry no signature; the program goes last.
    std::vector<ReadyItem> languages;
    for (size_t index : check.plan->languages) {
        const std::wstring unpacked = unpack(index);
        if (unpacked.empty())
            return false;
        ReadyItem item;
        item.target = programFolder + L"\\" + NameOf(unpacked);
        item.source = unpacked;
        languages.push_back(std::move(item));
    }
    std::rotate(m_ready.begin(), m_ready.begin() + 1, m_ready.end());
    m_ready.insert(m_ready.begin(), std::make_move_iterator(languages.begin()), std::make_move_iterator(languages.end()));
    return true;
}

bool CAutoUpdater::InstallItem(ReadyItem& item, std::vector<Replacement>& done)
{
    Replacement replacement;
    replacement.target = item.target;
    replacement.backup = item.target + L".bak";
    if (!ClearBackupPlace(replacement.backup))
        return false;
    const DWORD existing = GetFileAttributesW(item.target.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES) {
        if (existing & FILE_ATTRIBUTE_DIRECTORY)
            return false;
        // A rename, allowed for the running program and for a library that programs still map.
        if (!MoveFileExW(item.target.c_str(), replacement.backup.c_str(), 0))
            return false;
        replacement.hadOld = true;
    }
    done.push_back(replacement);
    if (item.verified)
        return item.verified->MoveTo(item.target);
    if (!MoveFileExW(item.source.c_str(), item.target.c_str(), MOVEFILE_COPY_ALLOWED))
        return false;
    SetFileAttributesW(item.target.c_str(), FILE_ATTRIBUTE_NORMAL);
    return true;
}

void CAutoUpdater::Undo(std::vector<Replacement>& done)
{
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
        DeleteIfThere(it->target);
        if (it->hadOld)
            MoveFileExW(it->backup.c_str(), it->target.c_str(), 0);
    }
    done.clear();
}

int CAutoUpdater::InstallStage()
{
    const bool replacesHooks =
        std::any_of(m_ready.begin(), m_ready.end(), [](const ReadyItem& item) { return item.hookFile; });
    if (replacesHooks && m_hooks.release)
        m_hooks.release();
    std::vector<Replacement> done;
    for (ReadyItem& item : m_ready) {
        if (!InstallItem(item, done)) {
            Undo(done);
            if (replacesHooks && m_hooks.restore)
                m_hooks.restore();
            RemoveWorkFolder();
            return kUpdateNotInstalled;
        }
    }
    RemoveWorkFolder();
    ShellExecuteW(nullptr, L"open", m_programPath.c_str(), L"-restart", nullptr, SW_SHOWNORMAL);
    CloseMainWindow();
    return kUpdateInstalled;
}
