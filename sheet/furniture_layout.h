#pragma once
#include <array>
#include <vector>

// A box in whole millimetres of the page, x1 <= x2 and y1 <= y2.
struct MmRect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int Width() const { return x2 - x1; }
    int Height() const { return y2 - y1; }
};

// Where the page furniture stands on one page, sized to hold its texts at
// their font sizes: the material list above the title block, and beside the
// title block, from the bottom up, the notice, the bender block (bending
// view), the reference legend and the compass. Millimetres against the
// whole-millimetre page edges W' and H'.
struct FurnitureLayout {
    // The material list's column edges from its left edge to its right edge
    // (W'), and the bottom of its heading line; each line is kListLine high.
    static constexpr int kListLine = 5;
    std::array<int, 8> listEdges{};
    int listBase = 0;
    // The co-ordinate table's column edges, from x = 2 mm.
    std::array<int, 6> coordEdges{};

    MmRect notice, bender, legend, compass;
    bool hasBender = false, hasCompass = false;
    // The top of the blocks beside the title block.
    int columnTop = 0;
};
