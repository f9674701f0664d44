// Version resources of program files, read with the version library.
#include "updater/VersionResource.h"

#include <windows.h>

#include <vector>

#include "platform/TextConvert.h"
#include "updater/UpdateVersion.h"

namespace updater {

std::wstring FileVersionText(const std::wstring& path)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0)
        return std::wstring();
    std::vector<BYTE> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data()))
        return std::wstring();
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed ||
        length < sizeof(VS_FIXEDFILEINFO) || fixed->dwSignature != VS_FFI_SIGNATURE)
        return std::wstring();
    return platform::ToWide(FormatFileVersion(fixed->dwFileVersionMS, fixed->dwFileVersionLS));
}

int CompareVersionTexts(const std::wstring& a, const std::wstring& b)
{
    return CompareVersions(platform::ToU16(a), platform::ToU16(b));
}

} // namespace updater
