// The shell's notification state, or the test's.
#include "app/FullScreenState.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace app {
namespace {

constexpr int kAcceptsNotifications = 5;

using QueryState = HRESULT(WINAPI*)(int*);

int StateFromFile(const wchar_t* file)
{
    FILE* stream = _wfopen(file, L"rb");
    if (!stream)
        return kAcceptsNotifications;
    int state = kAcceptsNotifications;
    if (std::fscanf(stream, "%d", &state) != 1)
        state = kAcceptsNotifications;
    std::fclose(stream);
    return state;
}

} // namespace

int CurrentNotificationState()
{
    wchar_t file[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"QUILLON_NOTIFICATION_STATE_FILE", file, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        return StateFromFile(file);
    // Looked up by name: the function came with Vista, and Wine's shell32 may lack it.
    static const QueryState query = reinterpret_cast<QueryState>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"shell32.dll"), "SHQueryUserNotificationState")));
    int state = kAcceptsNotifications;
    if (!query || FAILED(query(&state)))
        return kAcceptsNotifications;
    return state;
}

bool FullScreenProgramInFront() { return HoldsWallpaperChanges(CurrentNotificationState()); }

} // namespace app
