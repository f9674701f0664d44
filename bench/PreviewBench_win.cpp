// The preview row of bench/previews.sh: how many pictures Quillon decodes while its dialog is
// painted again and again with a 48 MP photo selected in the folder list. Counts decoder calls
// (the main dialog answers the registered message "Quillon.DecoderCalls"), not milliseconds.
//
//   quillon_bench_previews.exe QUILLON.EXE FOLDER [REPAINTS]
//
// FOLDER holds the photo and nothing else the folder list shows; the program starts on a profile
// of a returning user with an empty queue and that folder last browsed, so the photo is the folder
// preview's selection. Output: "selection decodes=N", then "repaints=R decodes=N ms=T" (the time
// is for the record; the row's figure is the count).
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "platform/Handles.h"
#include "wallpaper/picture/DecoderCalls.h"

namespace {

constexpr wchar_t kConfigKey[] = L"Software\\Quillon_V1.0\\Quillon\\Configuration";

bool SeedProfile(const std::wstring& folder)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kConfigKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const DWORD one = 1;
    const DWORD none = 0;
    bool ok = RegSetValueExW(key, L"RunAtStartup", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one)) == ERROR_SUCCESS;
    ok = ok && RegSetValueExW(key, L"NumImages", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&none), sizeof(none)) == ERROR_SUCCESS;
    ok = ok && RegSetValueExW(key, L"LastPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                              static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

struct Search {
    DWORD process;
    HWND found;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM lParam)
{
    auto& search = *reinterpret_cast<Search*>(lParam);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    RECT r{};
    GetWindowRect(window, &r);
    if (process == search.process && wcscmp(className, L"#32770") == 0 && IsWindowVisible(window) && r.right > r.left) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

// The count the dialog answers, or -1.
long Decodes(HWND dialog)
{
    static const UINT message = RegisterWindowMessageA(picture::kDecoderCallsMessage);
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(dialog, message, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer))
        return -1;
    return static_cast<long>(answer);
}

double NowMs()
{
    LARGE_INTEGER frequency{}, now{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        std::fwprintf(stderr, L"usage: %ls QUILLON.EXE FOLDER [REPAINTS]\n", argv[0]);
        return 2;
    }
    std::wstring folder = argv[2];
    if (folder.back() != L'\\')
        folder += L'\\';
    const int repaints = argc > 3 ? _wtoi(argv[3]) : 10;
    if (!SeedProfile(folder)) {
        std::fwprintf(stderr, L"bench: the profile could not be written\n");
        return 1;
    }
    std::wstring command = L"\"" + std::wstring(argv[1]) + L"\" -noexit";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(argv[1], &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::fwprintf(stderr, L"bench: %ls did not start (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    platform::UniqueHandle child(process.hProcess);
    platform::UniqueHandle thread(process.hThread);

    Search search{process.dwProcessId, nullptr};
    for (int waited = 0; !search.found && waited < 60000; waited += 50) {
        Sleep(50);
        EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
    }
    if (!search.found) {
        std::fwprintf(stderr, L"bench: no main dialog within a minute\n");
        TerminateProcess(child.Get(), 1);
        return 1;
    }
    // The selection's thumbnail is made once: the count rises to it and stays.
    long selection = Decodes(search.found);
    for (int steady = 0, waited = 0; waited < 60000 && (selection < 1 || steady < 20); waited += 50) {
        Sleep(50);
        const long now = Decodes(search.found);
        steady = now == selection ? steady + 1 : 0;
        selection = now;
    }
    std::printf("selection decodes=%ld\n", selection);

    const double start = NowMs();
    for (int i = 0; i < repaints; ++i) {
        // The whole dialog and every control in it, painted now, as after an uncovering.
        RedrawWindow(search.found, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(search.found, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &ignored);
    }
    const double ms = NowMs() - start;
    const long after = Decodes(search.found);
    std::printf("repaints=%d decodes=%ld ms=%.1f\n", repaints, after - selection, ms);

    PostMessageW(search.found, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(child.Get(), 30000) != WAIT_OBJECT_0)
        TerminateProcess(child.Get(), 1);
    return selection < 1 || after < 0 ? 1 : 0;
}
