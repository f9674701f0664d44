// The registry operations over the Win32 registry functions.
#include "platform/Registry.h"

#include <cstring>
#include <new>
#include <vector>

#include "platform/Handles.h"

using platform::UniqueKey;

namespace {

// The registry's own limit on a value name, in characters, without the terminator.
constexpr DWORD kMaxValueNameChars = 16383;
// A value that keeps growing between asking its size and reading it is given up after this many
// tries, as if it were missing.
constexpr int kStringReadTries = 4;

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

// The data of a value at its stored size; nothing when it is missing or cannot be read.
std::optional<std::vector<BYTE>> QueryWholeValue(HKEY key, const std::wstring& valueName)
{
    DWORD size = 0;
    if (RegQueryValueExW(key, valueName.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    try {
        for (int tries = 0; tries < kStringReadTries; ++tries) {
            // One byte more than asked for, so that an empty value still has a buffer.
            std::vector<BYTE> data(static_cast<size_t>(size) + 1);
            DWORD got = size;
            const LONG status = RegQueryValueExW(key, valueName.c_str(), nullptr, nullptr, data.data(), &got);
            if (status == ERROR_SUCCESS) {
                data.resize(got);
                return data;
            }
            // Another program made it longer since its size was asked: `got` is the new size.
            if (status != ERROR_MORE_DATA)
                return std::nullopt;
            size = got;
        }
    } catch (const std::bad_alloc&) {
        // Too large to hold: read as missing, like any value that cannot be read.
    }
    return std::nullopt;
}

// Other programs store strings without their terminator: the text is the data up to the first
// zero or its end, whichever comes first.
std::wstring TextOfData(const std::vector<BYTE>& data)
{
    const size_t chars = data.size() / sizeof(wchar_t);
    std::wstring text(chars, L'\0');
    if (chars)
        std::memcpy(&text[0], data.data(), chars * sizeof(wchar_t));
    const size_t zero = text.find(L'\0');
    if (zero != std::wstring::npos)
        text.resize(zero);
    return text;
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

std::optional<std::wstring> ReadRegistryStringIfStored(const std::wstring& subKey,
                                                       const std::wstring& valueName, HKEY root)
{
    UniqueKey key = OpenKey(root, subKey, KEY_QUERY_VALUE);
    if (!key)
        return std::nullopt;
    const std::optional<std::vector<BYTE>> data = QueryWholeValue(key.Get(), valueName);
    if (!data)
        return std::nullopt;
    try {
        return TextOfData(*data);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::wstring ReadRegistryString(const std::wstring& subKey, const std::wstring& valueName,
                                const std::wstring& defaultValue, HKEY root)
{
    return ReadRegistryStringIfStored(subKey, valueName, root).value_or(defaultValue);
}

bool IsRegistryDwordStored(const std::wstring& subKey, const std::wstring& valueName, HKEY root)
{
    return RegGetValueW(root, subKey.c_str(), valueName.c_str(), RRF_RT_REG_DWORD, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
}

std::vector<std::wstring> ListRegistryValueNames(const std::wstring& subKey, HKEY root)
{
    std::vector<std::wstring> names;
    UniqueKey key = OpenKey(root, subKey, KEY_QUERY_VALUE);
    if (!key)
        return names;
    std::vector<wchar_t> name(kMaxValueNameChars + 1);
    for (DWORD index = 0;; ++index) {
        DWORD chars = static_cast<DWORD>(name.size());
        const LONG status =
            RegEnumValueW(key.Get(), index, name.data(), &chars, nullptr, nullptr, nullptr, nullptr);
        // ERROR_NO_MORE_ITEMS ends the list; any other failure ends it too, with what was listed.
        if (status != ERROR_SUCCESS)
            break;
        names.emplace_back(name.data(), chars);
    }
    return names;
}

std::vector<std::wstring> ListRegistrySubkeyNames(const std::wstring& subKey, HKEY root)
{
    std::vector<std::wstring> names;
    UniqueKey key = OpenKey(root, subKey, KEY_ENUMERATE_SUB_KEYS);
    if (!key)
        return names;
    // A key name is at most 255 characters.
    wchar_t name[256] = {};
    for (DWORD index = 0;; ++index) {
        DWORD chars = 256;
        if (RegEnumKeyExW(key.Get(), index, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, chars);
    }
    return names;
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

bool DeleteRegistryValue(const std::wstring& subKey, const std::wstring& valueName, HKEY root)
{
    UniqueKey key = OpenKey(root, subKey, KEY_SET_VALUE);
    return key && RegDeleteValueW(key.Get(), valueName.c_str()) == ERROR_SUCCESS;
}
