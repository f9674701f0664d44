// Loading Menuvane and calling its two exports from the binding's hook thread.
#include "app/MenuvaneBinding.h"

#include "menuvane/HostCommandLine.h"
#include "menuvane/HostInstance.h"
#include "menuvane/MenuvaneHostNames.h"
#include "menuvane/MenuvaneNames.h"
#include "platform/ProgramFile.h"

namespace {

// Posted to the hook thread: call ClearHook and end.
constexpr UINT kUnbindMessage = WM_APP + 1;
// Time-outs of the two hand-overs. ClearHook waits up to a second for each window that is slow
// to show what it hid, so the teardown allows it a while.
constexpr DWORD kBindWaitMs = 10000;
constexpr DWORD kUnbindWaitMs = 30000;

MenuvaneHookFunction FindExport(HMODULE library, const char* name)
{
    return reinterpret_cast<MenuvaneHookFunction>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// Waits for `handle` while answering the messages that other threads send to this thread's
// windows; posted messages stay queued for the thread's own loop.
bool WaitAnsweringSentMessages(HANDLE handle, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs)
            return false;
        const DWORD result = MsgWaitForMultipleObjects(1, &handle, FALSE, timeoutMs - elapsed, QS_SENDMESSAGE);
        if (result == WAIT_OBJECT_0)
            return true;
        if (result != WAIT_OBJECT_0 + 1)
            return false;
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

// Menuvane64Host.exe beside Quillon.exe.
std::wstring HostProgramPath()
{
    return platform::ProgramFolder() + menuvane::kHostProgramFile;
}

std::uint32_t HandleBits(HANDLE handle) { return static_cast<std::uint32_t>(HandleToULong(handle)); }

} // namespace

bool RunsUnderWow64()
{
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

UINT HooksReleasedMessage()
{
    static const UINT message = RegisterWindowMessageA(menuvane::kHooksReleasedMessageName);
    return message;
}

void AnnounceMenuvaneExclusionList()
{
    const UINT message = RegisterWindowMessageA(menuvane::kExclusionMessageName);
    if (message)
        PostMessageW(HWND_BROADCAST, message, 0, 0);
}

bool MenuvaneHost::Start(HWND owner, const std::wstring& program)
{
    Stop();
    if (GetFileAttributesW(program.c_str()) == INVALID_FILE_ATTRIBUTES)
        return false;
    if (menuvane::HostProgramRuns(program))
        return false;

    // The host inherits the two events; nothing else of Quillon's is inheritable.
    SECURITY_ATTRIBUTES inherited{sizeof(inherited), nullptr, TRUE};
    platform::UniqueHandle stopEvent(CreateEventW(&inherited, TRUE, FALSE, nullptr));
    platform::UniqueHandle readyEvent(CreateEventW(&inherited, TRUE, FALSE, nullptr));
    if (!stopEvent || !readyEvent)
        return false;
    const std::string arguments = menuvane::FormatHostArguments(
        {HandleBits(owner), HandleBits(stopEvent.Get()), HandleBits(readyEvent.Get())});
    std::wstring commandLine = L"\"" + program + L"\" " + std::wstring(arguments.begin(), arguments.end());
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &started))
        return false;
    CloseHandle(started.hThread);
    m_process.Reset(started.hProcess);
    m_processId = started.dwProcessId;
    m_stopEvent = std::move(stopEvent);

    const HANDLE waits[] = {readyEvent.Get(), m_process.Get()};
    WaitForMultipleObjects(2, waits, FALSE, kBindWaitMs);
    return true;
}

void MenuvaneHost::Stop()
{
    if (!m_process)
        return;
    SetEvent(m_stopEvent.Get());
    // A host that does not end in time still sees Quillon's process end and goes by itself.
    WaitAnsweringSentMessages(m_process.Get(), kUnbindWaitMs);
    m_process.Reset();
    m_stopEvent.Reset();
    m_processId = 0;
}

