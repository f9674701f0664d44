// Where the update check looks for a newer version.
#pragma once

#include <string>

namespace updater {
// String value in the configuration key; its default is the build's QUILLON_UPDATE_SERVER_URL.
inline constexpr wchar_t kUpdateServerValue[] = L"UpdateServer";
// The server's two files, relative to its base URL.
inline constexpr wchar_t kVersionFileName[] = L"updateQuillon.txt";
inline constexpr wchar_t kPackageFileName[] = L"quillon_exe.php";
} // namespace updater

// The base URL from the setting, ending in "/" so that the file names can be appended.
std::wstring UpdateServerBaseUrl();
