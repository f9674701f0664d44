// The marks of pictures being decoded and the list of pictures that ended the program, in the
// profile through the registry operations.
#include "wallpaper/picture/CrashMarker.h"

#include <windows.h>

#include <mutex>

#include "platform/Registry.h"
#include "settings/ConfigKeys.h"

namespace picture {

namespace {

// A mark's value: only its name, the path, carries anything.
constexpr int32_t kMarked = 1;

void DeleteAllMarks()
{
    // The marks' key goes with its subtree, so it is named to its parent key.
    const std::wstring key = config::kPicturesBeingReadKey;
    const size_t slash = key.rfind(L'\\');
    DeleteRegistryEntry(key.substr(0, slash), L"", key.substr(slash + 1), HKEY_CURRENT_USER);
}

void TakeOverLeftMarks()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const std::wstring& path : ListRegistryValueNames(config::kPicturesBeingReadKey, HKEY_CURRENT_USER))
            WriteRegistryDword(config::kUnreadablePicturesKey, path, kMarked, HKEY_CURRENT_USER);
        DeleteAllMarks();
    });
}

} // namespace

bool KnownToCrash(const std::wstring& path)
{
    TakeOverLeftMarks();
    return IsRegistryDwordStored(config::kUnreadablePicturesKey, path, HKEY_CURRENT_USER);
}

ReadingMark::ReadingMark(const std::wstring& path) : m_path(path)
{
    TakeOverLeftMarks();
    WriteRegistryDword(config::kPicturesBeingReadKey, m_path, kMarked, HKEY_CURRENT_USER);
}

ReadingMark::~ReadingMark() { DeleteRegistryValue(config::kPicturesBeingReadKey, m_path, HKEY_CURRENT_USER); }

} // namespace picture
