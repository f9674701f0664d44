// The folder and the name of a Windows path, as the updater splits the program's and the items'.
#pragma once

#include <string>

namespace updater {

// Everything before the last backslash (the whole path when there is none).
inline std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }

// Everything after the last backslash (the whole path when there is none).
inline std::wstring NameOf(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

} // namespace updater
