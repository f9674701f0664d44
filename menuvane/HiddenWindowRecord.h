// The record of a window that "Tray me" hid, kept where the next start of Quillon finds it: if the
// process that hid it could not bring it back (Quillon ended while that program was frozen, or the
// library was gone from it), that start shows the window again. Portable, so that the bytes and
// the rule are tested natively; Menuvane and Quillon both read and write it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace menuvane {

// One value per hidden window under this key of HKEY_CURRENT_USER, named after the window.
inline constexpr char kHiddenWindowsKey[] = "Software\\Quillon_V1.0\\Quillon\\HiddenWindows";
inline constexpr wchar_t kHiddenWindowsKeyW[] = L"Software\\Quillon_V1.0\\Quillon\\HiddenWindows";

// A process as it can be told from a later one that got the same id: the id and the moment it
// started (a FILETIME, 100 ns since 1601).
struct ProcessStamp {
    std::uint32_t id = 0;
    std::uint64_t started = 0;
    bool operator==(const ProcessStamp& other) const { return id == other.id && started == other.started; }
    bool operator!=(const ProcessStamp& other) const { return !(*this == other); }
};

struct HiddenWindowRecord {
    // The window handle's 32 significant bits, the same in either bitness.
    std::uint32_t window = 0;
    // The process of the window.
    ProcessStamp process;
    // The process that owned the hooks when the window was hidden: while it runs, the window's
    // icon still answers and the record is none of a new start's business.
    ProcessStamp owner;
};

// REG_BINARY: a format number, then the fields in their order, little-endian.
inline constexpr std::size_t kHiddenWindowRecordSize = 32;
using HiddenWindowBytes = std::array<std::uint8_t, kHiddenWindowRecordSize>;

HiddenWindowBytes EncodeHiddenWindowRecord(const HiddenWindowRecord& record);
// Nothing for data of another size or format, or without a window or a process.
std::optional<HiddenWindowRecord> DecodeHiddenWindowRecord(const std::uint8_t* data, std::size_t size);

// The value's name: the window handle as eight hexadecimal digits, so that a window has one
// record whichever process wrote it. Room for nine characters with the terminating zero.
void HiddenWindowValueName(std::uint32_t window, char (&name)[9]);

// What a start of Quillon does with a record, from what it finds of the window and the processes.
enum class RecordVerdict {
    ShowWindow,  // the window is still the one hidden and nobody can bring it back: show it
    Keep,        // the owner that hid it still runs: its own icon brings it back
    Drop,        // the window is gone, shown already, or another program's by now
};

struct FoundWindow {
    bool exists = false;
    bool visible = false;
    ProcessStamp process;  // of the window as it is now
};

// `ownerRuns`: whether the recorded owner process (same id, same start) still runs.
RecordVerdict JudgeHiddenWindowRecord(const HiddenWindowRecord& record, const FoundWindow& found, bool ownerRuns);

} // namespace menuvane
