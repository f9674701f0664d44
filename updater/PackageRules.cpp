// The rules of update packages: limits, overlapping entries and the items that are installed.
#include "updater/PackageRules.h"

#include <algorithm>

namespace updater {

namespace {

// Folds only A to Z, by adding 32; other characters come back unchanged, so names that differ in
// the case of a non-ASCII letter count as different.
char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

bool SameNoCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view start)
{
    return text.size() >= start.size() && SameNoCase(text.substr(0, start.size()), start);
}

bool EndsWithNoCase(std::u16string_view text, std::u16string_view end)
{
    // The length test has to come first: with a text shorter than the ending, the subtraction
    // would wrap around and substr would throw.
    return text.size() >= end.size() && SameNoCase(text.substr(text.size() - end.size()), end);
}

std::u16string Lowered(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out)
        c = AsciiLower(c);
    return out;
}

std::optional<PackageVerdict> CheckLimits(const std::vector<PackageEntry>& entries)
{
    if (entries.size() > kMaxPackageEntries)
        return PackageVerdict::kTooManyEntries;
    uint64_t total = 0;
    for (const PackageEntry& e : entries) {
        // Refusing large items before adding them also keeps the sum small: at most 64 entries of
        // 32 MiB each, far from overflowing 64 bits. Two items of exactly 32 MiB still pass; one
        // more byte in a third does not.
        if (e.uncompressedSize > kMaxItemBytes)
            return PackageVerdict::kItemTooLarge;
        total += e.uncompressedSize;
        if (total > kMaxPackageBytes)
            return PackageVerdict::kTooLargeInAll;
    }
    return std::nullopt;
}

// Every entry has a local header of its own before its data, so two entries whose data start at
// the same place share bytes even when both are empty.
bool AnyOverlap(const std::vector<PackageEntry>& entries)
{
    struct Range {
        uint64_t begin;
        uint64_t end;
    };
    std::vector<Range> ranges;
    for (const PackageEntry& e : entries)
        if (e.dataOffset)
            ranges.push_back({*e.dataOffset, *e.dataOffset + e.compressedSize});
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
    // With the ranges sorted by start, comparing neighbours is enough: if a later range begins
    // before an earlier one ends, so does the one directly after that earlier one. Ranges that
    // merely touch, such as 100 to 150 and 150 to 180, are no overlap.
    for (std::size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].begin == ranges[i - 1].begin || ranges[i].begin < ranges[i - 1].end)
            return true;
    return false;
}

} // namespace

ItemRole RoleOf(std::u16string_view safeName, std::u16string_view programName)
{
    if (safeName.empty() || safeName.find(u'\\') != std::u16string_view::npos ||
        safeName.find(u'/') != std::u16string_view::npos)
        return ItemRole::kOther;
    if (!programName.empty() && SameNoCase(safeName, programName))
        return ItemRole::kProgram;
    for (std::u16string_view hook : kHookFiles)
        if (SameNoCase(safeName, hook))
            return ItemRole::kHookFile;
    // Without a dot rfind gives npos, which min turns into the full length, so the whole name is
    // the base. "Quillon.exe" gives the base "Quillon" and the prefix "Quillon_".
    const std::u16string_view base = programName.substr(0, std::min(programName.rfind(u'.'), programName.size()));
    const std::u16string prefix = std::u16string(base) + u"_";
    // The 4 is the length of ".ini": "Quillon_.ini" has exactly 8 + 4 characters and is refused,
    // while "Quillon_de.ini" has 14 and passes. An empty base is ruled out, as any "_x.ini" would
    // match it.
    if (!base.empty() && StartsWithNoCase(safeName, prefix) && EndsWithNoCase(safeName, u".ini") &&
        safeName.size() > prefix.size() + 4)
        return ItemRole::kLanguage;
    return ItemRole::kOther;
}

