// The archive reader: the items of a ZIP package, their information and their extraction.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace updater {
class PackageReader;
}

struct CArchive;
// Null when no archive is open.
using ArchiveHandle = CArchive*;

// The information on one item of a package.
struct ArchiveItem {
    int32_t index = 0;          // the item's index; the number of items for the request -1
    std::wstring name;          // decoded and made safe; empty when the item must not be unpacked
    DWORD attributes = 0;       // read-only, hidden, system, folder and archive flags
    FILETIME accessTime{};      // UTC, all three
    FILETIME creationTime{};
    FILETIME modificationTime{};
    DWORD compressedSize = 0;
    DWORD uncompressedSize = 0;
};

// Result codes of the reader; the updater looks at none of them, its tests do.
enum ArchiveResult : int {
    kArchiveOk = 0,
    kArchiveNoHandle = 1,
    kArchiveBadIndex = 2,
    kArchiveBadItem = 3,       // unreadable entry, encrypted, or a compression it cannot read
    kArchiveCannotCreate = 4,  // the folder or the file at the target could not be made
    kArchiveDamaged = 5,       // the data does not inflate, is short, or fails its CRC
    kArchiveWriteFailed = 6,
    kArchiveTooLarge = 7,      // more would come out than an item may hold
};

// Opens the file and reads the package's directory; null when it is not a readable archive.
ArchiveHandle OpenArchive(const std::wstring& path);
// Clears index and name first, so that a null handle or a failure leaves index 0 and no name.
int GetArchiveItem(ArchiveHandle archive, int index, ArchiveItem& item);
// Writes the item to the absolute target path, creating the folders along it, as a plain file
// whatever attributes the package stores for it. When a file item
// cannot be written whole and intact, nothing is left at the target: neither a half-written
// file nor one an earlier run left there.
int ExtractArchiveItem(ArchiveHandle archive, int index, const std::wstring& targetPath);
int CloseArchive(ArchiveHandle archive);
// The package behind the handle: its directory with each entry's position; null for no handle.
const updater::PackageReader* ArchiveContents(ArchiveHandle archive);
