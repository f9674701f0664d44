// Text rules of the system-menu items: registry data as text, the monitor item's template, the
// guard against adding the items twice, and the tip of a hidden window's icon. Portable and
// byte-oriented: Menuvane works in the system's ANSI code page.
#pragma once

#include <cstddef>

namespace menuvane {

// The registry reads take at most this many bytes of data.
inline constexpr std::size_t kConfigTextBytes = 261;
// A window title is read with room for 254 characters.
inline constexpr std::size_t kTitleBufferSize = 255;
// szTip of the icon record: 127 characters and the terminating zero.
inline constexpr std::size_t kTipBufferSize = 128;
// A monitor item: the longest template, a number and the terminating zero.
inline constexpr std::size_t kMonitorTextBufferSize = kConfigTextBytes + 16;

// Registry data taken as text: up to its first zero byte or to the end of the data, whichever
// comes first, then cut to fit `outSize` (never 0) with the terminating zero.
void TextFromData(const char* data, std::size_t size, char* out, std::size_t outSize);

// How much of the monitor template identifies our items in a menu: the template less its last
// three characters (the " %d"); 0 when it has no more than three.
std::size_t TemplateStemLength(const char* monitorTemplate);

// Whether `text` contains the first `needleLength` bytes of `needle`. An empty needle matches
// nothing: it cannot tell our items from anybody's.
bool ContainsText(const char* text, const char* needle, std::size_t needleLength);

// The text of a monitor item: the template with `number` in decimal in place of its first "%d".
// The template is data, never a format: "%%" gives "%", every other character is copied as it is.
// Always terminated; cut to fit `outSize` (never 0).
void FormatMonitorText(const char* monitorTemplate, int number, char* out, std::size_t outSize);

// At most `limit` bytes of `text` into `out` (room for limit + 1), never splitting a double-byte
// character: `isLeadByte` tells a lead byte of the code page, or is null for a single-byte page.
void CutText(const char* text, std::size_t limit, bool (*isLeadByte)(unsigned char), char* out);

// The tip of a hidden window's icon: its title cut to 127 characters.
inline void TipFromTitle(const char* title, bool (*isLeadByte)(unsigned char), char (&tip)[kTipBufferSize])
{
    CutText(title, kTipBufferSize - 1, isLeadByte, tip);
}

} // namespace menuvane
