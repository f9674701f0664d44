// The version of a program file as the updater compares it: read from its version resource.
#pragma once

#include <string>

namespace updater {

// The file's fixed file version in the updater's form (see FormatFileVersion); empty when the
// file has no readable version resource.
std::wstring FileVersionText(const std::wstring& path);

// CompareVersions over wide texts: 1, 0 or -1; kFirstVersionMalformed or
// kSecondVersionMalformed when a text is malformed.
int CompareVersionTexts(const std::wstring& a, const std::wstring& b);

} // namespace updater
