// The names that Quillon and Menuvane64Host.exe share.
#pragma once

namespace menuvane {

inline constexpr wchar_t kHostProgramFile[] = L"Menuvane64Host.exe";
inline constexpr wchar_t kHostLibraryFile[] = L"Menuvane64.dll";

} // namespace menuvane
