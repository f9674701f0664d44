// The package-manager owner of a program path: the folders above the program file, matched.
#include "updater/PackageOwner.h"

#include <vector>

namespace updater {

namespace {

char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool SameName(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

// The folders of the path, the program's own file name left out; empty steps dropped.
std::vector<std::u16string_view> FoldersOf(std::u16string_view path)
{
    std::vector<std::u16string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == u'\\' || path[i] == u'/') {
            if (i > start)
                parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    if (!parts.empty())
        parts.pop_back();
    return parts;
}

// "<name>\<version or current>" right below "scoop\apps", with the program file directly in it.
std::optional<PackageOwner> ScoopOwner(const std::vector<std::u16string_view>& folders)
{
    if (folders.size() < 4)
        return std::nullopt;
    const size_t last = folders.size() - 1;
    if (!SameName(folders[last - 3], u"scoop") || !SameName(folders[last - 2], u"apps"))
        return std::nullopt;
    const std::u16string_view name = folders[last - 1];
    return PackageOwner{PackageManager::Scoop, u"scoop update " + std::u16string(name)};
}

// "WinGet\Packages\<identifier>_<source>" anywhere above the program file.
std::optional<PackageOwner> WingetOwner(const std::vector<std::u16string_view>& folders)
{
    for (size_t i = 0; i + 2 < folders.size(); ++i) {
        if (!SameName(folders[i], u"WinGet") || !SameName(folders[i + 1], u"Packages"))
            continue;
        const std::u16string_view package = folders[i + 2];
        const size_t cut = package.find(u'_');
        // A folder without its source's name is none that winget made.
        if (cut == 0 || cut == std::u16string_view::npos)
            return std::nullopt;
        return PackageOwner{PackageManager::Winget, u"winget upgrade --id " + std::u16string(package.substr(0, cut))};
    }
    return std::nullopt;
}

} // namespace

std::optional<PackageOwner> PackageManagerOwner(std::u16string_view programPath)
{
    const std::vector<std::u16string_view> folders = FoldersOf(programPath);
    if (std::optional<PackageOwner> scoop = ScoopOwner(folders))
        return scoop;
    return WingetOwner(folders);
}

} // namespace updater
