// The installation of an update: the package's items unpacked into the work folder and verified,
// the signed ones held until they are moved, the moves with backups, and the undo.
#include "updater/UpdateInstaller.h"

#include <algorithm>
#include <cstring>

#include "platform/TextConvert.h"
#include "platform/Trace.h"
#include "updater/ArchiveReader.h"
#include "updater/LanguageDigests.h"
#include "updater/PackageReader.h"
#include "updater/PackageRules.h"
#include "updater/PathParts.h"
#include "updater/UpdateAuthenticity.h"
#include "updater/VersionResource.h"
#include "updater/WorkFolder.h"

namespace updater {
namespace {

constexpr wchar_t kPackageStep[] = L"update package";
constexpr wchar_t kInstallStep[] = L"update install";

bool IsFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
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

// Traces why the package is refused; always false, for the caller to return.
bool Refuse(const std::wstring& why, DWORD error = 0)
{
    platform::Trace(kPackageStep, why, error);
    return false;
}

// Traces the install step that failed, with the error its call left; always false.
bool StepFailed(const std::wstring& what, DWORD error)
{
    platform::Trace(kInstallStep, what, error);
    return false;
}

// Makes room for a backup: whatever holds its place (the backup of an earlier installation, or
// a folder someone made) is renamed aside, "<backup>.<tick>-<n>.old", so that a failed
// installation can put it back; a rename is also what a hook library still mapped into some
// program allows. `aside` is where it went, empty when the place was free.
bool SetBackupPlaceAside(const std::wstring& backup, std::wstring& aside)
{
    aside.clear();
    if (GetFileAttributesW(backup.c_str()) == INVALID_FILE_ATTRIBUTES)
        return true;
    const std::wstring free = SetAsidePath(backup);
    if (free.empty())
        return StepFailed(L"no free name to set the earlier backup aside: " + backup, 0);
    if (!MoveFileExW(backup.c_str(), free.c_str(), 0))
        return StepFailed(L"MoveFileEx (earlier backup aside) " + backup, GetLastError());
    aside = free;
    return true;
}

// The language files the new program names with their digests; none when it carries no
// readable list.
std::vector<LanguageDigest> NamedLanguages(const std::wstring& program)
{
    const std::optional<std::string> text = LanguageDigestsText(program);
    std::optional<std::vector<LanguageDigest>> digests = text ? ParseLanguageDigests(*text) : std::nullopt;
    if (!digests) {
        platform::Trace(kPackageStep, L"the new program names no language files");
        return {};
    }
    return std::move(*digests);
}

struct ArchiveCloser {
    ArchiveHandle archive;
    ~ArchiveCloser() { CloseArchive(archive); }
    ArchiveCloser(const ArchiveCloser&) = delete;
    ArchiveCloser& operator=(const ArchiveCloser&) = delete;
};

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
        const DWORD error = GetLastError();
        DeleteFileW(target.c_str());
        SetLastError(error);
        return false;
    }
    m_file.Reset();
    return true;
}

bool CUpdateInstaller::Prepare(const std::wstring& package, const std::wstring& workFolder,
                               const std::wstring& programPath)
{
    Clear();
    const std::wstring programName = NameOf(programPath);
    const std::wstring programFolder = FolderOf(programPath);
    ArchiveHandle archive = OpenArchive(package);
    if (!archive)
        return Refuse(L"not a readable archive: " + package);
    const ArchiveCloser closer{archive};

    const PackageReader* contents = ArchiveContents(archive);
    const PackageCheck check = CheckPackage(contents->Entries(), platform::ToU16(programName));
    if (!check.plan)
        return Refuse(L"against the package rules (verdict " + std::to_wstring(static_cast<int>(check.verdict)) +
                      L")");
    const auto& items = contents->Items();
    auto unpack = [&](size_t index) -> std::wstring {
        const std::wstring name = platform::ToWide(items[index].entry.name);
        const std::wstring target = TargetInside(workFolder + L"\\", name);
        if (target.empty()) {
            Refuse(L"item outside the work folder: " + name);
            return std::wstring();
        }
        const int extracted = ExtractArchiveItem(archive, static_cast<int>(index), target);
        if (extracted != kArchiveOk) {
            Refuse(L"item not unpacked (archive result " + std::to_wstring(extracted) + L"): " + name);
            return std::wstring();
        }
        return target;
    };
    // The signed files first, the program before the hook files, each held from before its
    // checks until it is moved.
    std::vector<Item> held;
    std::vector<size_t> signedItems{check.plan->program};
    signedItems.insert(signedItems.end(), check.plan->hookFiles.begin(), check.plan->hookFiles.end());
    for (size_t index : signedItems) {
        const std::wstring unpacked = unpack(index);
        if (unpacked.empty())
            return false;
        auto verified = std::make_unique<CVerifiedFile>(unpacked);
        if (!verified->IsOpen())
            return Refuse(L"cannot hold " + unpacked, GetLastError());
        const bool isProgram = index == check.plan->program;
        const std::wstring target = isProgram ? programPath : programFolder + L"\\" + NameOf(unpacked);
        const std::wstring newVersion = FileVersionText(unpacked);
        const std::wstring oldVersion = FileVersionText(target);
        if (newVersion.empty() || ((isProgram || !oldVersion.empty()) && CompareVersionTexts(newVersion, oldVersion) != 1))
            return Refuse(L"not newer than the installed file (" + newVersion + L" over " + oldVersion + L"): " +
                          NameOf(unpacked));
        if (!IsSignedBySameSigner(unpacked, programPath, verified->Handle()))
            return Refuse(L"not signed by the running program's signer: " + NameOf(unpacked));
        Item item;
        item.target = target;
        item.verified = std::move(verified);
        item.hookFile = !isProgram;
        held.push_back(std::move(item));
    }
    // Then the language files, each installed only when the signed program names it with its
    // digest; they are installed first.
    const std::vector<LanguageDigest> named = NamedLanguages(held.front().verified->Path());
    std::vector<Item> languages;
    for (size_t index : check.plan->languages) {
        const std::wstring unpacked = unpack(index);
        if (unpacked.empty())
            return false;
        auto file = std::make_unique<CVerifiedFile>(unpacked);
        if (!file->IsOpen())
            return Refuse(L"cannot hold " + unpacked, GetLastError());
        const std::optional<Sha256Digest> expected = DigestNamedFor(named, platform::ToU16(NameOf(unpacked)));
        const std::optional<Thumbprint> actual = Sha256OfFile(file->Handle());
        if (!expected || !actual || *expected != *actual)
            return Refuse(L"a language file that the new program does not name with its digest: " + NameOf(unpacked));
        Item item;
        item.target = programFolder + L"\\" + NameOf(unpacked);
        item.verified = std::move(file);
        languages.push_back(std::move(item));
    }
    for (Item& item : languages)
        AddHeld(item.target, std::move(item.verified), false);
    // Language files first, then the hook files, the program last.
    std::rotate(held.begin(), held.begin() + 1, held.end());
    for (Item& item : held)
        AddHeld(item.target, std::move(item.verified), item.hookFile);
    return true;
}

