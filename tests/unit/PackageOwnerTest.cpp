// Which package manager owns a program path, and the command it is told to run.
#include <gtest/gtest.h>

#include <string>

#include "updater/PackageOwner.h"

namespace {

using updater::PackageManager;
using updater::PackageManagerOwner;

// Cuts each UTF-16 unit down to one char, which is exact only for ASCII. That is enough for the
// commands in this table.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

struct OwnerCase {
    const char* name;
    const char16_t* path;
    const char* command;  // empty: nobody's
};

// For scoop, the name comes from the folder below scoop\apps, with exactly one folder, a version
// or "current", between it and the program. For winget, the id is the package folder's name up to
// its first underscore: Quillon.Quillon_Microsoft.Winget.Source_8wekyb3d8bbwe gives
// Quillon.Quillon, and the program may lie in that folder or one below. Folder names match in any
// case and with either slash. The paths that belong to nobody each miss one of these conditions.
const OwnerCase kCases[] = {
    {"scoop version folder", u"C:\\Users\\ann\\scoop\\apps\\quillon\\1.0.0\\Quillon.exe", "scoop update quillon"},
    {"scoop current folder", u"C:\\Users\\ann\\scoop\\apps\\quillon\\current\\Quillon.exe", "scoop update quillon"},
    {"global scoop", u"C:\\ProgramData\\scoop\\apps\\quillon\\current\\Quillon.exe", "scoop update quillon"},
    {"scoop under another app name", u"D:\\scoop\\apps\\quillon-nightly\\2.1\\Quillon.exe",
     "scoop update quillon-nightly"},
    {"scoop in capitals, forward slashes", u"C:/Users/ann/SCOOP/Apps/quillon/current/Quillon.exe",
     "scoop update quillon"},
    {"winget portable, user scope",
     u"C:\\Users\\ann\\AppData\\Local\\Microsoft\\WinGet\\Packages\\Quillon.Quillon_Microsoft.Winget.Source_8wekyb3d8bbwe"
     u"\\Quillon-1.0.0\\Quillon.exe",
     "winget upgrade --id Quillon.Quillon"},
    {"winget portable, machine scope, file at the package folder's root",
     u"C:\\Program Files\\WinGet\\Packages\\Quillon.Quillon_Microsoft.Winget.Source_8wekyb3d8bbwe\\Quillon.exe",
     "winget upgrade --id Quillon.Quillon"},
    {"winget in lower case", u"c:\\users\\ann\\appdata\\local\\microsoft\\winget\\packages\\Quillon.Quillon_src\\Quillon.exe",
     "winget upgrade --id Quillon.Quillon"},
    // Nobody's.
    {"program files", u"C:\\Program Files\\Quillon\\Quillon.exe", ""},
    {"per-user install", u"C:\\Users\\ann\\AppData\\Local\\Programs\\Quillon\\Quillon.exe", ""},
    {"portable zip unpacked on the desktop", u"C:\\Users\\ann\\Desktop\\Quillon-1.0.0\\Quillon.exe", ""},
    {"scoop's own folder, not an app's", u"C:\\Users\\ann\\scoop\\apps\\Quillon.exe", ""},
    {"scoop app folder without a version below it", u"C:\\Users\\ann\\scoop\\apps\\quillon\\Quillon.exe", ""},
    {"deeper than scoop puts the program", u"C:\\Users\\ann\\scoop\\apps\\quillon\\current\\old\\Quillon.exe", ""},
    {"a folder merely named apps", u"C:\\apps\\quillon\\current\\Quillon.exe", ""},
    {"winget packages folder itself", u"C:\\Users\\ann\\AppData\\Local\\Microsoft\\WinGet\\Packages\\Quillon.exe", ""},
    {"winget package folder without a source", u"C:\\WinGet\\Packages\\Quillon\\Quillon.exe", ""},
    {"winget package folder starting with its separator", u"C:\\WinGet\\Packages\\_src\\Quillon.exe", ""},
    {"file name alone", u"Quillon.exe", ""},
    {"empty", u"", ""},
};

TEST(PackageOwner, IsReadFromTheFoldersAboveTheProgram)
{
    for (const OwnerCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto owner = PackageManagerOwner(c.path);
        if (*c.command == '\0') {
            // The message is built only when the expectation fails, and then there is an owner, so
            // reading its command is valid.
            EXPECT_FALSE(owner.has_value()) << "owned, told to run " << Narrow(owner->command);
            continue;
        }
        // Stops the test before the lines below read an owner that is not there.
        ASSERT_TRUE(owner.has_value()) << "nobody's";
        EXPECT_EQ(Narrow(owner->command), c.command);
        // True when the command starts with "scoop ". The expected manager follows from the
        // command, so the table needs no column for it, but a third manager would need one or
        // another test here.
        const bool scoop = std::string(c.command).rfind("scoop ", 0) == 0;
        EXPECT_EQ(owner->manager, scoop ? PackageManager::Scoop : PackageManager::Winget);
    }
}

} // namespace
