#pragma once
#include <vector>

class Canvas;
class Program;
class TPreviewForm;

// A run of consecutive rows of one spool drawn together on a page: a whole
// spool, or the part of a spool longer than a page that one page holds.
struct SketchPiece {
    int firstRow = 1, lastRow = 0;
    bool fromEarlierPage = false;  // the spool began on the page before
    bool onLaterPage = false;      // the spool goes on on the next page
    double runningLength = 0;      // the walk's running length before firstRow
    int x = 0, y = 0;              // where the piece begins, in the sketch's millimetres
};

// One page of a sheet laid out on several: its rows, its spools, and where its
// sketch stands (page pixels = offset + scale x sketch pixels).
struct SheetPagePlan {
    int firstRow = 1, lastRow = 0;
    // The pipeline of its rows (0 the header's): each pipeline has pages of
    // its own, numbered on their own.
    int pipeline = 0;
    std::vector<SketchPiece> pieces;
    double scale = 1;
    int offsetX = 0, offsetY = 0;
};

// How a loaded sheet goes onto paper: as drawn on one page since always, when
// its sketch and material list fit there; otherwise on planned pages.
struct SheetLayout {
    bool asDrawn = true;
    std::vector<SheetPagePlan> pages;
    int PageCount() const { return asDrawn ? 1 : static_cast<int>(pages.size()); }
};

// The smallest scale of a sketch: a sketch is never drawn smaller, since its
// texts would go below the smallest readable lettering; a page takes fewer
// parts instead.
inline constexpr double kMinSketchScale = 1.0;

// Lays out the loaded sheet for its drawing context; texts are measured on
// `measure`, the canvas it will be drawn on (its drawing state is kept).
SheetLayout LayOutSheet(Program& program, const TPreviewForm& sheet, Canvas& measure);
