// Handing out tray slots, and hiding and showing windows behind their icons.
#include "menuvane/TraySlots.h"

#include "menuvane/MenuTexts.h"
#include "menuvane/MenuvaneState.h"

// The version-2 ANSI record: 488 bytes with 32-bit handles, 504 with 64-bit ones.
static_assert(NOTIFYICONDATAA_V2_SIZE == (sizeof(void*) == 4 ? 488 : 504),
              "the icon record has the version-2 ANSI layout");

TraySlot g_traySlots[menuvane::kTraySlotCount];

namespace {

// Serialises the making of slots between the threads of this process; constant-initialised, so
// it needs no constructor.
SRWLOCK g_slotLock = SRWLOCK_INIT;

LONG HandedOutCount()
{
    const LONG count = g_shared.trayCount;
    if (count < 0)
        return 0;
    return count < menuvane::kTraySlotCount ? count : menuvane::kTraySlotCount;
}

// The next index of the shared count, taken atomically between processes; -1 once all are
// gone, so that nothing is ever written past the table.
LONG ClaimSlotIndex()
{
    for (;;) {
        const LONG count = g_shared.trayCount;
        if (count < 0 || count >= menuvane::kTraySlotCount)
            return -1;
        if (InterlockedCompareExchange(&g_shared.trayCount, count + 1, count) == count)
            return count;
    }
}

bool IsAnsiLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

bool IsWindowOfThisThread(HWND window) { return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId(); }

// First that gives one: the window's small icon, the shell's icon for the program's file, the
// question mark.
HICON ChooseIcon(HWND window)
{
    const HICON small = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_SMALL, 0));
    if (small) {
        if (const HICON copy = CopyIcon(small))
            return copy;
    }
    char program[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        if (const HICON fileIcon = GetFileSmallIcon(program))
            return fileIcon;
    }
    return LoadIconA(nullptr, IDI_QUESTION);
}

void FillIconRecord(TraySlot* slot, HWND window)
{
    char title[menuvane::kTitleBufferSize];
    title[0] = '\0';
    if (GetWindowTextA(window, title, static_cast<int>(sizeof(title))) <= 0)
        title[0] = '\0';
    NOTIFYICONDATAA& data = slot->iconData;
    ZeroMemory(&data, sizeof(data));
    data.cbSize = NOTIFYICONDATAA_V2_SIZE;
    data.hWnd = window;
    data.uID = menuvane::kTrayIconId;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = g_trayCommand;
    data.hIcon = ChooseIcon(window);
    menuvane::TipFromTitle(title, IsAnsiLeadByte, data.szTip);
}

} // namespace

TraySlot* FindTraySlot(HWND window)
{
    if (!window)
        return nullptr;
    const LONG count = HandedOutCount();
    for (LONG i = 0; i < count; ++i) {
        if (g_traySlots[i].window == window)
            return &g_traySlots[i];
    }
    return nullptr;
}

TraySlot* FindOrMakeTraySlot(HWND window)
{
    AcquireSRWLockExclusive(&g_slotLock);
    TraySlot* slot = FindTraySlot(window);
    bool made = false;
    if (!slot) {
        const LONG index = ClaimSlotIndex();
        if (index >= 0) {
            slot = &g_traySlots[index];
            slot->hidden = 0;
            slot->window = window;
            made = true;
        }
    }
    ReleaseSRWLockExclusive(&g_slotLock);
    // Outside the lock: the title and the icon are asked of the window, which may send messages.
    // Nobody else uses the new slot meanwhile: a window's menu opens on the window's own thread.
    if (made)
        FillIconRecord(slot, window);
    return slot;
}

void HideBehindIcon(TraySlot* slot)
{
    if (InterlockedCompareExchange(&slot->hidden, 1, 0) != 0)
        return;
    if (!Shell_NotifyIconA(NIM_ADD, &slot->iconData)) {
        InterlockedExchange(&slot->hidden, 0);
        return;
    }
    ShowWindow(slot->window, SW_HIDE);
}

void RestoreFromIcon(TraySlot* slot)
{
    Shell_NotifyIconA(NIM_DELETE, &slot->iconData);
    ShowWindow(slot->window, SW_SHOW);
    InterlockedExchange(&slot->hidden, 0);
}

void RestoreEveryHiddenWindow()
{
    const LONG count = HandedOutCount();
    for (LONG i = 0; i < count; ++i) {
        TraySlot& slot = g_traySlots[i];
        if (!slot.window || InterlockedExchange(&slot.hidden, 0) != 1)
            continue;
        Shell_NotifyIconA(NIM_DELETE, &slot.iconData);
        // A window of another thread is shown without waiting for that thread, which may be busy.
        if (IsWindowOfThisThread(slot.window))
            ShowWindow(slot.window, SW_SHOW);
        else
            ShowWindowAsync(slot.window, SW_SHOW);
    }
}

void AddIconsOfHiddenWindows()
{
    const LONG count = HandedOutCount();
    for (LONG i = 0; i < count; ++i) {
        TraySlot& slot = g_traySlots[i];
        if (slot.window && slot.hidden == 1)
            Shell_NotifyIconA(NIM_ADD, &slot.iconData);
    }
}

HICON GetFileSmallIcon(const char* path)
{
    SHFILEINFOA info{};
    if (!SHGetFileInfoA(path, FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                        SHGFI_ICON | SHGFI_USEFILEATTRIBUTES | SHGFI_SMALLICON))
        return nullptr;
    return info.hIcon;
}
