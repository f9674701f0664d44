// A stand-in Menuvane.dll for the end-to-end tests: it records every SetHook and ClearHook call,
// with the owner handle it was given, in the registry, where the test driver reads them.
#include <windows.h>

namespace {

constexpr wchar_t kRecordKey[] = L"Software\\QuillonTests\\FakeMenuvane";

void Record(const wchar_t* callsName, const wchar_t* ownerName, HWND owner)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kRecordKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    DWORD calls = 0;
    DWORD size = sizeof(calls);
    RegQueryValueExW(key, callsName, nullptr, nullptr, reinterpret_cast<BYTE*>(&calls), &size);
    ++calls;
    RegSetValueExW(key, callsName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&calls), sizeof(calls));
    const DWORD handle = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(owner));
    RegSetValueExW(key, ownerName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&handle), sizeof(handle));
    RegCloseKey(key);
}

} // namespace

extern "C" int WINAPI SetHook(HWND owner)
{
    Record(L"SetHookCalls", L"SetHookOwner", owner);
    return 1;
}

extern "C" int WINAPI ClearHook(HWND owner)
{
    Record(L"ClearHookCalls", L"ClearHookOwner", owner);
    return 1;
}
