// What the binding probe (a stand-in Menuvane.dll) records about the thread that calls it, in a
// named shared memory the binding tests read.
#pragma once

#include <windows.h>

namespace probe {

// Followed by the process id of the process that loaded the probe.
inline constexpr wchar_t kMappingPrefix[] = L"QuillonBindingProbe-";
// Posted by a test to the thread that called SetHook; the probe counts those that thread takes.
inline constexpr UINT kPumpCheckMessage = WM_APP + 7;

struct Record {
    volatile LONG setHookCalls;
    volatile LONG clearHookCalls;
    DWORD setHookThread;
    DWORD clearHookThread;
    DWORD setHookOwner;
    DWORD clearHookOwner;
    volatile LONG pumpChecksTaken;
    // ClearHook sends WM_NULL to the owner window, as the real one sends its restore request to
    // every window: whether it was answered, and after how long.
    LONG ownerAnswered;
    DWORD ownerAnswerMs;
};

} // namespace probe
