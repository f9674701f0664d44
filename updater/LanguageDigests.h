// The SHA-256 of each language file of a release, which the signed program carries so that the
// language files of its package are covered by its signature.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace updater {

using Sha256Digest = std::array<uint8_t, 32>;

struct LanguageDigest {
    std::u16string name;  // the file's name, for example "Quillon_fr.ini"
    Sha256Digest digest;
};

// The text the build writes into the program, one line per language file in the form of
// sha256sum: 64 hexadecimal digits, two spaces, the file name, then LF or CR LF. Nothing when any
// line is otherwise, a name is not a plain file name of printable ASCII, or a name comes twice
// (compared as the file system compares ASCII names); an empty text names no file.
std::optional<std::vector<LanguageDigest>> ParseLanguageDigests(std::string_view text);

// The digest named for that file name (compared case-insensitively for ASCII), or nothing.
std::optional<Sha256Digest> DigestNamedFor(const std::vector<LanguageDigest>& digests, std::u16string_view name);

} // namespace updater
