// Portable rules of the queue editor: folder path components, tree item paths, which pictures a
// queuing adds and where a moved entry goes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/QueueEntry.h"

namespace wallpaper {

// Component k of a backslash-separated path (component 0 is the text before the first
// backslash); nothing when the path has fewer than k backslashes or the component would start at
// or beyond its end, so a path ending with "\" has no component after its last backslash.
std::optional<std::u16string> GetPathComponent(std::u16string_view path, size_t k);

// The name under which component 0 is looked up among the drives: an empty one (a path that
// begins with "\", a network path) is looked up as "Network Neighborhood".
std::u16string LookupNameOfComponent(size_t k, const std::u16string& component);

// The folder path of a tree item from its texts and its ancestors', root first, each followed by
// a backslash.
std::u16string ItemPath(const std::vector<std::u16string>& textsRootFirst);

// A path in the form in which two spellings of one file's path are equal: the file system ignores
// letter case, so the Win32 side gives the system's upper-casing.
using PathFold = std::function<std::u16string(std::u16string_view)>;

// Of `candidates`, in their order, the paths to queue behind `queued`: each that is neither in the
// queue nor among the candidates taken before it, and each that is when `addAgain` (asked once per
// such path, in order) says yes. Every path is folded once, so the time is linear in both counts.
std::vector<std::u16string> PathsToQueue(const std::vector<settings::QueueEntry>& queued,
                                         const std::vector<std::u16string>& candidates, const PathFold& fold,
                                         const std::function<bool(const std::u16string&)>& addAgain);

// Where the entry at `index` goes when moved up or down among `count`; nothing when it cannot
// move.
std::optional<int> MovedIndex(int index, int count, bool up);

// The folder picture patterns, in the order they are searched; without the shell's desktop object
// only the first.
const std::vector<std::u16string>& PicturePatterns(bool withActiveDesktop);

} // namespace wallpaper