DWORD WINAPI MenuvaneBinding::HookThreadMain(void* param)
{
    auto* binding = static_cast<MenuvaneBinding*>(param);
    // The queue exists before anyone can post to it.
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    binding->m_holdsHooks = binding->m_setHook(binding->m_hHookOwner) != 0;
    SetEvent(binding->m_hHookThreadReady.Get());
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.hwnd == nullptr && message.message == kUnbindMessage)
            break;
        DispatchMessageW(&message);
    }
    if (binding->m_clearHook)
        binding->m_clearHook(binding->m_hHookOwner);
    return 0;
}

void MenuvaneBinding::Bind(HWND owner, const wchar_t* library)
{
    UnbindLibrary();
    m_hHookLibrary.Reset(LoadLibraryW(library));
    if (!m_hHookLibrary)
        return;
    m_setHook = FindExport(m_hHookLibrary.Get(), kSetHookExport);
    m_clearHook = FindExport(m_hHookLibrary.Get(), kClearHookExport);
    if (!m_setHook)
        return;
    m_hHookOwner = owner;
    m_hHookThreadReady.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!m_hHookThreadReady)
        return;
    m_hHookThread.Reset(CreateThread(nullptr, 0, HookThreadMain, this, 0, &m_hookThreadId));
    if (!m_hHookThread) {
        m_hookThreadId = 0;
        return;
    }
    const HANDLE waits[] = {m_hHookThreadReady.Get(), m_hHookThread.Get()};
    WaitForMultipleObjects(2, waits, FALSE, kBindWaitMs);
}

void MenuvaneBinding::Bind(HWND owner)
{
    Bind(owner, kMenuvaneFileName);
    // On Windows the order does not matter. Wine ends a hook chain at its first hook of the other
    // bitness, so there only the library installed last serves its programs: the 64-bit one,
    // since most programs of a 64-bit system are 64-bit.
    if (RunsUnderWow64())
        m_host.Start(owner, HostProgramPath());
}

void MenuvaneBinding::Unbind()
{
    const bool held = m_holdsHooks;
    m_host.Stop();
    UnbindLibrary();
    // Only now are both pairs of hooks gone, the 64-bit host's too.
    if (held && HooksReleasedMessage())
        PostMessageW(HWND_BROADCAST, HooksReleasedMessage(), 0, 0);
}

void MenuvaneBinding::FollowSwitches(HWND owner, bool itemsWanted)
{
    if (itemsWanted && IsLoaded() && !m_holdsHooks) {
        // Refused before; whatever held the hooks then may have let them go unheard (ended).
        Unbind();
        Bind(owner);
    } else if (itemsWanted && !IsLoaded()) {
        Bind(owner);
    } else if (!itemsWanted && IsLoaded()) {
        Unbind();
    }
}

void MenuvaneBinding::OnHooksReleased(HWND owner, bool itemsWanted)
{
    if (itemsWanted && IsLoaded() && !m_holdsHooks)
        FollowSwitches(owner, itemsWanted);
}

void MenuvaneBinding::UnbindLibrary()
{
    if (!m_hHookLibrary)
        return;
    bool threadEnded = true;
    if (m_hHookThread) {
        PostThreadMessageW(m_hookThreadId, kUnbindMessage, 0, 0);
        threadEnded = WaitAnsweringSentMessages(m_hHookThread.Get(), kUnbindWaitMs);
    }
    if (threadEnded) {
        m_hHookLibrary.Reset();
    } else {
        // The thread still runs inside the library: freeing it now would pull the code from
        // under it. The process is ending; the loader frees it then.
        m_hHookLibrary.Release();
    }
    m_hHookThread.Reset();
    m_hHookThreadReady.Reset();
    m_hookThreadId = 0;
    m_setHook = nullptr;
    m_clearHook = nullptr;
    m_hHookOwner = nullptr;
    m_holdsHooks = false;
}
