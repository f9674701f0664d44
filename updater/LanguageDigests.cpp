// The language digests that a release's program carries: their text and the look-up by name.
#include "updater/LanguageDigests.h"

#include <algorithm>

namespace updater {

namespace {

constexpr std::size_t kHexDigits = 64;
constexpr std::string_view kSeparator = "  ";

std::optional<uint8_t> HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

// The size test comes first because std::equal gets no end for b and would read past a shorter
// one.
bool SameNoCase(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return AsciiLower(x) == AsciiLower(y); });
}

// A name the updater may join to the program's folder: printable ASCII, no separator, no
// stream, not "." or "..".
bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        // Bytes from 0x80 up fail whether char is signed (negative, so below the space) or
        // unsigned (above 0x7F). A space is refused too.
        return c > ' ' && c < 0x7F && c != '\\' && c != '/' && c != ':';
    });
}

std::optional<LanguageDigest> ParseLine(std::string_view line)
{
    // A line needs at least 67 characters: 64 digits, 2 spaces and one of name. The length test
    // also keeps substr from throwing on a short line.
    if (line.size() <= kHexDigits + kSeparator.size() || line.substr(kHexDigits, kSeparator.size()) != kSeparator)
        return std::nullopt;
    LanguageDigest entry;
    for (std::size_t i = 0; i < entry.digest.size(); ++i) {
        const auto high = HexValue(line[2 * i]);
        const auto low = HexValue(line[2 * i + 1]);
        if (!high || !low)
            return std::nullopt;
        // The first digit is the high half: "3f" gives 3 << 4 | 15, which is 0x3F.
        entry.digest[i] = static_cast<uint8_t>(*high << 4 | *low);
    }
    const std::string_view name = line.substr(kHexDigits + kSeparator.size());
    if (!IsPlainFileName(name))
        return std::nullopt;
    // Widening char by char is right only because the name has just been checked to be ASCII.
    entry.name.assign(name.begin(), name.end());
    return entry;
}

} // namespace

std::optional<std::vector<LanguageDigest>> ParseLanguageDigests(std::string_view text)
{
    std::vector<LanguageDigest> digests;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt;  // every line ends, the last one too
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        // Only one CR is dropped; a second stays in the name, where IsPlainFileName refuses it. A
        // blank line fails in ParseLine.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::optional<LanguageDigest> entry = ParseLine(line);
        // One bad line or repeated name discards the whole list, so DigestNamedFor can stop at its
        // first match without ambiguity.
        if (!entry || DigestNamedFor(digests, entry->name))
            return std::nullopt;
        digests.push_back(std::move(*entry));
    }
    return digests;
}

std::optional<Sha256Digest> DigestNamedFor(const std::vector<LanguageDigest>& digests, std::u16string_view name)
{
    for (const LanguageDigest& entry : digests)
        if (SameNoCase(entry.name, name))
            return entry.digest;
    return std::nullopt;
}

} // namespace updater
