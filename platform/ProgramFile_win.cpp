// The program's path through GetModuleFileNameW with a buffer that grows.
#include "platform/ProgramFile.h"

namespace platform {

std::wstring ModulePath(HMODULE module)
{
    // Long paths reach 32767 characters; the system cuts a path that does not fit and says so
    // only by filling the buffer to its end.
    constexpr DWORD kLongestPath = 32768;
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(module, &path[0], static_cast<DWORD>(path.size()));
        if (length == 0)
            return std::wstring();
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        if (path.size() >= kLongestPath)
            return std::wstring();
        path.resize(path.size() * 2);
    }
}

std::wstring ProgramPath() { return ModulePath(nullptr); }

std::wstring FolderOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring ProgramFolder() { return FolderOf(ProgramPath()); }

} // namespace platform
