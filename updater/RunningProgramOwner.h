// The package manager that owns the running program's copy, if any, seen through links.
#pragma once

#include <optional>
#include <string>

#include "updater/PackageOwner.h"

namespace updater {

// PackageManagerOwner of the program file's final path: a program started through a link
// (winget's "Links" folder holds one per portable package) is judged by the folder it lies in.
// The path as given when the final one cannot be read.
std::optional<PackageOwner> RunningProgramOwner(const std::wstring& programPath);

} // namespace updater
