// Version texts of the update check: the server's text, the program file's own, and their order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace updater {

// Results of CompareVersions for a malformed first or second text.
inline constexpr int kFirstVersionMalformed = -21;
inline constexpr int kSecondVersionMalformed = -22;

// True when every character is a decimal digit, so also for an empty text.
bool IsDigits(std::u16string_view text);

// 1 when a is newer than b, -1 when older, 0 when equal; one to four dot-separated decimal
// fields, missing fields counting as 0. Runs of dots count as one separator and dots at either
// end are ignored. Field values may have any number of digits: they are compared as numbers,
// never converted, so no text overflows.
int CompareVersions(std::u16string_view a, std::u16string_view b);

// The fixed file version of a version resource as the updater reports it: all four fields when
// the least significant word is set, two when only the most significant one is, else empty.
std::u16string FormatFileVersion(uint32_t mostSignificant, uint32_t leastSignificant);

// The server's answer up to its first NUL byte, without the spaces, tabs, CRs and LFs around it
// (release tools and editors end a text with a line break); only the first read of the body
// counts. What is left still has to be a version text: nothing inside is dropped.
std::string_view VersionBytes(const char* data, std::size_t size);

} // namespace updater
