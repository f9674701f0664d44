// The pictures of one wallpaper application: each cell is noted as it is composed, and at the
// end every distinct picture is decoded once, at the size of its largest use, on a few worker
// threads; the cells are then drawn into the canvas in the order they were noted, each at every
// place it is copied to.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace picture {

class CanvasPictures {
public:
    // The cell (cw x ch) shows the picture by its placement style at each of the canvas origins.
    void Add(const std::wstring& path, int style, int cw, int ch, std::vector<platform::Offset> origins);
    // Decodes, composes and draws every noted cell into the canvas DC; a picture that cannot be
    // read leaves its cells' places as they were. Forgets the cells afterwards.
    void DrawAll(HDC canvas, COLORREF desktop);
    void Clear() { m_cells.clear(); }

private:
    struct Cell {
        std::wstring path;
        int style;
        int width;
        int height;
        std::vector<platform::Offset> origins;
    };
    std::vector<Cell> m_cells;
};

} // namespace picture
