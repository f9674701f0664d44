// Path components, item paths, the pictures a queuing adds, moves and picture patterns of the queue
// editor.
#include "wallpaper/QueueEditing.h"

#include <unordered_set>

namespace wallpaper {

// Components count from 0 and are found by skipping k backslashes: in "C:\a\b", k = 1 gives "a".
// An empty component before a backslash is still returned as an empty string, so "\\server" gives
// "" for k = 0 and 1, then "server".
std::optional<std::u16string> GetPathComponent(std::u16string_view path, size_t k)
{
    size_t start = 0;
    for (size_t i = 0; i < k; ++i) {
        const size_t slash = path.find(u'\\', start);
        if (slash == std::u16string_view::npos)
            return std::nullopt;
        start = slash + 1;
    }
    // Nothing follows the last backslash: "C:\" has no component 1.
    if (start >= path.size())
        return std::nullopt;
    const size_t end = path.find(u'\\', start);
    return std::u16string(path.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start));
}

std::u16string LookupNameOfComponent(size_t k, const std::u16string& component)
{
    // A path that begins with a backslash has an empty component 0; an empty one further in stays
    // empty.
    if (k == 0 && component.empty())
        return u"Network Neighborhood";
    return component;
}

std::u16string ItemPath(const std::vector<std::u16string>& textsRootFirst)
{
    std::u16string path;
    for (const std::u16string& text : textsRootFirst) {
        path += text;
        // The last text gets its backslash too: {"C:", "a"} becomes "C:\a\", so a file name can be
        // appended directly.
        path += u'\\';
    }
    return path;
}

std::vector<std::u16string> PathsToQueue(const std::vector<settings::QueueEntry>& queued,
                                         const std::vector<std::u16string>& candidates, const PathFold& fold,
                                         const std::function<bool(const std::u16string&)>& addAgain)
{
    // Holds folded paths, of the queue first and then of each candidate as it is met, so a repeat
    // within the candidates also asks. The paths returned keep their own spelling.
    std::unordered_set<std::u16string> known;
    known.reserve(queued.size() + candidates.size());
    for (const settings::QueueEntry& entry : queued)
        known.insert(fold(entry.path));
    std::vector<std::u16string> taken;
    for (const std::u16string& path : candidates) {
        // A picture taken twice is queued twice, and a third time asks again.
        if (!known.insert(fold(path)).second && !addAgain(path))
            continue;
        taken.push_back(path);
    }
    return taken;
}

std::optional<int> MovedIndex(int index, int count, bool up)
{
    if (index < 0 || index >= count)
        return std::nullopt;
    if (up)
        return index > 0 ? std::optional<int>(index - 1) : std::nullopt;
    // The ends do not wrap: with a count of 3, index 2 cannot move down.
    return index + 1 < count ? std::optional<int>(index + 1) : std::nullopt;
}

const std::vector<std::u16string>& PicturePatterns(bool withActiveDesktop)
{
    // The first six in their historical order, then the formats the picture decoders added.
    static const std::vector<std::u16string> all = {u"*.bmp", u"*.jpg",  u"*.jpeg", u"*.gif", u"*.dib",
                                                    u"*.png", u"*.webp", u"*.tif",  u"*.tiff"};
    // Both lists are static, so the returned reference stays valid after the call.
    static const std::vector<std::u16string> bitmapsOnly = {u"*.bmp"};
    return withActiveDesktop ? all : bitmapsOnly;
}

} // namespace wallpaper
