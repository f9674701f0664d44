// What an update package may hold and which of its items are installed: the limits, the overlap
// check and the choice of items, decided on the package's directory before anything is unpacked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace updater {

// A genuine package holds the program, the three hook files and one language file per language
// (two today); 64 leaves room for sixty languages and refuses a directory of thousands of
// entries before any of them is looked at.
inline constexpr std::size_t kMaxPackageEntries = 64;
// The largest item is the program, about 8 MB with its debug information and under 3 MB
// without; 32 MiB is four times the larger and still a size every temporary folder can take.
inline constexpr uint64_t kMaxItemBytes = 32ull << 20;
// All items together: the program, the three hook files (about 2 MB) and the languages (a few KB
// each) stay far below; the cap bounds what one check can ever write to the disk.
inline constexpr uint64_t kMaxPackageBytes = 64ull << 20;

// One entry of the package's directory, as far as the rules need it.
struct PackageEntry {
    std::u16string name;            // made safe (ArchiveItemName); empty when it must not be unpacked
    bool folder = false;
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;  // as announced; the reader never inflates past it
    std::optional<uint64_t> dataOffset;  // where its stored bytes start in the file, when readable
};

enum class PackageVerdict {
    kAccepted,
    kTooManyEntries,
    kItemTooLarge,
    kTooLargeInAll,
    kUnreadableEntry,  // an entry whose local header does not match its directory entry
    kOverlapping,    // two entries share stored bytes (or one lies inside another)
    kDuplicateItem,  // two entries would be installed under the same name
    kNoProgram,      // the program file is not among the items
};

// What an item is to the updater; only the first three are ever unpacked.
enum class ItemRole { kProgram, kHookFile, kLanguage, kOther };

// The hook library, its 64-bit twin and the twin's host, installed beside the program.
inline constexpr std::u16string_view kHookFiles[] = {u"Menuvane.dll", u"Menuvane64.dll", u"Menuvane64Host.exe"};

// The role of a made-safe item name for the program of that file name (for example
// "Quillon.exe"): only items at the package's root count, names compared as the platform does
// for ASCII (case-insensitively); a language file is "<base>_<language>.ini" with a language of
// one or more characters.
ItemRole RoleOf(std::u16string_view safeName, std::u16string_view programName);

// The items of a package that are installed, by their index in the directory.
struct PackagePlan {
    std::size_t program = 0;
    std::vector<std::size_t> hookFiles;
    std::vector<std::size_t> languages;
};

struct PackageCheck {
    PackageVerdict verdict = PackageVerdict::kNoProgram;
    std::optional<PackagePlan> plan;  // set when accepted
};

// The limits (entry count, each item's and the total announced size), every entry readable (a
// genuine package has no entry whose local header cannot be found), the overlap of stored
// bytes, then the choice of items: the program (required), hook files and language files, each
// name at most once.
PackageCheck CheckPackage(const std::vector<PackageEntry>& entries, std::u16string_view programName);

// Whether a made-safe name, joined to a folder, names something strictly inside it: no empty,
// "." or ".." component, no root, no drive, no "/".
bool StaysInsideFolder(std::u16string_view safeName);

// Each update run downloads into a folder of its own in the temporary folder, named
// "<prefix><process id>-<tick>-<n>", and removes it at its end.
inline constexpr std::u16string_view kWorkFolderPrefix = u"Quillon-update-";

// The id of the process that made a work folder of that name; nothing for any other name (digits
// only in the three fields, the id within 32 bits), so that a sweep of leftovers never takes a
// folder that some other program or the user named.
std::optional<uint32_t> WorkFolderOwner(std::u16string_view name);

} // namespace updater
