// Handing out tray slots, and hiding and showing windows behind their icons.
//
// Every change of a slot happens under the slot lock and every call that may wait (the shell,
// the window) happens outside it, on a copy of the slot's icon record: one thread of this process
// may be restoring all hidden windows while another opens a menu or presses an icon.
#include "menuvane/TraySlots.h"

#include "menuvane/MenuTexts.h"
#include "menuvane/MenuvaneState.h"

// The version-2 ANSI record: 488 bytes with 32-bit handles, 504 with 64-bit ones.
static_assert(NOTIFYICONDATAA_V2_SIZE == (sizeof(void*) == 4 ? 488 : 504),
              "the icon record has the version-2 ANSI layout");

TraySlot g_traySlots[menuvane::kTraySlotCount];

namespace {

// Constant-initialised, so it needs no constructor.
SRWLOCK g_slotLock = SRWLOCK_INIT;
// Slots in use in this process: a window's end costs nothing while there are none.
volatile LONG g_slotsInUse;

class SlotLock {
public:
    SlotLock() { AcquireSRWLockExclusive(&g_slotLock); }
    ~SlotLock() { ReleaseSRWLockExclusive(&g_slotLock); }
    SlotLock(const SlotLock&) = delete;
    SlotLock& operator=(const SlotLock&) = delete;
};

bool IsAnsiLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

bool IsWindowOfThisThread(HWND window) { return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId(); }

// A slot whose window is gone without our seeing its end (destroyed while no hook ran, or its
// handle given to another program's window since) is free again.
bool IsStale(const TraySlot& slot)
{
    DWORD process = 0;
    return !IsWindow(slot.window) || !GetWindowThreadProcessId(slot.window, &process) ||
           process != GetCurrentProcessId();
}

// Under the lock.
TraySlot* SlotOf(HWND window)
{
    if (!window)
        return nullptr;
    for (TraySlot& slot : g_traySlots) {
        if (slot.window == window)
            return &slot;
    }
    return nullptr;
}

// Under the lock: empties the slot and hands its record to the caller, who removes the icon when
// `wasHidden` and destroys the icon copy, outside the lock.
void FreeSlot(TraySlot& slot, NOTIFYICONDATAA* record, bool* wasHidden)
{
    *record = slot.iconData;
    *wasHidden = slot.hidden == 1;
    ZeroMemory(&slot, sizeof(slot));
    InterlockedDecrement(&g_slotsInUse);
}

// Takes the lock itself: frees the window's slot, if it has one, as FreeSlot does.
bool FreeSlotOf(HWND window, NOTIFYICONDATAA* record, bool* wasHidden)
{
    SlotLock lock;
    TraySlot* slot = SlotOf(window);
    if (!slot)
        return false;
    FreeSlot(*slot, record, wasHidden);
    return true;
}

void DropRecord(const NOTIFYICONDATAA& record, bool wasHidden)
{
    if (wasHidden)
        Shell_NotifyIconA(NIM_DELETE, const_cast<NOTIFYICONDATAA*>(&record));
    if (record.hIcon)
        DestroyIcon(record.hIcon);
}

// First that gives one: the window's small icon, the shell's icon for the program's file, the
// question mark; always a copy of the slot's own, so that freeing the slot may destroy it.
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
    return CopyIcon(LoadIconA(nullptr, IDI_QUESTION));
}

void FillIconRecord(NOTIFYICONDATAA& data, HWND window)
{
    char title[menuvane::kTitleBufferSize];
    title[0] = '\0';
    if (GetWindowTextA(window, title, static_cast<int>(sizeof(title))) <= 0)
        title[0] = '\0';
    ZeroMemory(&data, sizeof(data));
    data.cbSize = NOTIFYICONDATAA_V2_SIZE;
    data.hWnd = window;
    data.uID = menuvane::kTrayIconId;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = g_trayCommand;
    data.hIcon = ChooseIcon(window);
    menuvane::TipFromTitle(title, IsAnsiLeadByte, data.szTip);
}

void ShowAgain(HWND window)
{
    // A window of another thread is shown without waiting for that thread, which may be busy.
    if (IsWindowOfThisThread(window))
        ShowWindow(window, SW_SHOW);
    else
        ShowWindowAsync(window, SW_SHOW);
}

} // namespace

bool HasTraySlot(HWND window)
{
    SlotLock lock;
    return SlotOf(window) != nullptr;
}

bool FindOrMakeTraySlot(HWND window)
{
    if (!window || HasTraySlot(window))
        return true;
    // Asked of the window before the lock is taken: the title and the icon may send messages.
    NOTIFYICONDATAA made;
    FillIconRecord(made, window);
    NOTIFYICONDATAA stale{};
    bool staleHidden = false;
    bool haveStale = false;
    bool placed = false;
    {
        SlotLock lock;
        if (SlotOf(window)) {
            placed = true;  // another thread of this process made it meanwhile
        } else {
            for (TraySlot& slot : g_traySlots) {
                if (slot.window && !IsStale(slot))
                    continue;
                if (slot.window) {
                    FreeSlot(slot, &stale, &staleHidden);
                    haveStale = true;
                }
                slot.window = window;
                slot.iconData = made;
                slot.hidden = 0;
                made.hIcon = nullptr;  // the slot's now
                InterlockedIncrement(&g_slotsInUse);
                // A statistic only: nothing is decided by the shared count any more.
                InterlockedIncrement(&g_shared.trayCount);
                placed = true;
                break;
            }
        }
    }
    if (haveStale)
        DropRecord(stale, staleHidden);
    if (made.hIcon)
        DestroyIcon(made.hIcon);
    return placed;
}

void HideBehindIcon(HWND window)
{
    NOTIFYICONDATAA record;
    {
        SlotLock lock;
        TraySlot* slot = SlotOf(window);
        if (!slot || slot->hidden)
            return;
        slot->hidden = 1;
        record = slot->iconData;
    }
    if (Shell_NotifyIconA(NIM_ADD, &record)) {
        ShowWindow(window, SW_HIDE);
        return;
    }
    SlotLock lock;
    if (TraySlot* slot = SlotOf(window))
        slot->hidden = 0;
}

void RestoreFromIcon(HWND window)
{
    NOTIFYICONDATAA record;
    bool wasHidden = false;
    if (!FreeSlotOf(window, &record, &wasHidden))
        return;
    // The press came from the icon, so it goes whatever the slot said.
    Shell_NotifyIconA(NIM_DELETE, &record);
    ShowWindow(window, SW_SHOW);
    DropRecord(record, false);
}

void ForgetTraySlot(HWND window)
{
    if (g_slotsInUse == 0)
        return;
    NOTIFYICONDATAA record;
    bool wasHidden = false;
    if (FreeSlotOf(window, &record, &wasHidden))
        DropRecord(record, wasHidden);
}

void RestoreEveryHiddenWindow()
{
    for (TraySlot& slot : g_traySlots) {
        NOTIFYICONDATAA record;
        bool wasHidden = false;
        HWND window = nullptr;
        {
            SlotLock lock;
            if (!slot.window || slot.hidden != 1)
                continue;
            window = slot.window;
            FreeSlot(slot, &record, &wasHidden);
        }
        DropRecord(record, wasHidden);
        ShowAgain(window);
    }
}

void AddIconsOfHiddenWindows()
{
    for (TraySlot& slot : g_traySlots) {
        NOTIFYICONDATAA record;
        {
            SlotLock lock;
            if (!slot.window || slot.hidden != 1)
                continue;
            record = slot.iconData;
        }
        Shell_NotifyIconA(NIM_ADD, &record);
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
