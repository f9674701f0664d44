// Which values of the configuration key are stored queue entries: the store reads only those, so
// that the work of a load is bounded by what the key holds, whatever "NumImages" says.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

// The index that a value name stands for when it is an index in decimal as the store writes it
// ("%d": digits only, no sign, no blanks, no leading zero except in "0" itself) and lies below
// `count`; -1 otherwise.
int64_t EntryIndexOfValueName(std::u16string_view name, uint32_t count);

// The entry indexes among a key's value names, ascending and each once.
std::vector<uint32_t> StoredEntryIndexes(const std::vector<std::u16string>& valueNames, uint32_t count);

} // namespace settings
