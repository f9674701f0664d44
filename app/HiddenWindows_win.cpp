#include "app/HiddenWindows.h"

#include <windows.h>
#include <shellapi.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "menuvane/HiddenWindows.h"
#include "menuvane/MenuvaneNames.h"
#include "platform/Handles.h"

namespace app {
namespace {

struct StoredRecord {
    std::wstring name;
    menuvane::HiddenWindowRecord record;
};

HWND WindowOf(const menuvane::HiddenWindowRecord& record)
{
    // A handle's 32 significant bits, sign-extended as the system hands them between bitnesses.
    return static_cast<HWND>(LongToHandle(static_cast<LONG>(record.window)));
}

// Every value of the key, with the names of those that are no record at all.
std::vector<StoredRecord> ReadRecords(HKEY key, std::vector<std::wstring>& unreadable)
{
    std::vector<StoredRecord> records;
    // Values are deleted only after the enumeration, which would skip some otherwise.
    for (DWORD index = 0;; ++index) {
        wchar_t name[64];
        DWORD nameLength = static_cast<DWORD>(std::size(name));
        BYTE data[menuvane::kHiddenWindowRecordSize + 1];
        DWORD size = sizeof(data);
        DWORD type = 0;
        const LONG status = RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data, &size);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA)
            break;
        const std::optional<menuvane::HiddenWindowRecord> record =
            status == ERROR_SUCCESS && type == REG_BINARY ? menuvane::DecodeHiddenWindowRecord(data, size)
                                                          : std::nullopt;
        if (record)
            records.push_back({std::wstring(name, nameLength), *record});
        else if (status == ERROR_SUCCESS)
            unreadable.emplace_back(name, nameLength);
    }
    return records;
}

menuvane::FoundWindow Find(const menuvane::HiddenWindowRecord& record)
{
    menuvane::FoundWindow found;
    const HWND window = WindowOf(record);
    DWORD process = 0;
    if (!IsWindow(window) || !GetWindowThreadProcessId(window, &process))
        return found;
    found.exists = true;
    found.visible = IsWindowVisible(window) != FALSE;
    found.process = menuvane::StampOfProcess(process);
    return found;
}

void RemoveIcon(HWND window)
{
    NOTIFYICONDATAW icon{};
    icon.cbSize = NOTIFYICONDATAW_V2_SIZE;
    icon.hWnd = window;
    icon.uID = menuvane::kTrayIconId;
    Shell_NotifyIconW(NIM_DELETE, &icon);
}

// Shown without waiting for the window's thread, which may be the reason it was left hidden.
void ShowAgain(HWND window)
{
    RemoveIcon(window);
    ShowWindowAsync(window, SW_SHOW);
}

enum class Sweep { LeftHidden, Everything };

// Goes through the records; answers whether a hidden window is recorded (before the sweep).
bool SweepRecords(Sweep sweep, bool act)
{
    HKEY opened = nullptr;
    const REGSAM access = KEY_QUERY_VALUE | (act ? KEY_SET_VALUE : 0);
    if (RegOpenKeyExW(HKEY_CURRENT_USER, menuvane::kHiddenWindowsKeyW, 0, access, &opened) != ERROR_SUCCESS)
        return false;
    const platform::UniqueKey key(opened);
    std::vector<std::wstring> unreadable;
    const std::vector<StoredRecord> records = ReadRecords(key.Get(), unreadable);
    bool anyHidden = false;
    // Values that are no record of ours go too, when the sweep acts.
    std::vector<std::wstring> dropped = act ? unreadable : std::vector<std::wstring>{};
    for (const StoredRecord& stored : records) {
        const menuvane::FoundWindow found = Find(stored.record);
        const bool ownerRuns = menuvane::ProcessRuns(stored.record.owner);
        menuvane::RecordVerdict verdict = menuvane::JudgeHiddenWindowRecord(stored.record, found, ownerRuns);
        if (verdict != menuvane::RecordVerdict::Drop)
            anyHidden = true;
        if (sweep == Sweep::Everything && verdict == menuvane::RecordVerdict::Keep)
            verdict = menuvane::RecordVerdict::ShowWindow;
        if (!act)
            continue;
        if (verdict == menuvane::RecordVerdict::ShowWindow)
            ShowAgain(WindowOf(stored.record));
        if (verdict != menuvane::RecordVerdict::Keep)
            dropped.push_back(stored.name);
    }
    for (const std::wstring& name : dropped)
        RegDeleteValueW(key.Get(), name.c_str());
    return anyHidden;
}

} // namespace

void ShowWindowsLeftHidden() { SweepRecords(Sweep::LeftHidden, true); }

bool AnyWindowHidden() { return SweepRecords(Sweep::LeftHidden, false); }

void ShowEveryHiddenWindow()
{
    SweepRecords(Sweep::Everything, true);
    // Each program frees the slots of what it hid (and shows, where no record was written); the
    // news is posted, so that a busy program holds nobody up and acts once it wakes.
    if (const UINT restore = RegisterWindowMessageA(menuvane::kRestoreMessageName))
        PostMessageW(HWND_BROADCAST, restore, 0, 0);
}

} // namespace app
