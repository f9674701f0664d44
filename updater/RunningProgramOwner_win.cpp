// The running program's final path, and the package manager that owns that copy.
#include "updater/RunningProgramOwner.h"

#include <windows.h>

#include <vector>

#include "platform/TextConvert.h"
#include "platform/Handles.h"

namespace updater {

namespace {

// The path with every link resolved, in the drive-letter form; empty when it cannot be read.
std::wstring FinalPath(const std::wstring& path)
{
    platform::UniqueFile file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return std::wstring();
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(file.Get(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return std::wstring();
        if (length < buffer.size()) {
            std::wstring final(buffer.data(), length);
            // "\\?\C:\..." and "\\?\UNC\server\..." back to the ordinary forms.
            if (final.rfind(L"\\\\?\\UNC\\", 0) == 0)
                return L"\\\\" + final.substr(8);
            if (final.rfind(L"\\\\?\\", 0) == 0)
                return final.substr(4);
            return final;
        }
        buffer.resize(length);
    }
}

} // namespace

std::optional<PackageOwner> RunningProgramOwner(const std::wstring& programPath)
{
    const std::wstring final = FinalPath(programPath);
    return PackageManagerOwner(platform::ToU16(final.empty() ? programPath : final));
}

} // namespace updater
