// A picture whose decoding ended the program is never decoded again: its path is marked in the
// profile while it is decoded, and a mark still there at the next start moves the picture to the
// list of unreadable pictures, which the composer leaves out. Pictures decode side by side, so a
// crash leaves the marks of all pictures being decoded at that moment: they all go to the list.
#pragma once

#include <string>

namespace picture {

// Whether the picture ended the program once. The first call of a run first moves a mark left
// by the previous run into the list.
bool KnownToCrash(const std::wstring& path);

// Marks the picture as being decoded for as long as it lives.
class ReadingMark {
public:
    explicit ReadingMark(const std::wstring& path);
    ~ReadingMark();
    ReadingMark(const ReadingMark&) = delete;
    ReadingMark& operator=(const ReadingMark&) = delete;

private:
    std::wstring m_path;
};

} // namespace picture
