// Read-only file mappings; the file and the mapping handles close at once, the view keeps both.
#include "platform/MappedFile.h"

#include "platform/Handles.h"

namespace platform {

CMappedFile::CMappedFile(const std::wstring& path, DWORD share)
{
    const UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                      nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.Get(), &size) || size.QuadPart <= 0 || size.QuadPart > 0x7FFFFFFF)
        return;
    const UniqueHandle mapping(CreateFileMappingW(file.Get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping)
        return;
    m_view = MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0);
    if (m_view)
        m_size = static_cast<size_t>(size.QuadPart);
}

CMappedFile::~CMappedFile()
{
    if (m_view)
        UnmapViewOfFile(m_view);
}

} // namespace platform
