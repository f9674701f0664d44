// The five registry operations through which all of the program's registry access goes. Each
// opens its key, does one thing and closes it again; nothing is cached.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// The stored type is not examined: data of at most 4 bytes replaces the first bytes of a buffer
// that holds defaultValue; longer data, a missing value or a missing key give defaultValue.
int32_t ReadRegistryDword(const std::wstring& subKey, const std::wstring& valueName,
                          int32_t defaultValue, HKEY root);

// Up to 260 characters are read back whole, with or without a stored terminator (reading stops
// at the first zero); longer data, a missing value or a missing key give defaultValue.
std::wstring ReadRegistryString(const std::wstring& subKey, const std::wstring& valueName,
                                const std::wstring& defaultValue, HKEY root);

// Create the key when needed; failures are silent.
void WriteRegistryDword(const std::wstring& subKey, const std::wstring& valueName, int32_t value,
                        HKEY root);
// REG_SZ with its terminating zero.
void WriteRegistryString(const std::wstring& subKey, const std::wstring& valueName,
                         const std::wstring& text, HKEY root);

// Deletes the value valueName of subKey when valueName is not empty, else the subkey keyName of
// subKey with its whole subtree when keyName is not empty. TRUE exactly when a delete was made.
BOOL DeleteRegistryEntry(const std::wstring& subKey, const std::wstring& valueName,
                         const std::wstring& keyName, HKEY root);
