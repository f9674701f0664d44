// The registry operations over the Win32 registry functions.
#include "platform/Registry.h"

#include <algorithm>

#include "platform/Handles.h"

using platform::UniqueKey;

namespace {

constexpr DWORD kStringBufferChars = 261;

UniqueKey OpenKey(HKEY root, const std::wstring& subKey, REGSAM access)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subKey.c_str(), 0, access, &key) != ERROR_SUCCESS)
        return UniqueKey();
    return UniqueKey(key);
}

UniqueKey OpenOrCreateForWriting(HKEY root, const std::wstring& subKey)
{
    UniqueKey key = OpenKey(root, subKey, KEY_SET_VALUE);
    if (key)
        return key;
    HKEY created = nullptr;
    if (RegCreateKeyExW(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_WRITE, nullptr, &created, nullptr) != ERROR_SUCCESS)
        return UniqueKey();
    return UniqueKey(created);
}

} // namespace

int32_t ReadRegistryDword(const std::wstring& subKey, const std::wstring& valueName,
                          int32_t defaultValue, HKEY root)
{
    UniqueKey key = OpenKey(root, subKey, KEY_QUERY_VALUE);
    if (!key)
        return defaultValue;
    int32_t buffer = defaultValue;
    DWORD size = sizeof(buffer);
    const LONG status = RegQueryValueExW(key.Get(), valueName.c_str(), nullptr, nullptr,
                                         reinterpret_cast<BYTE*>(&buffer), &size);
    // After ERROR_MORE_DATA the buffer's contents are undefined, so they are not trusted.
    return status == ERROR_SUCCESS ? buffer : defaultValue;
}

std::wstring ReadRegistryString(const std::wstring& subKey, const std::wstring& valueName,
                                const std::wstring& defaultValue, HKEY root)
{
    std::wstring result = defaultValue;
    UniqueKey key = OpenKey(root, subKey, KEY_QUERY_VALUE);
    if (!key)
        return result;
    wchar_t buffer[kStringBufferChars] = {};
    DWORD size = sizeof(buffer);
    if (RegQueryValueExW(key.Get(), valueName.c_str(), nullptr, nullptr,
                         reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS) {
        // Other programs store strings without their terminator: take the data up to the first
        // zero or its end, whichever comes first.
        const size_t chars = std::min<size_t>(size / sizeof(wchar_t), kStringBufferChars);
        size_t length = 0;
        while (length < chars && buffer[length] != L'\0')
            ++length;
        result.assign(buffer, length);
    }
    return result;
}

void WriteRegistryDword(const std::wstring& subKey, const std::wstring& valueName, int32_t value,
                        HKEY root)
{
    UniqueKey key = OpenOrCreateForWriting(root, subKey);
    if (!key)
        return;
    RegSetValueExW(key.Get(), valueName.c_str(), 0, REG_DWORD,
                   reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

void WriteRegistryString(const std::wstring& subKey, const std::wstring& valueName,
                         const std::wstring& text, HKEY root)
{
    UniqueKey key = OpenOrCreateForWriting(root, subKey);
    if (!key)
        return;
    RegSetValueExW(key.Get(), valueName.c_str(), 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

BOOL DeleteRegistryEntry(const std::wstring& subKey, const std::wstring& valueName,
                         const std::wstring& keyName, HKEY root)
{
    // Deleting a subtree also has to enumerate and query what lies below.
    UniqueKey key = OpenKey(root, subKey, KEY_WRITE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | DELETE);
    if (!key)
        return FALSE;
    if (!valueName.empty())
        return RegDeleteValueW(key.Get(), valueName.c_str()) == ERROR_SUCCESS;
    if (!keyName.empty())
        return RegDeleteTreeW(key.Get(), keyName.c_str()) == ERROR_SUCCESS;
    return FALSE;
}
