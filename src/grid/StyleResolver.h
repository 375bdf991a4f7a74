#pragma once
// StyleResolver: the style a cell is drawn with, attribute group by attribute group. A style's mask
// says which groups (font, alignment, borders, background, number format, protection, other options)
// it sets itself; the others come from the next level: the cell's own style, then its row's, its
// column's, the sheet style, the grid's default style. A style without any mask bit sets every group
// (styles made before masks were kept, or by code that does not set them).
//
// So a quantity cell that got only a background colour keeps its column's right alignment and the
// sheet's font.
#include "engine/sheet/Sheet.h"

namespace calvex {

class StyleResolver {
public:
    static CellStyle resolve(const Sheet &sheet, int col, int row);
};

} // namespace calvex
