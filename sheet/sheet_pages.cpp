#include <string>

#include "platform/canvas.h"
#include "preview/oppsett.h"
#include "preview/preview.h"
#include "sheet/scaled_canvas.h"
#include "sheet/sheet_layout.h"
#include "sheet/sheet_painter.h"
#include "sheet/text_places.h"

// A sheet that does not fit on one page: each page is a whole sheet page with
// a consecutive run of the parts, its own material list and co-ordinate
// table, and its spools placed and, when need be, scaled into the free area.

void SheetPainter::DrawSheetNumber(int n, int m) {
    RegularStyle();
    c.font.name = "Arial";
    TextSize(kSmallestText);
    c.TextOut(FromRight(79), FromBottom(8),
              "ARK " + std::to_string(n) + " AV " + std::to_string(m));
}

void SheetPainter::DrawBreakMark(const std::string& text, bool comingBack) {
    const int x = st.CursorX, y = st.CursorY;
    LineWidth(1);
    c.pen.dashed = false;
    // A short zigzag across the line.
    PolylineMm({{x - 1, y - 4}, {x + 1, y - 2}, {x - 1, y}, {x + 1, y + 2}, {x - 1, y + 4}});
    RegularStyle();
    c.brush = kWhite;
    SketchText(TextTurn::kLevel, comingBack ? x - 2 : x + 2, y + 5, text);
}

void SheetPainter::DrawComingBack(const std::string& text) {
    DrawBreakMark(text, true);
    // The spool is named again where it comes back, unless its first row
    // here names it anyway.
    bool startsThere = false;
    const std::string& spool = sheet_.SpoolOfRow(st.Row, startsThere);
    if (!startsThere && !spool.empty())
        DrawSpoolName(spool);
}

void SheetPainter::PrintPage(const SheetLayout& layout, int index) {
    const SheetPagePlan& page = layout.pages[index];
    // Each pipeline's pages are counted on their own.
    int number = 1, count = 0;
    for (int i = 0; i < layout.PageCount(); ++i)
        if (layout.pages[i].pipeline == page.pipeline) {
            ++count;
            number += i < index;
        }
    SetPipeline(page.pipeline);
    DrawFurniture(page.firstRow, page.lastRow);
    DrawSheetNumber(number, count);

    // The tables hold this page's rows.
    const int materialRow = st.MaterialRow;
    st = SketchState{};
    st.MaterialRow = materialRow;
    for (st.Row = page.firstRow; st.Row <= page.lastRow; ++st.Row) {
        CoordGroup(Cell(0));
        MaterialLine(st.Row);
    }
    ShopLists(page.firstRow, page.lastRow);
    CoordLabel();

    // The sketch, drawn at its scale into the free area.
    ScaledCanvas scaled(c, page.scale, page.offsetX, page.offsetY);
    SketchState walk;
    SheetPainter sketch(program_, sheet_, scaled, walk);
    sketch.SetPlacedSpools(true);
    // The sketch's texts stand clear of each other.
    TextPlaces places(pmm(4));
    sketch.SetTextPlaces(&places);
    for (const SketchPiece& piece : page.pieces) {
        // Each spool's texts are placed as the layout measured them: apart
        // from the other spools, which the layout keeps clear of it.
        places.Forget();
        walk.CursorX = walk.SpoolStartX = piece.x;
        walk.CursorY = walk.SpoolStartY = piece.y;
        walk.AtSpoolStart = !piece.fromEarlierPage;
        walk.SpoolFromEarlierPage = piece.fromEarlierPage;
        walk.RunningLength = piece.runningLength;
        walk.Row = piece.firstRow;
        if (piece.fromEarlierPage)
            sketch.DrawComingBack("FRA ARK " + std::to_string(number - 1));
        for (walk.Row = piece.firstRow; walk.Row <= piece.lastRow; ++walk.Row)
            sketch.DrawSketchRow();
        if (piece.onLaterPage) {
            sketch.DrawBreakMark("FORTS. ARK " + std::to_string(number + 1), false);
        } else if (walk.SpoolStartX != walk.CursorX) {
            // A spool left open by the sheet's last row.
            sketch.TotalDimensionLine();
        }
    }
    scaled.PassStateOn();
    textClashes_ = places.Clashes();

    DrawViewWord();
    DrawNotice();
    if (Option(kLogoVis))
        DrawLogo();
}
