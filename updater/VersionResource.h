// What the updater reads from a program file's resources as the file lies on disk: its version,
// and the digests of the language files of its release. The running program's path gives the
// installed file, which another copy's installation may have replaced since it started.
#pragma once

#include <optional>
#include <string>

namespace updater {

// The file's fixed file version in the updater's form (see FormatFileVersion); empty when the
// file has no readable version resource.
std::wstring FileVersionText(const std::wstring& path);

// The text of the program file's language digests (see ParseLanguageDigests), as the build wrote
// it; nothing when the file cannot be read or carries none.
std::optional<std::string> LanguageDigestsText(const std::wstring& path);

// CompareVersions over wide texts: 1, 0 or -1; kFirstVersionMalformed or
// kSecondVersionMalformed when a text is malformed.
int CompareVersionTexts(const std::wstring& a, const std::wstring& b);

} // namespace updater
