// Handing out tray slots, and hiding and showing windows behind their icons.
//
// Every change of a slot happens under the slot lock and every call that may wait (the shell,
// the window) happens outside it, on a copy of the slot's icon record: one thread of this process
// may be restoring all hidden windows while another opens a menu or presses an icon.
#include "menuvane/TraySlots.h"

#include "menuvane/HiddenWindows.h"
#include "menuvane/MenuTexts.h"
#include "menuvane/MenuvaneState.h"
#include "menuvane/OwnerWatch.h"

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

// Under the lock: the first slot that is free, or whose window is gone; null when all are in use.
TraySlot* FreeSlotForNewWindow()
{
    for (TraySlot& slot : g_traySlots) {
        if (!slot.window || IsStale(slot))
            return &slot;
    }
    return nullptr;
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

bool CanTakeTraySlot(HWND window)
{
    if (!window)
        return false;
    SlotLock lock;
    return SlotOf(window) || FreeSlotForNewWindow();
}

void HideBehindIcon(HWND window, DWORD ownerProcessId)
{
    if (!window)
        return;
    // Asked of the window before the lock is taken: the title and the icon may send messages.
    NOTIFYICONDATAA made;
    FillIconRecord(made, window);
    NOTIFYICONDATAA dropped{};
    bool droppedHidden = false;
    bool haveDropped = false;
    bool taken = false;
    // The icon record as the slot holds it, for the shell outside the lock.
    NOTIFYICONDATAA record;
    {
        SlotLock lock;
        TraySlot* slot = SlotOf(window);
        // A slot still marked hidden whose window is shown (another program showed it, or a
        // start of Quillon did from the record) is taken afresh; one whose window is hidden
        // has nothing to do.
        const bool hiddenAlready = slot && slot->hidden == 1 && !IsWindowVisible(window);
        if (hiddenAlready)
            slot = nullptr;
        else if (!slot)
            slot = FreeSlotForNewWindow();
        if (slot) {
            if (slot->window) {
                FreeSlot(*slot, &dropped, &droppedHidden);
                haveDropped = true;
            }
            slot->window = window;
            slot->iconData = made;
            record = made;
            // Hidden from the start, so that the watch of the owner never ends between here and
            // the icon.
            slot->hidden = 1;
            made.hIcon = nullptr;  // the slot's now
            InterlockedIncrement(&g_slotsInUse);
            // A statistic only: nothing is decided by the shared count any more.
            InterlockedIncrement(&g_shared.trayCount);
            taken = true;
        }
    }
    if (haveDropped)
        DropRecord(dropped, droppedHidden);
    if (made.hIcon)
        DestroyIcon(made.hIcon);
    if (!taken)
        return;

    // A window whose icon the shell refuses stays shown, since nothing could bring it back.
    if (!Shell_NotifyIconA(NIM_ADD, &record)) {
        NOTIFYICONDATAA freed;
        bool wasHidden = false;
        if (FreeSlotOf(window, &freed, &wasHidden))
            DropRecord(freed, false);
        return;
    }
    // The watch may have shown every hidden window meanwhile (the owner ended): then this one
    // stays shown too. Past this look, its showing is queued behind our hiding.
    bool stillOurs = false;
    {
        SlotLock lock;
        const TraySlot* slot = SlotOf(window);
        stillOurs = slot && slot->hidden == 1;
    }
    if (!stillOurs) {
        Shell_NotifyIconA(NIM_DELETE, &record);
        return;
    }
    ShowWindow(window, SW_HIDE);
    menuvane::RecordHiddenWindow(window, ownerProcessId);
    WatchOwnerWhileHidden();
}

bool EndWatchUnlessHidden(volatile LONG* watching)
{
    SlotLock lock;
    for (const TraySlot& slot : g_traySlots) {
        if (slot.window && slot.hidden == 1)
            return false;
    }
    InterlockedExchange(watching, 0);
    return true;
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
    menuvane::ForgetHiddenWindow(window);
}

void ForgetTraySlot(HWND window)
{
    if (g_slotsInUse == 0)
        return;
    NOTIFYICONDATAA record;
    bool wasHidden = false;
    if (!FreeSlotOf(window, &record, &wasHidden))
        return;
    DropRecord(record, wasHidden);
    if (wasHidden)
        menuvane::ForgetHiddenWindow(window);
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
        menuvane::ForgetHiddenWindow(window);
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
