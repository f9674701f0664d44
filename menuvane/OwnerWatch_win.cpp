#include "menuvane/OwnerWatch.h"

#include <windows.h>

#include "menuvane/MenuvaneState.h"
#include "menuvane/TraySlots.h"

namespace {

// How often the thread looks whether the owner still holds the hooks, between waits on its process.
constexpr DWORD kLookMs = 250;

volatile LONG g_watching;

struct Watched {
    HWND owner;
    DWORD processId;
};

// The hooks' owner has gone: its process ended, or the record no longer names it (it removed its
// hooks, or another copy took them over from one that ended).
bool OwnerGone(const Watched& watched, HANDLE process)
{
    if (process && WaitForSingleObject(process, kLookMs) == WAIT_OBJECT_0)
        return true;
    if (!process)
        Sleep(kLookMs);
    return g_shared.hOwner != watched.owner || g_shared.ownerProcessId != watched.processId;
}

Watched CurrentOwner() { return {g_shared.hOwner, static_cast<DWORD>(g_shared.ownerProcessId)}; }

// Waits until the owner is gone; false when no window is hidden any more, and the watch ended.
bool WaitWhileOwnerHolds(const Watched& watched)
{
    const HANDLE process = watched.processId ? OpenProcess(SYNCHRONIZE, FALSE, watched.processId) : nullptr;
    bool gone = !watched.owner;
    while (!gone) {
        gone = OwnerGone(watched, process);
        // Under the slots' lock, so that a window hidden meanwhile either sees the watch still
        // running or starts a new one.
        if (!gone && EndWatchUnlessHidden(&g_watching))
            break;
    }
    if (process)
        CloseHandle(process);
    return gone;
}

DWORD WINAPI WatchOwner(void* param)
{
    // Each round watches the owner of the moment: a window hidden under a new owner after the
    // old one went belongs to the new one.
    while (WaitWhileOwnerHolds(CurrentOwner())) {
        RestoreEveryHiddenWindow();
        if (EndWatchUnlessHidden(&g_watching))
            break;
    }
    FreeLibraryAndExitThread(static_cast<HMODULE>(param), 0);
}

} // namespace

void WatchOwnerWhileHidden()
{
    if (InterlockedCompareExchange(&g_watching, 1, 0) != 0)
        return;
    // The thread holds a reference of its own, so that the library stays mapped while it runs,
    // even after the hooks are gone and the system unmaps their copy.
    HMODULE pinned = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&WatchOwner), &pinned)) {
        InterlockedExchange(&g_watching, 0);
        return;
    }
    const HANDLE thread = CreateThread(nullptr, 0, WatchOwner, pinned, 0, nullptr);
    if (!thread) {
        FreeLibrary(pinned);
        InterlockedExchange(&g_watching, 0);
        return;
    }
    CloseHandle(thread);
}
