// Whether a package manager owns the running copy of the program, read from the program's path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace updater {

enum class PackageManager { Scoop, Winget };

// The package manager that put the program where it runs, and the command that updates it.
struct PackageOwner {
    PackageManager manager;
    std::u16string command;
};

// A copy that a package manager owns is that manager's to replace: the updater that swapped its
// files behind the manager's back would leave the manager's record naming a version that is no
// longer there (and Scoop's next update would undo it). Recognised, case-insensitively, from the
// folders above the program file:
// - Scoop: "...\scoop\apps\<name>\<version>\" or "...\scoop\apps\<name>\current\" (the user's
//   and the global Scoop alike); the command is "scoop update <name>".
// - winget's portable install: "...\WinGet\Packages\<identifier>_<source>\" and any folder below
//   it (an archive's nested folder); the command is "winget upgrade --id <identifier>".
// Either separator is accepted. Any other path is nobody's.
std::optional<PackageOwner> PackageManagerOwner(std::u16string_view programPath);

} // namespace updater
