// The archive reader on Windows: the package file through its wide path, item information and extraction to files.
#include "updater/ArchiveReader.h"

#include "platform/Handles.h"
#include "platform/TextConvert.h"
#include "updater/ArchiveTimes.h"
#include "updater/PackageReader.h"

#include <memory>

struct CArchive {
    std::unique_ptr<updater::PackageReader> reader;
};

namespace {

constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY |
                                  FILE_ATTRIBUTE_ARCHIVE;

// The package file through the wide path, so that a temporary folder under any user name can
// be read; no one may write it while it is read.
class FileSource : public updater::PackageSource {
public:
    explicit FileSource(HANDLE file) : m_file(file) {}
    std::size_t Read(void* buffer, std::size_t size) override
    {
        DWORD read = 0;
        const DWORD wanted = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(size);
        return ReadFile(m_file.Get(), buffer, wanted, &read, nullptr) ? read : 0;
    }
    bool Seek(int64_t offset, Origin origin) override
    {
        DWORD method = FILE_BEGIN;
        if (origin == Origin::kCurrent)
            method = FILE_CURRENT;
        else if (origin == Origin::kEnd)
            method = FILE_END;
        LARGE_INTEGER distance;
        distance.QuadPart = offset;
        return SetFilePointerEx(m_file.Get(), distance, nullptr, method) != FALSE;
    }
    int64_t Tell() override
    {
        LARGE_INTEGER zero{};
        LARGE_INTEGER position{};
        if (!SetFilePointerEx(m_file.Get(), zero, &position, FILE_CURRENT))
            return -1;
        return position.QuadPart;
    }

private:
    platform::UniqueFile m_file;
};

FILETIME ToFileTime(uint64_t value)
{
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFFu);
    time.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return time;
}

// The stored DOS date and time are local time; the extended timestamp, when there, is UTC.
void FillTimes(const updater::PackageItem& item, ArchiveItem& record)
{
    FILETIME local{};
    FILETIME utc{};
    if (DosDateTimeToFileTime(HIWORD(item.dosDateTime), LOWORD(item.dosDateTime), &local))
        LocalFileTimeToFileTime(&local, &utc);
    record.accessTime = record.creationTime = record.modificationTime = utc;
    const updater::ExtendedTimes times = updater::ParseExtendedTimestamp(item.extra.data(), item.extra.size());
    if (times.modified)
        record.modificationTime = ToFileTime(updater::UnixTimeToFileTime(*times.modified));
    if (times.accessed)
        record.accessTime = ToFileTime(updater::UnixTimeToFileTime(*times.accessed));
    if (times.created)
        record.creationTime = ToFileTime(updater::UnixTimeToFileTime(*times.created));
}

const updater::PackageItem* ItemAt(ArchiveHandle archive, int index)
{
    if (!archive || index < 0 || static_cast<size_t>(index) >= archive->reader->Items().size())
        return nullptr;
    return &archive->reader->Items()[static_cast<size_t>(index)];
}

// Every folder along the path, from the drive down; those that exist stay as they are.
void CreateFoldersAlong(const std::wstring& path, bool includingLast)
{
    for (size_t pos = path.find_first_of(L"\\/"); pos != std::wstring::npos;
         pos = path.find_first_of(L"\\/", pos + 1)) {
        if (pos > 0 && path[pos - 1] != L':')
            CreateDirectoryW(path.substr(0, pos).c_str(), nullptr);
    }
    if (includingLast)
        CreateDirectoryW(path.c_str(), nullptr);
}

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// After a failed extraction nothing stands at the target, not even a file of an earlier run.
void RemoveFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
}

int ToArchiveResult(updater::InflateResult result)
{
    switch (result) {
    case updater::InflateResult::kOk: return kArchiveOk;
    case updater::InflateResult::kBadItem: return kArchiveBadItem;
    case updater::InflateResult::kSinkFailed: return kArchiveWriteFailed;
    case updater::InflateResult::kTooLarge: return kArchiveTooLarge;
    case updater::InflateResult::kDamaged: break;
    }
    return kArchiveDamaged;
}

} // namespace

ArchiveHandle OpenArchive(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    std::unique_ptr<updater::PackageReader> reader = updater::PackageReader::Open(std::make_unique<FileSource>(file));
    if (!reader)
        return nullptr;
    auto* archive = new CArchive;
    archive->reader = std::move(reader);
    return archive;
}

const updater::PackageReader* ArchiveContents(ArchiveHandle archive) { return archive ? archive->reader.get() : nullptr; }

int GetArchiveItem(ArchiveHandle archive, int index, ArchiveItem& item)
{
    item.index = 0;
    item.name.clear();
    if (!archive)
        return kArchiveNoHandle;
    if (index == -1) {
        item.index = static_cast<int32_t>(archive->reader->Items().size());
        return kArchiveOk;
    }
    const updater::PackageItem* info = ItemAt(archive, index);
    if (!info)
        return kArchiveBadIndex;
    item.index = index;
    item.name = platform::ToWide(info->entry.name);
    item.attributes = info->externalAttributes & kKeptAttributes;
    if (info->entry.folder)
        item.attributes |= FILE_ATTRIBUTE_DIRECTORY;
    item.compressedSize = static_cast<DWORD>(info->entry.compressedSize);
    item.uncompressedSize = static_cast<DWORD>(info->entry.uncompressedSize);
    FillTimes(*info, item);
    return kArchiveOk;
}

int ExtractArchiveItem(ArchiveHandle archive, int index, const std::wstring& targetPath)
{
    if (!archive)
        return kArchiveNoHandle;
    const updater::PackageItem* info = ItemAt(archive, index);
    if (!info)
        return kArchiveBadIndex;
    if (info->entry.folder) {
        CreateFoldersAlong(targetPath, true);
        return IsFolder(targetPath) ? kArchiveOk : kArchiveCannotCreate;
    }

    CreateFoldersAlong(targetPath, false);
    // A read-only or hidden file left by an earlier run would refuse to be replaced.
    const DWORD existing = GetFileAttributesW(targetPath.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES && !(existing & FILE_ATTRIBUTE_DIRECTORY))
        SetFileAttributesW(targetPath.c_str(), FILE_ATTRIBUTE_NORMAL);
    // The stored attributes come from an unsigned container: a file comes out plain, never
    // read-only, hidden or system because the package says so.
    platform::UniqueFile file(CreateFileW(targetPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return kArchiveCannotCreate;
    const int result = ToArchiveResult(archive->reader->Inflate(
        static_cast<size_t>(index), [&](const uint8_t* data, size_t size) {
            DWORD written = 0;
            return WriteFile(file.Get(), data, static_cast<DWORD>(size), &written, nullptr) &&
                   written == static_cast<DWORD>(size);
        }));
    if (result == kArchiveOk) {
        ArchiveItem record;
        FillTimes(*info, record);
        SetFileTime(file.Get(), &record.creationTime, &record.accessTime, &record.modificationTime);
        return kArchiveOk;
    }
    file.Reset();
    RemoveFile(targetPath);
    return result;
}

int CloseArchive(ArchiveHandle archive)
{
    if (!archive)
        return kArchiveNoHandle;
    delete archive;
    return kArchiveOk;
}
