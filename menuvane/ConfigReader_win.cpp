// Registry reads of the menu settings; neither reader checks the stored type.
#include "menuvane/ConfigReader.h"

#include "menuvane/MenuTexts.h"
#include "menuvane/MenuvaneNames.h"

DWORD ReadConfigDword(const char* name, DWORD fallback)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, menuvane::kConfigurationKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return fallback;
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LONG status = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // Shorter data fills the low bytes of a value that starts at 0.
    return status == ERROR_SUCCESS ? value : fallback;
}

void ReadConfigString(const char* name, const char* fallback, char* out, std::size_t outSize)
{
    char data[menuvane::kConfigTextBytes];
    DWORD size = sizeof(data);
    HKEY key = nullptr;
    LONG status = RegOpenKeyExA(HKEY_CURRENT_USER, menuvane::kConfigurationKey, 0, KEY_QUERY_VALUE, &key);
    if (status == ERROR_SUCCESS) {
        status = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
        RegCloseKey(key);
    }
    if (status != ERROR_SUCCESS)
        menuvane::TextFromData(fallback, lstrlenA(fallback), out, outSize);
    else
        menuvane::TextFromData(data, size, out, outSize);
}
