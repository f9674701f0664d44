// Names of the items of an update package: decoding, making them safe, and refusing the rest.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace updater {

// Longest item name the archive reader hands out, as the platform counts characters.
inline constexpr std::size_t kMaxItemName = 260;

// UTF-8 as stored in the package; a malformed sequence becomes U+FFFD, so it can never turn into
// a separator, a dot or a drive letter by accident.
std::u16string DecodeUtf8Name(std::string_view bytes);

// Repeatedly drops a leading drive ("X:"), leading "\" and "/", and everything up to and
// including a ".." step and the separator after it, until none applies; then writes every "/"
// as "\". The result never climbs out of the folder it is unpacked into.
std::u16string MakeSafeArchiveName(std::u16string_view stored);

// Whether a made-safe name may be created at all: not empty, at most kMaxItemName characters,
// no ":" (a drive or an alternate data stream), no control or wildcard character, no component
// that the platform would quietly rename (trailing dot or blank) and no reserved device name
// such as "CON" or "lpt1.txt".
bool IsAllowedArchiveName(std::u16string_view safeName);

// The name an item is unpacked under: made safe, or empty when it must not be unpacked.
std::u16string ArchiveItemName(std::string_view storedUtf8);

} // namespace updater
