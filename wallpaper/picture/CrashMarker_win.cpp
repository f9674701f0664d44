#include "wallpaper/picture/CrashMarker.h"

#include <windows.h>

#include "app/ConfigKeys.h"
#include "platform/Handles.h"

namespace picture {

namespace {

// The mark at any length (a path may be longer than the usual 260-character reads).
bool ReadMark(std::wstring& path)
{
    DWORD bytes = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, config::kConfigurationKey, config::kPictureBeingRead, RRF_RT_REG_SZ, nullptr,
                     nullptr, &bytes) != ERROR_SUCCESS ||
        bytes < sizeof(wchar_t))
        return false;
    std::wstring text(bytes / sizeof(wchar_t), L'\0');
    if (RegGetValueW(HKEY_CURRENT_USER, config::kConfigurationKey, config::kPictureBeingRead, RRF_RT_REG_SZ, nullptr,
                     &text[0], &bytes) != ERROR_SUCCESS)
        return false;
    text.resize(wcsnlen(text.c_str(), text.size()));
    path = text;
    return !path.empty();
}

void DeleteMark()
{
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, config::kConfigurationKey, 0, KEY_SET_VALUE, &raw) != ERROR_SUCCESS)
        return;
    platform::UniqueKey key(raw);
    RegDeleteValueW(key.Get(), config::kPictureBeingRead);
}

void AddUnreadable(const std::wstring& path)
{
    HKEY raw = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, config::kUnreadablePicturesKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &raw,
                        nullptr) != ERROR_SUCCESS)
        return;
    platform::UniqueKey key(raw);
    const DWORD one = 1;
    RegSetValueExW(key.Get(), path.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one));
}

void TakeOverLeftMark()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    std::wstring path;
    if (ReadMark(path))
        AddUnreadable(path);
    DeleteMark();
}

} // namespace

bool KnownToCrash(const std::wstring& path)
{
    TakeOverLeftMark();
    return RegGetValueW(HKEY_CURRENT_USER, config::kUnreadablePicturesKey, path.c_str(), RRF_RT_REG_DWORD, nullptr,
                        nullptr, nullptr) == ERROR_SUCCESS;
}

ReadingMark::ReadingMark(const std::wstring& path)
{
    TakeOverLeftMark();
    HKEY raw = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, config::kConfigurationKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &raw,
                        nullptr) != ERROR_SUCCESS)
        return;
    platform::UniqueKey key(raw);
    RegSetValueExW(key.Get(), config::kPictureBeingRead, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
}

ReadingMark::~ReadingMark()
{
    DeleteMark();
}

} // namespace picture
