// A stand-in Menuvane.dll for the binding tests: it records which thread calls SetHook and
// ClearHook, whether that thread takes its messages, and whether the binding's caller answers a
// message sent to its window during ClearHook.
#include <windows.h>

#include <string>

#include "BindingProbe.h"

namespace {

// Both exports write to one shared record, mapped at the first call under a name made from the
// process id, so a test in the same process can open it too. SetHook watches the messages its
// calling thread takes, and ClearHook ends that and times the owner's answer. Each export raises
// its call counter last, when its other fields are filled in.
probe::Record* g_record;
HANDLE g_mapping;
HHOOK g_takenHook;

probe::Record* Record()
{
    if (!g_record) {
        const std::wstring name = probe::kMappingPrefix + std::to_wstring(GetCurrentProcessId());
        g_mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(probe::Record),
                                       name.c_str());
        if (g_mapping)
            g_record = static_cast<probe::Record*>(MapViewOfFile(g_mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    }
    return g_record;
}

LRESULT CALLBACK CountTaken(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG& message = *reinterpret_cast<const MSG*>(lParam);
    // A message peeked at without removal passes through here as well, and would be counted again
    // when it is taken.
    if (code >= 0 && wParam == PM_REMOVE && message.message == probe::kPumpCheckMessage && g_record)
        InterlockedIncrement(&g_record->pumpChecksTaken);
    return CallNextHookEx(g_takenHook, code, wParam, lParam);
}

DWORD Handle(HWND window) { return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(window)); }

} // namespace

extern "C" int WINAPI SetHook(HWND owner)
{
    probe::Record* record = Record();
    if (!record)
        return 0;
    record->setHookThread = GetCurrentThreadId();
    record->setHookOwner = Handle(owner);
    g_takenHook = SetWindowsHookExW(WH_GETMESSAGE, CountTaken, nullptr, GetCurrentThreadId());
    InterlockedIncrement(&record->setHookCalls);
    return 1;
}

extern "C" int WINAPI ClearHook(HWND owner)
{
    probe::Record* record = Record();
    if (!record)
        return 0;
    record->clearHookThread = GetCurrentThreadId();
    record->clearHookOwner = Handle(owner);
    if (g_takenHook)
        UnhookWindowsHookEx(g_takenHook);
    g_takenHook = nullptr;
    const DWORD start = GetTickCount();
    DWORD_PTR answer = 0;
    // If another thread owns the window, that thread must handle sent messages within the 5000 ms,
    // even while it waits for this call to finish; otherwise 0 is recorded.
    record->ownerAnswered = SendMessageTimeoutW(owner, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer) ? 1 : 0;
    record->ownerAnswerMs = GetTickCount() - start;
    InterlockedIncrement(&record->clearHookCalls);
    return 1;
}
