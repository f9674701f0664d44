// CMappedFile: a file's bytes mapped read-only, so that only the pages a reader touches are loaded.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class CMappedFile {
public:
    // Maps the file at path, opened for reading with that sharing; empty when it cannot be
    // opened or mapped, is empty, or is 2 GB or larger.
    CMappedFile(const std::wstring& path, DWORD share);
    ~CMappedFile();
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    const uint8_t* Data() const { return static_cast<const uint8_t*>(m_view); }
    size_t Size() const { return m_size; }

private:
    void* m_view = nullptr;
    size_t m_size = 0;
};

} // namespace platform
