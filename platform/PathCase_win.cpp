// Path case folding through the system's invariant upper-casing.
#include "platform/PathCase.h"

#include <windows.h>

#include "platform/TextConvert.h"

namespace platform {

std::u16string FoldPathCase(std::u16string_view path)
{
    if (path.empty())
        return std::u16string();
    std::wstring folded(path.size(), L'\0');
    // LOCALE_INVARIANT, not the user's: a Turkish "i" must fold as the file system folds it.
    const int length = LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, reinterpret_cast<const wchar_t*>(path.data()),
                                    static_cast<int>(path.size()), folded.data(), static_cast<int>(folded.size()));
    // Upper-casing keeps the length; anything else compares the path as it is spelt.
    if (length != static_cast<int>(path.size()))
        return std::u16string(path);
    return ToU16(folded);
}

} // namespace platform
