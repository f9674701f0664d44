// The names that Quillon and Menuvane64Host.exe share.
#pragma once

namespace menuvane {

inline constexpr wchar_t kHostProgramFile[] = L"Menuvane64Host.exe";
inline constexpr wchar_t kHostLibraryFile[] = L"Menuvane64.dll";
// Held by the running host for as long as it lives: a second host, or a second Quillon's
// request for one, finds it and stays away.
inline constexpr wchar_t kHostMutexName[] = L"Menuvane64Host.Running";

} // namespace menuvane