// The first rule that fails decides the verdict, and the plan stays unset on every refusal.
PackageCheck CheckPackage(const std::vector<PackageEntry>& entries, std::u16string_view programName)
{
    PackageCheck check;
    if (const std::optional<PackageVerdict> refused = CheckLimits(entries)) {
        check.verdict = *refused;
        return check;
    }
    // This must precede the overlap check, which passes over entries without an offset.
    for (const PackageEntry& e : entries) {
        if (!e.dataOffset) {
            check.verdict = PackageVerdict::kUnreadableEntry;
            return check;
        }
    }
    if (AnyOverlap(entries)) {
        check.verdict = PackageVerdict::kOverlapping;
        return check;
    }
    PackagePlan plan;
    bool haveProgram = false;
    std::vector<std::u16string> chosen;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const PackageEntry& e = entries[i];
        // Entries skipped here or for their role do not refuse the package, though they have
        // already counted towards the limits and the overlap check.
        if (e.folder || !StaysInsideFolder(e.name))
            continue;
        const ItemRole role = RoleOf(e.name, programName);
        if (role == ItemRole::kOther)
            continue;
        // The lowered name is the key, so "Menuvane.dll" and "MENUVANE.DLL" are duplicates. A
        // second program entry is caught here too, so plan.program is set at most once.
        std::u16string key = Lowered(e.name);
        if (std::find(chosen.begin(), chosen.end(), key) != chosen.end()) {
            check.verdict = PackageVerdict::kDuplicateItem;
            return check;
        }
        chosen.push_back(std::move(key));
        if (role == ItemRole::kProgram) {
            plan.program = i;
            haveProgram = true;
        } else if (role == ItemRole::kHookFile) {
            plan.hookFiles.push_back(i);
        } else {
            plan.languages.push_back(i);
        }
    }
    if (!haveProgram) {
        check.verdict = PackageVerdict::kNoProgram;
        return check;
    }
    check.verdict = PackageVerdict::kAccepted;
    check.plan = std::move(plan);
    return check;
}

bool StaysInsideFolder(std::u16string_view safeName)
{
    if (safeName.empty() || safeName.find(u'/') != std::u16string_view::npos ||
        safeName.find(u':') != std::u16string_view::npos)
        return false;
    std::size_t start = 0;
    for (;;) {
        // The last component has no backslash after it, so its end is clamped to the length of the
        // name. A leading, doubled or trailing backslash yields an empty component and is refused.
        const std::size_t end = std::min(safeName.find(u'\\', start), safeName.size());
        const std::u16string_view component = safeName.substr(start, end - start);
        if (component.empty() || component == u"." || component == u"..")
            return false;
        if (end == safeName.size())
            return true;
        start = end + 1;
    }
}

namespace {

// A run of one or more ASCII digits at `at`; its end, or nothing.
std::optional<std::size_t> DigitsEnd(std::u16string_view text, std::size_t at)
{
    std::size_t end = at;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
        ++end;
    if (end == at)
        return std::nullopt;
    return end;
}

} // namespace

std::optional<uint32_t> WorkFolderOwner(std::u16string_view name)
{
    // The prefix is compared with case; a name shorter than it simply compares unequal.
    if (name.substr(0, kWorkFolderPrefix.size()) != kWorkFolderPrefix)
        return std::nullopt;
    std::size_t at = kWorkFolderPrefix.size();
    const std::size_t idStart = at;
    std::optional<std::size_t> end;
    // Reads three digit runs with a dash after the first two: "Quillon-update-1234-567-1" gives
    // 1234.
    for (int field = 0; field < 3; ++field) {
        end = DigitsEnd(name, at);
        if (!end)
            return std::nullopt;
        at = *end;
        if (field == 0) {
            // The id as text is at most ten digits; more cannot come from a 32-bit id.
            if (at - idStart > 10)
                return std::nullopt;
        }
        if (field < 2) {
            if (at >= name.size() || name[at] != u'-')
                return std::nullopt;
            ++at;
        }
    }
    // Anything after the third number makes it another name.
    if (at != name.size())
        return std::nullopt;
    uint64_t id = 0;
    // The dash that ends this loop was checked above, and ten digits at most cannot overflow 64
    // bits.
    for (std::size_t i = idStart; name[i] != u'-'; ++i)
        id = id * 10 + static_cast<uint64_t>(name[i] - u'0');
    // Ten digits can still exceed 32 bits, as 4294967296 does.
    if (id > 0xFFFFFFFFull)
        return std::nullopt;
    return static_cast<uint32_t>(id);
}

} // namespace updater
