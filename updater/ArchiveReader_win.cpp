// The archive reader over minizip: wide-path file access, item information and extraction.
#include "updater/ArchiveReader.h"

#include "platform/Handles.h"
#include "platform/TextConvert.h"
#include "updater/ArchiveName.h"
#include "updater/ArchiveTimes.h"

#include <unzip.h>

#include <vector>

// Gives access to a ZIP package by item index, with minizip doing the parsing and the callbacks
// here supplying its file access. Opening walks the directory once and keeps the position of each
// entry it reaches; later calls jump to a position, which makes that entry minizip's current one,
// and then read its information or data. The current entry is state inside the shared zip handle,
// so selecting must come before reading, and calls on one archive must not overlap. The archive
// owns the zip handle, and both end together on closing.
struct CArchive {
    unzFile zip = nullptr;
    std::vector<unz64_file_pos> positions;
};

namespace {

constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY |
                                  FILE_ATTRIBUTE_ARCHIVE;
constexpr DWORD kBlockSize = 16384;
constexpr uLong kEncryptedFlag = 1;
constexpr uLong kStored = 0;

// minizip's own file access goes through fopen with narrow names; ours takes the wide path, so
// that a temporary folder under any user name can be read.
voidpf ZCALLBACK OpenFile(voidpf, const void* filename, int)
{
    HANDLE file = CreateFileW(static_cast<const wchar_t*>(filename), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // minizip takes a null stream as a failed open, while CreateFileW reports failure with a
    // different value.
    return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

// A failed read is reported as zero bytes, which minizip notices because it compares the count
// with what it asked for.
uLong ZCALLBACK ReadFileData(voidpf, voidpf stream, void* buffer, uLong size)
{
    DWORD read = 0;
    if (!ReadFile(static_cast<HANDLE>(stream), buffer, size, &read, nullptr))
        return 0;
    return read;
}

// The table needs a write function, but the archive is only opened for reading, so this one
// reports that nothing was written.
uLong ZCALLBACK WriteFileData(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellFile(voidpf, voidpf stream)
{
    // Moving by zero from the current place changes nothing and returns the position.
    LARGE_INTEGER zero{};
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(static_cast<HANDLE>(stream), zero, &position, FILE_CURRENT))
        return static_cast<ZPOS64_T>(-1);
    return static_cast<ZPOS64_T>(position.QuadPart);
}

long ZCALLBACK SeekFile(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    DWORD method = FILE_BEGIN;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        method = FILE_CURRENT;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        method = FILE_END;
    LARGE_INTEGER distance;
    distance.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(static_cast<HANDLE>(stream), distance, nullptr, method) ? 0 : -1;
}

int ZCALLBACK CloseFile(voidpf, voidpf stream) { return CloseHandle(static_cast<HANDLE>(stream)) ? 0 : -1; }

int ZCALLBACK FileError(voidpf, voidpf) { return 0; }

struct ItemInfo {
    unz_file_info64 info{};
    std::string rawName;
    std::vector<uint8_t> extra;
};

// Asks minizip twice about the current entry: first for the lengths, then for the name and the
// extra field in buffers of exactly those sizes. The name's length comes from the string, as no
// terminator is stored. The item must have been selected before.
bool ReadCurrentItemInfo(unzFile zip, ItemInfo& out)
{
    if (unzGetCurrentFileInfo64(zip, &out.info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    out.rawName.assign(out.info.size_filename, '\0');
    out.extra.assign(out.info.size_file_extra, 0);
    return unzGetCurrentFileInfo64(zip, &out.info, out.rawName.empty() ? nullptr : &out.rawName[0],
                                   static_cast<uLong>(out.rawName.size()),
                                   out.extra.empty() ? nullptr : out.extra.data(),
                                   static_cast<uLong>(out.extra.size()), nullptr, 0) == UNZ_OK;
}

// Checks the index against the positions kept at opening and makes that entry the current one. It
// also fails when minizip cannot move there, so callers report both cases as a bad index.
bool SelectItem(ArchiveHandle archive, int index)
{
    if (!archive || index < 0 || static_cast<size_t>(index) >= archive->positions.size())
        return false;
    return unzGoToFilePos64(archive->zip, &archive->positions[static_cast<size_t>(index)]) == UNZ_OK;
}

bool IsFolderItem(const ItemInfo& item)
{
    if (item.info.external_fa & FILE_ATTRIBUTE_DIRECTORY)
        return true;
    // Some packers mark a folder only by a trailing separator. Testing the raw bytes is enough,
    // because no byte of a multi-byte UTF-8 character equals either separator.
    return !item.rawName.empty() && (item.rawName.back() == '/' || item.rawName.back() == '\\');
}

FILETIME ToFileTime(uint64_t value)
{
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFFu);
    time.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return time;
}

// The stored DOS date and time are local time; the extended timestamp, when there, is UTC.
void FillTimes(const ItemInfo& item, ArchiveItem& record)
{
    FILETIME local{};
    FILETIME utc{};
    if (DosDateTimeToFileTime(HIWORD(item.info.dosDate), LOWORD(item.info.dosDate), &local))
        LocalFileTimeToFileTime(&local, &utc);
    // The DOS time serves for all three first, and each UTC time that is present then replaces its
    // own. With only a modification time in the extra field, access and creation keep the DOS
    // value; a DOS date that does not convert leaves them zero.
    record.accessTime = record.creationTime = record.modificationTime = utc;
    const updater::ExtendedTimes times = updater::ParseExtendedTimestamp(item.extra.data(), item.extra.size());
    if (times.modified)
        record.modificationTime = ToFileTime(updater::UnixTimeToFileTime(*times.modified));
    if (times.accessed)
        record.accessTime = ToFileTime(updater::UnixTimeToFileTime(*times.accessed));
    if (times.created)
        record.creationTime = ToFileTime(updater::UnixTimeToFileTime(*times.created));
}

// Every folder along the path, from the drive down; those that exist stay as they are.
void CreateFoldersAlong(const std::wstring& path, bool includingLast)
{
    for (size_t pos = path.find_first_of(L"\\/"); pos != std::wstring::npos;
         pos = path.find_first_of(L"\\/", pos + 1)) {
        // The separator right after a drive's colon is skipped: for "C:\a\b.txt" the only folder
        // made is "C:\a". Results are ignored, since an existing folder also counts as a failure;
        // callers find out from the target itself.
        if (pos > 0 && path[pos - 1] != L':')
            CreateDirectoryW(path.substr(0, pos).c_str(), nullptr);
    }
    if (includingLast)
        CreateDirectoryW(path.c_str(), nullptr);
}

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // The invalid value has all bits set, the folder bit included, so it must be ruled out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// After a failed extraction nothing stands at the target, not even a file of an earlier run.
void RemoveFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    // DeleteFileW refuses a read-only file, so the attributes are cleared first.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
}

// Copies the current entry's data to the file block by block. Once the entry is open, every way
// out of the loop reaches the closing call, which frees minizip's decompression state and reports
// a CRC mismatch. An earlier failure keeps its own code.
int InflateInto(unzFile zip, HANDLE file, const ItemInfo& item)
{
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return kArchiveBadItem;
    std::vector<char> block(kBlockSize);
    uint64_t total = 0;
    int result = kArchiveOk;
    for (;;) {
        const int read = unzReadCurrentFile(zip, block.data(), kBlockSize);
        if (read < 0) {
            result = kArchiveDamaged;
            break;
        }
        if (read == 0)
            break;
        DWORD written = 0;
        // A short write, as on a full disk, counts as a failure too.
        if (!WriteFile(file, block.data(), static_cast<DWORD>(read), &written, nullptr) ||
            written != static_cast<DWORD>(read)) {
            result = kArchiveWriteFailed;
            break;
        }
        total += static_cast<uint64_t>(read);
    }
    // minizip checks the CRC only when the whole announced size was read, so a stream that ends
    // early would otherwise pass.
    const int closed = unzCloseCurrentFile(zip);
    if (result == kArchiveOk && (closed != UNZ_OK || total != item.info.uncompressed_size))
        result = kArchiveDamaged;
    return result;
}

} // namespace

ArchiveHandle OpenArchive(const std::wstring& path)
{
    zlib_filefunc64_def access{};
    access.zopen64_file = OpenFile;
    access.zread_file = ReadFileData;
    access.zwrite_file = WriteFileData;
    access.ztell64_file = TellFile;
    access.zseek64_file = SeekFile;
    access.zclose_file = CloseFile;
    access.zerror_file = FileError;
    // minizip hands the path through untouched as a plain pointer, which is why OpenFile can read
    // it as wide characters.
    unzFile zip = unzOpen2_64(path.c_str(), &access);
    if (!zip)
        return nullptr;
    auto* archive = new CArchive;
    archive->zip = zip;
    // The walk ends after the last entry or at the first one minizip cannot read; the entries
    // before it stay available by index.
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz64_file_pos position{};
        if (unzGetFilePos64(zip, &position) != UNZ_OK)
            break;
        archive->positions.push_back(position);
    }
    return archive;
}

int GetArchiveItem(ArchiveHandle archive, int index, ArchiveItem& item)
{
    // The remaining fields are not cleared, so after a failure they still hold what the caller
    // passed in.
    item.index = 0;
    item.name.clear();
    if (!archive)
        return kArchiveNoHandle;
    if (index == -1) {
        item.index = static_cast<int32_t>(archive->positions.size());
        return kArchiveOk;
    }
    if (!SelectItem(archive, index))
        return kArchiveBadIndex;
    ItemInfo info;
    if (!ReadCurrentItemInfo(archive->zip, info))
        return kArchiveBadItem;
    item.index = index;
    // An empty name still comes with kArchiveOk, so the caller has to test the name itself before
    // unpacking.
    item.name = platform::ToWide(updater::ArchiveItemName(info.rawName));
    item.attributes = static_cast<DWORD>(info.info.external_fa) & kKeptAttributes;
    if (IsFolderItem(info))
        item.attributes |= FILE_ATTRIBUTE_DIRECTORY;
    item.compressedSize = static_cast<DWORD>(info.info.compressed_size);
    item.uncompressedSize = static_cast<DWORD>(info.info.uncompressed_size);
    FillTimes(info, item);
    return kArchiveOk;
}

// Uses the target path as given and does not look at the item's own name, so leaving out items
// without a usable name is up to the caller.
int ExtractArchiveItem(ArchiveHandle archive, int index, const std::wstring& targetPath)
{
    if (!archive)
        return kArchiveNoHandle;
    if (!SelectItem(archive, index))
        return kArchiveBadIndex;
    ItemInfo info;
    if (!ReadCurrentItemInfo(archive->zip, info))
        return kArchiveBadItem;
    if (IsFolderItem(info)) {
        CreateFoldersAlong(targetPath, true);
        return IsFolder(targetPath) ? kArchiveOk : kArchiveCannotCreate;
    }
    // Encrypted items and compressions other than deflate would come out as their raw bytes.
    if ((info.info.flag & kEncryptedFlag) ||
        (info.info.compression_method != kStored && info.info.compression_method != Z_DEFLATED)) {
        RemoveFile(targetPath);
        return kArchiveBadItem;
    }

    CreateFoldersAlong(targetPath, false);
    // A read-only or hidden file left by an earlier run would refuse to be replaced.
    const DWORD existing = GetFileAttributesW(targetPath.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES && !(existing & FILE_ATTRIBUTE_DIRECTORY))
        SetFileAttributesW(targetPath.c_str(), FILE_ATTRIBUTE_NORMAL);
    DWORD attributes = static_cast<DWORD>(info.info.external_fa) &
                       (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                        FILE_ATTRIBUTE_ARCHIVE);
    if (attributes == 0)
        attributes = FILE_ATTRIBUTE_NORMAL;
    platform::UniqueFile file(CreateFileW(targetPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes,
                                          nullptr));
    if (!file)
        return kArchiveCannotCreate;
    const int result = InflateInto(archive->zip, file.Get(), info);
    if (result == kArchiveOk) {
        ArchiveItem record;
        FillTimes(info, record);
        // The times are set after the last write, because writing would change the modification
        // time again. A failure here does not fail the item.
        SetFileTime(file.Get(), &record.creationTime, &record.accessTime, &record.modificationTime);
        return kArchiveOk;
    }
    // The file was opened without sharing, so it must be closed before it can be deleted.
    file.Reset();
    RemoveFile(targetPath);
    return result;
}

int CloseArchive(ArchiveHandle archive)
{
    if (!archive)
        return kArchiveNoHandle;
    const int closed = unzClose(archive->zip);
    // The record is freed even when minizip reports an error, so the handle is invalid after this
    // call whatever the result.
    delete archive;
    return closed == UNZ_OK ? kArchiveOk : kArchiveBadItem;
}
