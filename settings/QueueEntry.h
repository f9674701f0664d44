// The text of one stored queue entry: the picture's path, a comma and its placement code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace settings {

struct QueueEntry {
    std::u16string path;
    int32_t style = 0;
};

// The longest picture path the queue takes, in characters. The store reads entries back at any
// length, but the pictures are opened by the Win32 file functions without the long-path prefix,
// which take MAX_PATH (260) characters with the terminator: a longer path could be queued and
// stored but never shown.
inline constexpr size_t kMaxPicturePathChars = 259;

// "%s,%d" of path and style.
std::u16string FormatQueueEntry(const QueueEntry& entry);

// Splits at the last comma, so paths may hold commas. The style is read like a C decimal: leading
// blanks and a sign allowed, reading stops at the first non-digit, 0 without digits, clamped to
// the 32-bit range. Without a comma the path is empty and the whole text is read as the style.
QueueEntry ParseQueueEntry(std::u16string_view text);

} // namespace settings
