// Reading the exclusion list from Quillon's configuration key for this process.
#include "menuvane/Exclusion.h"

#include <windows.h>

#include <string_view>

#include "menuvane/ExclusionList.h"
#include "menuvane/MenuvaneNames.h"
#include "menuvane/TraySlots.h"

namespace {

enum : LONG { kNotRead = 0, kIncluded = 1, kExcluded = 2 };
volatile LONG g_exclusion = kNotRead;

std::u16string_view View(const wchar_t* text, size_t length)
{
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 on Windows");
    return std::u16string_view(reinterpret_cast<const char16_t*>(text), length);
}

// File names compare as the file system does: ignoring case, whatever the letters.
bool SameFileName(std::u16string_view a, std::u16string_view b)
{
    return CompareStringOrdinal(reinterpret_cast<LPCWCH>(a.data()), static_cast<int>(a.size()),
                                reinterpret_cast<LPCWCH>(b.data()), static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

LONG ReadExclusion()
{
    // One character more than a list may hold, and the terminating zero: a longer value does
    // not fit, and counts as empty.
    wchar_t list[menuvane::kExclusionListMaxLength + 2];
    DWORD size = sizeof(list) - sizeof(wchar_t);
    HKEY key = nullptr;
    LONG status = RegOpenKeyExW(HKEY_CURRENT_USER, menuvane::kConfigurationKeyW, 0, KEY_QUERY_VALUE, &key);
    if (status == ERROR_SUCCESS) {
        status = RegQueryValueExW(key, menuvane::kExcludeValue, nullptr, nullptr, reinterpret_cast<BYTE*>(list), &size);
        RegCloseKey(key);
    }
    size_t length = 0;
    if (status == ERROR_SUCCESS) {
        const size_t units = size / sizeof(wchar_t);
        while (length < units && list[length] != L'\0')
            ++length;
    }

    wchar_t path[MAX_PATH + 1];
    const DWORD pathLength = GetModuleFileNameW(nullptr, path, MAX_PATH);
    size_t nameStart = pathLength;
    while (nameStart > 0 && path[nameStart - 1] != L'\\' && path[nameStart - 1] != L'/')
        --nameStart;
    const bool excluded =
        pathLength > 0 && pathLength < MAX_PATH &&
        menuvane::ExclusionListNames(View(list, length), View(path + nameStart, pathLength - nameStart), SameFileName);
    const LONG state = excluded ? kExcluded : kIncluded;
    InterlockedExchange(&g_exclusion, state);
    return state;
}

} // namespace

bool IsThisProgramExcluded()
{
    LONG state = g_exclusion;
    if (state == kNotRead)
        state = ReadExclusion();
    return state == kExcluded;
}

void OnExclusionListChanged()
{
    if (ReadExclusion() == kExcluded)
        RestoreEveryHiddenWindow();
}
