// The update run: version check and download over WinINet, then unpacking, authenticity and installation.
#include "updater/AutoUpdater.h"

#include <shellapi.h>

#include <vector>

#include "ResourceIds.h"
#include "platform/App.h"
#include "platform/Handles.h"
#include "platform/ProgramFile.h"
#include "platform/TextConvert.h"
#include "platform/Window.h"
#include "translation/Translator.h"
#include "updater/ArchiveReader.h"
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

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }

std::wstring NameOf(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

std::wstring BaseNameOf(const std::wstring& name) { return name.substr(0, name.find_last_of(L'.')); }

bool EndsWithNoCase(const std::wstring& text, const std::wstring& ending)
{
    return text.size() >= ending.size() &&
           _wcsicmp(text.c_str() + text.size() - ending.size(), ending.c_str()) == 0;
}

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

void UnpackPackage(const std::wstring& package, const std::wstring& tempFolder)
{
    ArchiveHandle archive = OpenArchive(package);
    ArchiveItem count;
    GetArchiveItem(archive, -1, count);
    for (int index = 0; index < count.index; ++index) {
        ArchiveItem item;
        GetArchiveItem(archive, index, item);
        if (item.name.empty())
            continue;
        const std::wstring target = TargetInside(tempFolder, item.name);
        if (!target.empty())
            ExtractArchiveItem(archive, index, target);
    }
    CloseArchive(archive);
}

void CloseMainWindow()
{
    platform::CApp* app = platform::CApp::Current();
    if (app && app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd())
        SendMessageW(app->m_pMainWnd->GetSafeHwnd(), WM_CLOSE, 0, 0);
}

} // namespace

CAutoUpdater::CAutoUpdater()
    : m_hInternet(InternetOpenW(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0))
{
}

CAutoUpdater::~CAutoUpdater() = default;

bool CAutoUpdater::IsConnected() const
{
    DWORD flags = 0;
    return m_hInternet && InternetGetConnectedState(&flags, 0);
}

UniqueInternet CAutoUpdater::OpenUrl(std::wstring& url) const
{
    if (!m_hInternet)
        return UniqueInternet();
    std::vector<wchar_t> canonical(kMaxUrl, L'\0');
    DWORD length = kMaxUrl;
    if (!InternetCanonicalizeUrlW(url.c_str(), canonical.data(), &length, ICU_BROWSER_MODE))
        return UniqueInternet();
    url.assign(canonical.data(), length);
    return UniqueInternet(InternetOpenUrlW(m_hInternet.Get(), url.c_str(), nullptr, 0,
                                           INTERNET_FLAG_RELOAD | INTERNET_FLAG_RESYNCHRONIZE |
                                               INTERNET_FLAG_HYPERLINK | INTERNET_FLAG_NEED_FILE,
                                           0));
}

bool CAutoUpdater::ReadChunk(HINTERNET url, void* buffer, DWORD size)
{
    DWORD read = 0;
    return InternetReadFile(url, buffer, size, &read) && read > 0;
}

bool CAutoUpdater::DownloadToFile(HINTERNET url, const std::wstring& path)
{
    platform::UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    std::vector<char> block(kDownloadBlock);
    unsigned long long total = 0;
    for (;;) {
        DWORD read = 0;
        if (!InternetReadFile(url, block.data(), kDownloadBlock, &read))
            return false;
        if (read == 0)
            break;
        DWORD written = 0;
        if (!WriteFile(file.Get(), block.data(), read, &written, nullptr) || written < read)
            return false;
        total += read;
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
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_COPY_ALLOWED))
        return true;
    // The old file must not stay missing.
    if (backedUp && !IsFile(target))
        MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_COPY_ALLOWED);
    return false;
}

int CAutoUpdater::CheckForUpdate(const std::wstring& baseUrl)
{
    if (!IsConnected())
        return kUpdateNotConnected;

    std::wstring versionUrl = baseUrl + updater::kVersionFileName;
    std::vector<char> buffer(kVersionBufferSize, '\0');
    {
        UniqueInternet version = OpenUrl(versionUrl);
        if (!version)
            return kUpdateCannotOpen;
        if (!ReadChunk(version.Get(), buffer.data(), kVersionBufferSize))
            return kUpdateNothingRead;
    }

    const std::wstring programPath = GetModulePath();
    const std::wstring localVersion = GetFileVersionString(programPath);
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

    const std::wstring tempFolder = TempFolder();
    const std::wstring programName = NameOf(programPath);
    if (tempFolder.empty())
        return kUpdateNoneAvailable;

    std::wstring packageUrl = baseUrl + updater::kPackageFileName;
    UniqueInternet package = OpenUrl(packageUrl);
    if (!package)
        return kUpdateCannotOpen;
    if (MessageBoxW(GetActiveWindow(), UpdateQuestion(programName).c_str(), kQuestionCaption,
                    MB_YESNO | MB_ICONQUESTION) != IDYES)
        return kUpdateNotWanted;
    const std::wstring packagePath = tempFolder + programName + L".zip";
    const bool downloaded = DownloadToFile(package.Get(), packagePath);
    package.Reset();
    if (!downloaded)
        return kUpdateDownloadFailed;
    return InstallPackage(tempFolder, programPath, programName, packagePath);
}

int CAutoUpdater::InstallPackage(const std::wstring& tempFolder, const std::wstring& programPath,
                                 const std::wstring& programName, const std::wstring& package)
{
    const std::wstring newProgram = tempFolder + programName;
    // Only the program file of this package may be installed, never one an earlier run left.
    DeleteIfThere(newProgram);
    UnpackPackage(package, tempFolder);

    if (!IsFile(newProgram) || !updater::IsSignedBySameSigner(newProgram, programPath))
        return kUpdateNoneAvailable;
    // A genuine older build, signed by the same signer, must not come back under a newer
    // version text.
    if (CompareVersions(GetFileVersionString(newProgram), GetFileVersionString(programPath)) != 1)
        return kUpdateNoneAvailable;

    const std::wstring programFolder = FolderOf(programPath);
    const std::wstring pattern = tempFolder + BaseNameOf(programName) + L"_*.ini";
    WIN32_FIND_DATAW found{};
    platform::UniqueFind search(FindFirstFileW(pattern.c_str(), &found));
    if (search) {
        do {
            const std::wstring name = found.cFileName;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !EndsWithNoCase(name, L".ini"))
                continue;
            if (!InstallFile(programFolder + L"\\" + name, tempFolder + name))
                return kUpdateNoneAvailable;
        } while (FindNextFileW(search.Get(), &found));
    }

    if (!InstallFile(programPath, newProgram))
        return kUpdateNoneAvailable;
    ShellExecuteW(nullptr, L"open", programPath.c_str(), L"-restart", nullptr, SW_SHOWNORMAL);
    CloseMainWindow();
    return kUpdateInstalled;
}
