// Names of the items of an update package: decoding, making them safe, and refusing the rest.
#include "updater/ArchiveName.h"

#include <array>

namespace updater {

namespace {

// Turns the raw bytes of a stored item name into the relative path it may be unpacked under, or
// into an empty string. The steps run in a fixed order: bytes become UTF-16, leading drives,
// separators and parent steps are cut away, and what is left is tested against the platform's
// naming rules. Decoding comes first because the later steps compare characters. The test comes
// last because it splits on the backslash alone, which holds only after the slashes were
// rewritten.
bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

char16_t AsciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

// Writes one code point as one or two UTF-16 units. The caller has already ruled out surrogates
// and values above 0x10FFFF, so neither half can leave its range: 0x1F600 less 0x10000 is 0xF600,
// which gives 0xD83D and 0xDE00.
void AppendCodePoint(std::u16string& out, uint32_t cp)
{
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// Position just past the first ".." component, or npos.
std::size_t FindParentStep(std::u16string_view name)
{
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsSeparator(name[end]))
            ++end;
        // Only a component of exactly two dots counts; "a..b" is an ordinary name and is passed
        // over.
        if (name.substr(start, end - start) == u"..")
            return end;
        if (end == name.size())
            break;
        start = end + 1;
    }
    return std::u16string_view::npos;
}

bool IsReservedDeviceName(std::u16string_view component)
{
    // The platform looks at the part before the first dot, trailing blanks ignored.
    std::u16string_view base = component.substr(0, component.find(u'.'));
    while (!base.empty() && base.back() == u' ')
        base.remove_suffix(1);
    std::u16string upper;
    for (char16_t c : base)
        upper.push_back(AsciiUpper(c));
    static const std::array<std::u16string_view, 6> plain = {u"CON", u"PRN", u"AUX", u"NUL",
                                                              u"CONIN$", u"CONOUT$"};
    for (std::u16string_view reserved : plain)
        if (upper == reserved)
            return true;
    // The length must be exactly four, so "COM" and "COM10" stay ordinary names while "com1.txt"
    // is caught through its base.
    if (upper.size() == 4 && (upper.compare(0, 3, u"COM") == 0 || upper.compare(0, 3, u"LPT") == 0)) {
        const char16_t digit = upper[3];
        // Superscript one to three count as digits here too.
        return (digit >= u'0' && digit <= u'9') || digit == u'\u00B9' || digit == u'\u00B2' ||
               digit == u'\u00B3';
    }
    return false;
}

bool IsForbiddenCharacter(char16_t c)
{
    return c < 0x20 || c == 0x7F || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
           c == u'>' || c == u'|';
}

} // namespace

std::u16string DecodeUtf8Name(std::string_view bytes)
{
    std::u16string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int length = 0;
        uint32_t cp = 0;
        uint32_t minimum = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if (lead == 0xC0 || lead == 0xC1 || lead > 0xF4) {
            // Never the start of a valid sequence: C0 and C1 could only encode ASCII again.
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2; cp = lead & 0x1F; minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3; cp = lead & 0x0F; minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4; cp = lead & 0x07; minimum = 0x10000;
        } else {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        int taken = 1;
        bool valid = true;
        for (; taken < length; ++taken) {
            if (i + taken >= bytes.size() || (static_cast<unsigned char>(bytes[i + taken]) & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + taken]) & 0x3F);
        }
        // Well-formed bytes can still carry a forbidden value. E0 80 AF would yield 0x2F, a slash,
        // but that is below the three-byte minimum of 0x800, so it becomes U+FFFD instead of a
        // separator.
        if (valid && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            valid = false;
        if (valid)
            AppendCodePoint(out, cp);
        else
            out.push_back(u'\uFFFD');
        // Only the lead and its good continuation bytes are consumed, so decoding resumes at the
        // byte that broke the sequence: E2 82 41 gives one U+FFFD and then "A".
        i += taken;
    }
    return out;
}

std::u16string MakeSafeArchiveName(std::u16string_view stored)
{
    std::u16string_view name = stored;
    // Each cut can expose another prefix, so the tests start over after every one. "C:\..\a/b"
    // loses the drive, then the separator, then the parent step, and leaves "a/b". Every round
    // shortens the name, so the loop ends.
    for (;;) {
        if (name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == u':') {
            name.remove_prefix(2);
            continue;
        }
        if (!name.empty() && IsSeparator(name.front())) {
            name.remove_prefix(1);
            continue;
        }
        const std::size_t afterStep = FindParentStep(name);
        if (afterStep != std::u16string_view::npos) {
            name.remove_prefix(afterStep < name.size() ? afterStep + 1 : afterStep);
            continue;
        }
        break;
    }
    std::u16string safe(name);
    for (char16_t& c : safe)
        if (c == u'/')
            c = u'\\';
    return safe;
}

bool IsAllowedArchiveName(std::u16string_view safeName)
{
    if (safeName.empty() || safeName.size() > kMaxItemName)
        return false;
    for (char16_t c : safeName)
        if (IsForbiddenCharacter(c))
            return false;
    bool namesSomething = false;
    std::size_t start = 0;
    while (start <= safeName.size()) {
        std::size_t end = safeName.find(u'\\', start);
        if (end == std::u16string_view::npos)
            end = safeName.size();
        const std::u16string_view component = safeName.substr(start, end - start);
        // An empty last component is the trailing separator of a folder item.
        if (!component.empty() && component != u".") {
            // This also refuses components made only of dots, such as "...", since the single dot
            // was let through above.
            if (component.back() == u'.' || component.back() == u' ')
                return false;
            if (IsReservedDeviceName(component))
                return false;
            namesSomething = true;
        }
        if (end == safeName.size())
            break;
        start = end + 1;
    }
    // "." or ".\" would be the folder itself.
    return namesSomething;
}

std::u16string ArchiveItemName(std::string_view storedUtf8)
{
    // The check runs on the rewritten name, so the string returned is exactly the one that was
    // tested.
    std::u16string safe = MakeSafeArchiveName(DecodeUtf8Name(storedUtf8));
    if (!IsAllowedArchiveName(safe))
        return std::u16string();
    return safe;
}

} // namespace updater
