// The registry operations through which all of the program's registry access goes. Each opens
// its key, does one thing and closes it again; nothing is cached.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The stored type is not examined: data of at most 4 bytes replaces the first bytes of a buffer
// that holds defaultValue; longer data, a missing value or a missing key give defaultValue.
int32_t ReadRegistryDword(const std::wstring& subKey, const std::wstring& valueName,
                          int32_t defaultValue, HKEY root);

// The stored type is not examined: the data is read whole at its stored size, as UTF-16 up to its
// first zero or its end (an odd last byte is dropped), so a value stored with or without its
// terminator reads the same. A missing value or a missing key give defaultValue.
std::wstring ReadRegistryString(const std::wstring& subKey, const std::wstring& valueName,
                                const std::wstring& defaultValue, HKEY root);
// The same read that tells a missing value (or key) from a stored one: nothing when missing.
std::optional<std::wstring> ReadRegistryStringIfStored(const std::wstring& subKey,
                                                       const std::wstring& valueName, HKEY root);

// Whether the value is stored with the type REG_DWORD; unlike the reads above, the type counts.
bool IsRegistryDwordStored(const std::wstring& subKey, const std::wstring& valueName, HKEY root);

// The names of the values subKey holds, in the order the registry lists them; none when the key is
// missing.
std::vector<std::wstring> ListRegistryValueNames(const std::wstring& subKey, HKEY root);
// The names of the keys directly under subKey, in the order the registry lists them; none when
// the key is missing.
std::vector<std::wstring> ListRegistrySubkeyNames(const std::wstring& subKey, HKEY root);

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
// Deletes one value of subKey; an empty valueName is the key's default value, which
// DeleteRegistryEntry cannot reach. True exactly when a value was deleted.
bool DeleteRegistryValue(const std::wstring& subKey, const std::wstring& valueName, HKEY root);
