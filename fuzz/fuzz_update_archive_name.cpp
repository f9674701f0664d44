// Fuzzes the names of package items: whatever is stored, an accepted name never leaves its folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "updater/ArchiveName.h"

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// No drive letter, no root, no ".." component, no "/" left.
bool StaysInside(const std::u16string& name)
{
    // Only the letters A to Z in either case count as a drive, so "C:x" is refused here while
    // "1:x" passes this test.
    const bool letter = !name.empty() && ((name[0] >= u'a' && name[0] <= u'z') || (name[0] >= u'A' && name[0] <= u'Z'));
    if (name.size() >= 2 && letter && name[1] == u':')
        return false;
    if (!name.empty() && IsSeparator(name[0]))
        return false;
    size_t start = 0;
    for (;;) {
        // Each pass takes one component, up to the next separator or the end. In "a\..\b" the
        // second pass covers positions 2 to 4 and finds "..", whereas a component such as "..a" is
        // compared whole and passes.
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end]))
            ++end;
        if (name.compare(start, end - start, u"..") == 0)
            return false;
        if (end >= name.size())
            break;
        if (name[end] == u'/')
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view stored(reinterpret_cast<const char*>(data), size);
    const std::u16string safe = updater::MakeSafeArchiveName(updater::DecodeUtf8Name(stored));
    if (!StaysInside(safe))
        __builtin_trap();
    // Making safe is idempotent.
    if (updater::MakeSafeArchiveName(safe) != safe)
        __builtin_trap();
    const std::u16string item = updater::ArchiveItemName(stored);
    // An empty item skips these checks. A name that does come back must equal the safe form
    // computed above, so both routes from the same stored bytes have to agree.
    if (!item.empty()) {
        if (item != safe || !updater::IsAllowedArchiveName(item) || item.find(u':') != std::u16string::npos)
            __builtin_trap();
    }
    return 0;
}
