/*
 * Keeps two sets of picture paths under the user's registry hive, each path being the name of a
 * value. ReadingMark writes its path on construction and deletes it on destruction, so a path
 * stays behind when the process ends in between. The first KnownToCrash or ReadingMark of a
 * process moves such leftovers to the unreadable set before doing its own work.
 */
#include "wallpaper/picture/CrashMarker.h"

#include <windows.h>

#include <mutex>
#include <vector>

#include "settings/ConfigKeys.h"
#include "platform/Handles.h"

namespace picture {

namespace {

// Opens the key or creates it; on failure the result is empty and callers go on without recording
// anything.
platform::UniqueKey CreateKey(const wchar_t* path, REGSAM access)
{
    HKEY raw = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, access, nullptr, &raw, nullptr) != ERROR_SUCCESS)
        return platform::UniqueKey();
    return platform::UniqueKey(raw);
}

// The names of the marks a run left behind (value names hold up to 16383 characters).
std::vector<std::wstring> LeftMarks()
{
    std::vector<std::wstring> names;
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, config::kPicturesBeingReadKey, 0, KEY_QUERY_VALUE, &raw) != ERROR_SUCCESS)
        return names;
    platform::UniqueKey key(raw);
    std::vector<wchar_t> name(16384);
    for (DWORD index = 0;; ++index) {
        // Reset on each pass, because RegEnumValueW overwrites it with the length of the name it
        // returned.
        DWORD length = static_cast<DWORD>(name.size());
        if (RegEnumValueW(key.Get(), index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name.data(), length);
    }
    return names;
}

void MarkAsUnreadable(const std::wstring& path)
{
    const platform::UniqueKey key = CreateKey(config::kUnreadablePicturesKey, KEY_SET_VALUE);
    if (!key)
        return;
    const DWORD one = 1;
    RegSetValueExW(key.Get(), path.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one));
}

void TakeOverLeftMarks()
{
    static std::once_flag once;
    // Must finish before this run writes its first mark, or that live mark would be listed as
    // unreadable too; call_once makes other threads wait for it.
    std::call_once(once, [] {
        for (const std::wstring& path : LeftMarks())
            MarkAsUnreadable(path);
        // Deleted only after the copying, so a run ended halfway leaves the marks for the next
        // one.
        RegDeleteTreeW(HKEY_CURRENT_USER, config::kPicturesBeingReadKey);
    });
}

} // namespace

bool KnownToCrash(const std::wstring& path)
{
    TakeOverLeftMarks();
    // Asks only whether a DWORD value of that name exists; its number is not read.
    return RegGetValueW(HKEY_CURRENT_USER, config::kUnreadablePicturesKey, path.c_str(), RRF_RT_REG_DWORD, nullptr,
                        nullptr, nullptr) == ERROR_SUCCESS;
}

ReadingMark::ReadingMark(const std::wstring& path) : m_path(path)
{
    TakeOverLeftMarks();
    const platform::UniqueKey key = CreateKey(config::kPicturesBeingReadKey, KEY_SET_VALUE);
    if (!key)
        return;
    const DWORD one = 1;
    RegSetValueExW(key.Get(), m_path.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one));
}

ReadingMark::~ReadingMark()
{
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, config::kPicturesBeingReadKey, 0, KEY_SET_VALUE, &raw) != ERROR_SUCCESS)
        return;
    platform::UniqueKey key(raw);
    RegDeleteValueW(key.Get(), m_path.c_str());
}

} // namespace picture
