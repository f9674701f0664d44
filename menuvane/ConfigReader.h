// Reading Quillon's configuration from the registry, anew each time a system menu opens.
#pragma once

#include <windows.h>

#include <cstddef>

// The value as 4 bytes, or `fallback` when the key or the value cannot be read.
DWORD ReadConfigDword(const char* name, DWORD fallback);

// The value as text (up to its first zero or the end of its data, at most 261 bytes of data),
// or `fallback` on any failure. Always terminated in `out`.
void ReadConfigString(const char* name, const char* fallback, char* out, std::size_t outSize);
