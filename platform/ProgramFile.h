// The program's own file: its full path and its folder, whatever their length.
#pragma once

#include <windows.h>

#include <string>

namespace platform {

// The full path of a loaded module (null: the process's program); empty when the system gives
// none. The buffer grows until the whole path fits, so a path beyond MAX_PATH comes back whole.
std::wstring ModulePath(HMODULE module);

// The path of the process's program file.
std::wstring ProgramPath();

// The folder of the program file, up to and including its last backslash; empty without one.
std::wstring ProgramFolder();

// The folder part of a path, up to and including its last backslash; empty without one.
std::wstring FolderOf(const std::wstring& path);

} // namespace platform