void CUpdateInstaller::AddFile(const std::wstring& target, const std::wstring& source)
{
    Item item;
    item.target = target;
    item.source = source;
    m_items.push_back(std::move(item));
}

void CUpdateInstaller::AddHeld(const std::wstring& target, std::unique_ptr<CVerifiedFile> file, bool hookFile)
{
    Item item;
    item.target = target;
    item.verified = std::move(file);
    item.hookFile = hookFile;
    m_items.push_back(std::move(item));
}

bool CUpdateInstaller::InstallItem(Item& item, std::vector<Replacement>& done)
{
    const DWORD existing = GetFileAttributesW(item.target.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY))
        return StepFailed(L"a folder stands where the file goes: " + item.target, 0);
    Replacement replacement;
    replacement.target = item.target;
    replacement.backup = item.target + L".bak";
    if (!SetBackupPlaceAside(replacement.backup, replacement.earlierBackup))
        return false;
    // From here the undo knows what to put back, the earlier backup included.
    done.push_back(replacement);
    if (existing != INVALID_FILE_ATTRIBUTES) {
        // A rename, allowed for the running program and for a library that programs still map.
        if (!MoveFileExW(item.target.c_str(), replacement.backup.c_str(), 0))
            return StepFailed(L"MoveFileEx (old file to its backup) " + item.target, GetLastError());
        done.back().hadOld = true;
    }
    if (item.verified) {
        if (!item.verified->MoveTo(item.target))
            return StepFailed(L"moving the verified file into place: " + item.target, GetLastError());
        done.back().placed = true;
        return true;
    }
    if (!MoveFileExW(item.source.c_str(), item.target.c_str(), MOVEFILE_COPY_ALLOWED))
        return StepFailed(L"MoveFileEx (new file into place) " + item.target, GetLastError());
    done.back().placed = true;
    SetFileAttributesW(item.target.c_str(), FILE_ATTRIBUTE_NORMAL);
    return true;
}

void CUpdateInstaller::Undo(std::vector<Replacement>& done)
{
    platform::Trace(kInstallStep, L"putting back " + std::to_wstring(done.size()) + L" replaced files");
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
        // Where the old file could not be moved to its backup, the target is still the old file.
        if (it->hadOld || it->placed)
            DeleteIfThere(it->target);
        if (it->hadOld && !MoveFileExW(it->backup.c_str(), it->target.c_str(), 0))
            platform::Trace(kInstallStep, L"MoveFileEx (backup back) " + it->target, GetLastError());
        if (!it->earlierBackup.empty() && !MoveFileExW(it->earlierBackup.c_str(), it->backup.c_str(), 0))
            platform::Trace(kInstallStep, L"MoveFileEx (earlier backup back) " + it->backup, GetLastError());
    }
    done.clear();
}

bool CUpdateInstaller::Install(const HookControl& hooks)
{
    const bool replacesHooks =
        std::any_of(m_items.begin(), m_items.end(), [](const Item& item) { return item.hookFile; });
    if (replacesHooks && hooks.release)
        hooks.release();
    std::vector<Replacement> done;
    for (Item& item : m_items) {
        if (!InstallItem(item, done)) {
            Undo(done);
            if (replacesHooks && hooks.restore)
                hooks.restore();
            Clear();
            return false;
        }
    }
    Clear();
    // The earlier backups are not needed any more. A file goes now when it can; a folder, and a
    // library still mapped somewhere, stay set aside for the next start.
    for (const Replacement& replacement : done)
        if (!replacement.earlierBackup.empty())
            DeleteIfThere(replacement.earlierBackup);
    return true;
}

bool CUpdateInstaller::InstallFile(const std::wstring& target, const std::wstring& source)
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

} // namespace updater
