// The rules of update packages: limits, overlapping entries, the items chosen, names inside the folder.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "updater/PackageRules.h"

namespace {

using updater::CheckPackage;
using updater::ItemRole;
using updater::kMaxItemBytes;
using updater::kMaxPackageBytes;
using updater::kMaxPackageEntries;
using updater::PackageEntry;
using updater::PackageVerdict;

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Entries laid out one after the other, as a packer writes them.
std::vector<PackageEntry> Laid(const std::vector<std::u16string>& names, uint64_t size = 1000)
{
    std::vector<PackageEntry> entries;
    // The start and the gaps leave room for headers. With the default size the entries begin at
    // 40, 600 and 1160 and take 500 bytes each, so they do not overlap until a test moves them.
    uint64_t offset = 40;
    for (const std::u16string& name : names) {
        PackageEntry e;
        e.name = name;
        // The emptiness test must come first, because back() on an empty string is undefined and
        // some tests pass an empty name.
        e.folder = !name.empty() && name.back() == u'\\';
        e.compressedSize = size / 2;
        e.uncompressedSize = size;
        e.dataOffset = offset;
        offset += size / 2 + 60;
        entries.push_back(e);
    }
    return entries;
}

TEST(PackageRoles, NamesAndTheirRoles)
{
    struct Case {
        std::u16string name;
        ItemRole role;
    };
    const Case cases[] = {
        {u"Quillon.exe", ItemRole::kProgram},
        {u"QUILLON.EXE", ItemRole::kProgram},
        {u"Menuvane.dll", ItemRole::kHookFile},
        {u"menuvane64.DLL", ItemRole::kHookFile},
        {u"Menuvane64Host.exe", ItemRole::kHookFile},
        {u"Quillon_fr.ini", ItemRole::kLanguage},
        {u"quillon_pt-BR.INI", ItemRole::kLanguage},
        {u"Quillon_.ini", ItemRole::kOther},
        {u"Quillon_fr.ini.txt", ItemRole::kOther},
        {u"Other_fr.ini", ItemRole::kOther},
        {u"sub\\Quillon.exe", ItemRole::kOther},
        {u"sub\\Quillon_fr.ini", ItemRole::kOther},
        {u"Quillon.exe\\", ItemRole::kOther},
        {u"README.txt", ItemRole::kOther},
        {u"Menuvane32.dll", ItemRole::kOther},
        {u"", ItemRole::kOther},
    };
    for (const Case& c : cases)
        EXPECT_EQ(updater::RoleOf(c.name, u"Quillon.exe"), c.role) << Narrow(c.name);
    // The base name follows the program's own file name.
    EXPECT_EQ(updater::RoleOf(u"Brindle_de.ini", u"Brindle.exe"), ItemRole::kLanguage);
    // With another program name the prefix changes as well, so files that were languages for
    // Quillon.exe are no longer chosen.
    EXPECT_EQ(updater::RoleOf(u"Quillon_de.ini", u"Brindle.exe"), ItemRole::kOther);
}

TEST(PackageCheck, TheGenuinePackageIsChosenItemByItem)
{
    const auto check = CheckPackage(
        Laid({u"Quillon.exe", u"Quillon_fr.ini", u"lang\\", u"README.txt", u"Menuvane.dll", u"Quillon_de.ini",
              u"Menuvane64.dll", u"Menuvane64Host.exe", u"sub\\Quillon_it.ini"}),
        u"Quillon.exe");
    ASSERT_EQ(check.verdict, PackageVerdict::kAccepted);
    ASSERT_TRUE(check.plan);
    EXPECT_EQ(check.plan->program, 0u);
    // The plan holds positions in the entry list, not names. Items that are not chosen, such as
    // the folder, README.txt and the language file in sub, do not make the package fail; they are
    // left out of the plan.
    EXPECT_EQ(check.plan->languages, (std::vector<size_t>{1, 5}));
    EXPECT_EQ(check.plan->hookFiles, (std::vector<size_t>{4, 6, 7}));
}

TEST(PackageCheck, RefusedPackages)
{
    struct Case {
        const char* name;
        std::vector<PackageEntry> entries;
        PackageVerdict verdict;
    };
    std::vector<Case> cases;
    cases.push_back({"no program", Laid({u"Quillon_fr.ini", u"Menuvane.dll"}), PackageVerdict::kNoProgram});
    cases.push_back({"a folder named like the program", Laid({u"Quillon.exe\\"}), PackageVerdict::kNoProgram});
    cases.push_back({"refused name only", Laid({u""}), PackageVerdict::kNoProgram});
    // Names that differ only in case are one file on Windows, so the second would overwrite the
    // first.
    cases.push_back({"the program twice, in two cases", Laid({u"Quillon.exe", u"quillon.exe"}),
                     PackageVerdict::kDuplicateItem});
    cases.push_back({"a language twice", Laid({u"Quillon.exe", u"Quillon_fr.ini", u"QUILLON_FR.ini"}),
                     PackageVerdict::kDuplicateItem});

    // The repeated x.txt does not count as a duplicate, since that rule concerns the chosen items.
    // The number of entries is the one thing wrong here.
    std::vector<std::u16string> many(kMaxPackageEntries + 1, u"x.txt");
    many[0] = u"Quillon.exe";
    cases.push_back({"one entry more than the limit", Laid(many), PackageVerdict::kTooManyEntries});

    auto big = Laid({u"Quillon.exe"});
    big[0].uncompressedSize = kMaxItemBytes + 1;
    cases.push_back({"an item one byte over its cap", big, PackageVerdict::kItemTooLarge});

    // Three items each under the cap, together over the total.
    auto sum = Laid({u"Quillon.exe", u"a.bin", u"b.bin"});
    // Integer division loses at most 2 over three parts, and adding 1 to each makes up for it, so
    // the sum is over the total whatever the limit's remainder.
    for (auto& e : sum)
        e.uncompressedSize = kMaxPackageBytes / 3 + 1;
    cases.push_back({"items over the total", sum, PackageVerdict::kTooLargeInAll});

    // The 100 directory entries that all point at one 4 MB item.
    std::vector<PackageEntry> bomb(100);
    for (size_t i = 0; i < bomb.size(); ++i) {
        // Distinct names for the first entries keep the duplicate rule out of play.
        bomb[i].name = i == 0 ? u"Quillon.exe" : u"d" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + u"\\x";
        bomb[i].compressedSize = 4000;
        bomb[i].uncompressedSize = 4u << 20;
        bomb[i].dataOffset = 70;
    }
    // These entries overlap as well, but the expected verdict is the count, so the number of
    // entries is tested before their positions are compared.
    cases.push_back({"one hundred entries on one item", bomb, PackageVerdict::kTooManyEntries});
    // Ten entries are within the count, and now the shared offset decides.
    bomb.resize(10);
    cases.push_back({"ten entries on one item", bomb, PackageVerdict::kOverlapping});

    auto inside = Laid({u"Quillon.exe", u"Quillon_fr.ini"});
    // The program's bytes run from 40 up to 540, and this entry starts at 50.
    inside[1].dataOffset = *inside[0].dataOffset + 10;  // starts within the program's bytes
    cases.push_back({"an entry inside another", inside, PackageVerdict::kOverlapping});

    auto empties = Laid({u"Quillon.exe", u"a\\", u"b\\"});
    empties[1].compressedSize = empties[2].compressedSize = 0;
    // Empty entries have no bytes in common, so comparing byte ranges alone would let them pass.
    // An equal start must count as overlapping too.
    empties[2].dataOffset = empties[1].dataOffset;  // two empty entries on one local header
    cases.push_back({"two empty entries on one header", empties, PackageVerdict::kOverlapping});

    auto unreadable = Laid({u"Quillon.exe", u"Quillon_fr.ini"});
    unreadable[1].dataOffset.reset();
    cases.push_back({"an entry whose local header is not found", unreadable, PackageVerdict::kUnreadableEntry});

    for (const Case& c : cases) {
        const auto check = CheckPackage(c.entries, u"Quillon.exe");
        // Compared as int so that a failure prints the verdicts as plain numbers.
        EXPECT_EQ(static_cast<int>(check.verdict), static_cast<int>(c.verdict)) << c.name;
        // A refused package has no plan, so a caller cannot go on with a partial one.
        EXPECT_FALSE(check.plan) << c.name;
    }
}

TEST(PackageCheck, LimitsAreInclusive)
{
    std::vector<std::u16string> names(kMaxPackageEntries, u"x.txt");
    names[0] = u"Quillon.exe";
    // The small size keeps the sum of the many fillers low, leaving room in the total for one item
    // at its full cap.
    auto entries = Laid(names, 10);
    entries[0].uncompressedSize = kMaxItemBytes;
    EXPECT_EQ(CheckPackage(entries, u"Quillon.exe").verdict, PackageVerdict::kAccepted);

    auto two = Laid({u"Quillon.exe", u"a.bin"});
    two[0].uncompressedSize = kMaxItemBytes;
    // Brings the sum to exactly kMaxPackageBytes, which still passes.
    two[1].uncompressedSize = kMaxPackageBytes - kMaxItemBytes;
    EXPECT_EQ(CheckPackage(two, u"Quillon.exe").verdict, PackageVerdict::kAccepted);

    // Adjacent entries share no byte.
    auto adjacent = Laid({u"Quillon.exe", u"Quillon_fr.ini"});
    // The program takes the bytes 40 to 539 and the language file starts at 540, so an end equal
    // to the next start is not an overlap.
    adjacent[1].dataOffset = *adjacent[0].dataOffset + adjacent[0].compressedSize;
    EXPECT_EQ(CheckPackage(adjacent, u"Quillon.exe").verdict, PackageVerdict::kAccepted);
}

TEST(PackageNames, StaysInsideFolder)
{
    struct Case {
        std::u16string name;
        bool inside;
    };
    // The name is judged part by part between backslashes: an empty part, "." and ".." are
    // refused, while "..." and "..x" are ordinary names. "C:x" is refused because Windows reads it
    // relative to the current folder of drive C. A forward slash is refused as well, so names must
    // already use backslashes.
    const Case cases[] = {
        {u"Quillon.exe", true},  {u"a\\b\\c.txt", true},  {u"", false},         {u"\\x", false},
        {u"a\\\\b", false},      {u"a\\..\\b", false},    {u"..", false},       {u".\\x", false},
        {u"a\\.", false},        {u"C:x", false},         {u"a/b", false},      {u"a\\", false},
        {u"...", true},          {u"..x", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(updater::StaysInsideFolder(c.name), c.inside) << Narrow(c.name);
}

TEST(PackageNames, WorkFolderOwner)
{
    struct Case {
        std::u16string name;
        // Empty means that the name does not have the expected form. That differs from an owner of
        // 0, which the second row accepts.
        std::optional<uint32_t> owner;
    };
    // The form is the prefix and then exactly three numbers joined by dashes, with nothing after
    // them; the first number is the owner. 4294967295 is the largest 32-bit value and passes, one
    // more does not. Eleven digits are refused even though their value is just 1, so the length is
    // limited as well as the value.
    const Case cases[] = {
        {u"Quillon-update-1234-98765-0", 1234u},
        {u"Quillon-update-0-0-0", 0u},
        {u"Quillon-update-4294967295-1-99", 4294967295u},
        {u"Quillon-update-4294967296-1-0", std::nullopt}, // beyond 32 bits
        {u"Quillon-update-00000000001-1-0", std::nullopt}, // eleven digits
        {u"Quillon-update-12-34", std::nullopt},
        {u"Quillon-update-12-34-", std::nullopt},
        {u"Quillon-update-12-34-5-6", std::nullopt},
        {u"Quillon-update-12--5", std::nullopt},
        {u"Quillon-update-1a-2-3", std::nullopt},
        {u"Quillon-update-12-34-5 ", std::nullopt},
        {u"Quillon-update-", std::nullopt},
        {u"quillon-update-1-2-3", std::nullopt}, // not a name the updater makes
        {u"Quillon-update-1-2-3\\x", std::nullopt},
        {u"Other-update-1-2-3", std::nullopt},
        {u"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(updater::WorkFolderOwner(c.name), c.owner) << Narrow(c.name);
}

} // namespace
