// Resources of program files as they lie on disk: the version and the language digests.
#include "updater/VersionResource.h"

#include <windows.h>

#include <string_view>

#include "platform/MappedFile.h"
#include "platform/TextConvert.h"
#include "resources/ResourceIds.h"
#include "updater/ImageResources.h"
#include "updater/UpdateVersion.h"

namespace updater {

namespace {

// Mapped by path whoever holds the file open for reading (the installer holds the files it
// verified, and lets readers in).
std::string_view MappedBytes(const platform::CMappedFile& file)
{
    return std::string_view(reinterpret_cast<const char*>(file.Data()), file.Size());
}

constexpr DWORD kAnySharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

} // namespace

std::wstring FileVersionText(const std::wstring& path)
{
    const platform::CMappedFile file(path, kAnySharing);
    const auto resource = FindImageResource(MappedBytes(file), kResourceTypeVersion, std::nullopt);
    const auto version = resource ? ReadFixedFileVersion(*resource) : std::nullopt;
    if (!version)
        return std::wstring();
    return platform::ToWide(FormatFileVersion(version->mostSignificant, version->leastSignificant));
}

std::optional<std::string> LanguageDigestsText(const std::wstring& path)
{
    const platform::CMappedFile file(path, kAnySharing);
    const auto resource = FindImageResource(MappedBytes(file), kResourceTypeData, IDR_LANGUAGE_DIGESTS);
    if (!resource)
        return std::nullopt;
    return std::string(*resource);
}

int CompareVersionTexts(const std::wstring& a, const std::wstring& b)
{
    return CompareVersions(platform::ToU16(a), platform::ToU16(b));
}

} // namespace updater
