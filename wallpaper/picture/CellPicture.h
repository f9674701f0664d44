// Where a picture becomes the pixels of its cell: decoded once at the size its placement needs,
// averaged to that size, laid over the desktop colour and drawn by the placement.
#pragma once

#include <windows.h>

#include <string>

namespace picture {

// Draws the picture at path into the cell (cellDC, cw x ch, already filled with the desktop
// colour) by its placement style. False when the picture cannot be read: the cell is unchanged.
bool DrawPictureInCell(HDC cellDC, const std::wstring& path, int style, int cw, int ch, COLORREF desktop);

} // namespace picture
