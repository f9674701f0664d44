// The update run's work folder with its private security descriptor, and the start-up's clearing
// of left work folders and of what an installation set aside.
#include "updater/WorkFolder.h"

#include <windows.h>
#include <sddl.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Handles.h"
#include "platform/TextConvert.h"
#include "updater/PackageRules.h"
#include "updater/UpdateLock.h"

namespace updater {
namespace {

constexpr DWORD kMaxPath = MAX_PATH;
// What an installation sets aside when it cannot delete it: "<name>.bak.<tick>-<n>.old".
constexpr wchar_t kSetAsideEnding[] = L".old";

using platform::UniqueLocal;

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

std::wstring WorkFolderPrefix() { return platform::ToWide(std::u16string(kWorkFolderPrefix)); }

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

// A security descriptor that lets only the current user in, for the work folder: in a
// temporary folder that others share, no one else can plant or swap files in it. Null when the
// user's SID cannot be had.
UniqueLocal PrivateDescriptor()
{
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened))
        return UniqueLocal();
    const platform::UniqueHandle token(opened);
    DWORD size = 0;
    GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    wchar_t* sid = nullptr;
    if (!size || !GetTokenInformation(token.Get(), TokenUser, user.data(), size, &size) ||
        !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid))
        return UniqueLocal();
    const UniqueLocal sidText(sid);
    const std::wstring sddl = std::wstring(L"D:P(A;OICI;FA;;;") + sid + L")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr);
    return UniqueLocal(descriptor);
}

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

bool CWorkFolder::Create()
{
    Remove();
    const std::wstring temp = TempFolder();
    if (temp.empty())
        return false;
    // A fresh folder of our own: nothing that lies in the temporary folder can be taken for
    // part of the package, and CreateDirectory fails on a name that someone made first.
    const std::wstring stem = temp + WorkFolderPrefix() + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(GetTickCount64());
    const UniqueLocal descriptor = PrivateDescriptor();
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.Get(), FALSE};
    for (unsigned n = 0; n < 100; ++n) {
        const std::wstring folder = stem + L"-" + std::to_wstring(n);
        if (CreateDirectoryW(folder.c_str(), descriptor ? &attributes : nullptr)) {
            m_path = folder;
            return true;
        }
    }
    return false;
}

void CWorkFolder::Remove()
{
    if (!m_path.empty())
        RemoveTree(m_path);
    m_path.clear();
}

void ClearLeftWorkFolders()
{
    const std::wstring temp = TempFolder();
    if (temp.empty())
        return;
    WIN32_FIND_DATAW found{};
    platform::UniqueFind search(FindFirstFileW((temp + WorkFolderPrefix() + L"*").c_str(), &found));
    if (!search)
        return;
    do {
        // Only folders of the updater's own names, never a link to elsewhere.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
            (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        const std::optional<uint32_t> owner = WorkFolderOwner(platform::ToU16(found.cFileName));
        if (!owner || *owner == GetCurrentProcessId() || ProcessRuns(*owner))
            continue;
        RemoveTree(temp + found.cFileName);
    } while (FindNextFileW(search.Get(), &found));
}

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

void ClearSetAsideFiles(const std::wstring& programFolder)
{
    // An installation running in another copy may still need what it set aside for its undo.
    CUpdateLock lock;
    if (!lock.Take(programFolder))
        return;
    WIN32_FIND_DATAW found{};
    // Only names an installation makes: "<name>.bak.<tick>-<n>.old".
    platform::UniqueFind search(FindFirstFileW((programFolder + L"\\*.bak.*-*" + kSetAsideEnding).c_str(), &found));
    if (!search)
        return;
    do {
        const std::wstring path = programFolder + L"\\" + found.cFileName;
        // A folder that stood where a backup goes, with everything in it; a link to elsewhere
        // only as a link.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            RemoveDirectoryW(path.c_str());
        else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            RemoveTree(path);
        else
            DeleteIfThere(path);
    } while (FindNextFileW(search.Get(), &found));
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

} // namespace updater
