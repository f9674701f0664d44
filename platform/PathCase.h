// Paths in the form in which Windows finds two spellings of one file's path equal.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The path upper-cased as the file system compares names, the same in every locale; the path as
// it is spelt when the system cannot map it.
std::u16string FoldPathCase(std::u16string_view path);

} // namespace platform
