#include <algorithm>
#include <string>

#include "pcf/text_helpers.h"
#include "platform/canvas.h"
#include "preview/oppsett.h"
#include "preview/preview.h"
#include "sheet/direction_codes.h"
#include "sheet/sheet_painter.h"
#include "sheet/text_places.h"

namespace {

// Every row that the walk reads, also past the last row of the loaded sheet.
constexpr int kLastSketchRow = 200;

// Upright and plain while a mark is drawn, whatever the texts before it were;
// the style comes back after it, so that the symbols after the mark are drawn
// as they would be without it.
class KeptStyle {
  public:
    explicit KeptStyle(CanvasFont& font) : font_(font), bold_(font.bold), italic_(font.italic) {
        font.bold = false;
        font.italic = false;
    }
    ~KeptStyle() {
        font_.bold = bold_;
        font_.italic = italic_;
    }
    KeptStyle(const KeptStyle&) = delete;
    KeptStyle& operator=(const KeptStyle&) = delete;

  private:
    CanvasFont& font_;
    bool bold_, italic_;
};

}  // namespace

void SheetPainter::DrawFurniture(int firstRow, int lastRow) {
    pageFirstRow_ = firstRow;
    pageLastRow_ = lastRow;
    LayOutFurniture(firstRow, lastRow);
    DrawTitleBlock();
    CoordHeading();
    MaterialHeading();
    if (Boying())
        DrawBenderBlock();
    DrawCompass();
    DrawReferenceLegend();
    DrawMetricLegend();
}

void SheetPainter::DrawSketchRow() {
    if (sheet_.StartsRun(st.Row)) {
        StartRun();
        const std::string mark = sheet_.RunMarkAt(st.Row);
        if (!mark.empty())
            DrawRunMark(mark);
    }
    bool spoolStarts = false;
    const std::string& spool = sheet_.SpoolOfRow(st.Row, spoolStarts);
    if (spoolStarts && !spool.empty())
        DrawSpoolName(spool);
    st.DirectionCode = DirectionCodeOf(Cell(6));
    existing_ = sheet_.IsExisting(st.Row);
    // Counted before the symbol: an end flange's total includes the flange.
    // A part there already is in no total.
    if (!existing_)
        st.RunningLength += TextToNum(Cell(2));
    const bool startFlange = st.AtSpoolStart && Cell(1) == "flens";
    DrawWeldMarks(true);
    DrawRowSymbol();
    existing_ = false;
    DrawWeldMarks(false);
    if (!Cell(15).empty() || !Cell(16).empty() || !Cell(17).empty() || !Cell(18).empty())
        ReferenceBalloon();
    EndSpoolAtFieldJoint(startFlange);
}

void SheetPainter::EndSpoolAtFieldJoint(bool startFlange) {
    if (sheet_.StartsRun(st.Row + 1))
        return;
    if (!st.AtSpoolStart && sheet_.FieldWeldAfter(st.Row)) {
        // A field weld ends the shop's spool as an end flange does; a flange
        // after it starts the next one.
        if (st.RunningLength > 0)
            TotalDimensionLine();
        st.RunningLength = 0;
        IsoStep();
        CloseSpool();
    } else if (startFlange && (sheet_.FieldWeldAfter(st.Row) || sheet_.BoltedToNext(st.Row))) {
        // A flange that a field weld or a bolted joint parts from the next
        // row stands alone, in no spool; the row after it starts one.
        st.RunningLength = 0;
        IsoStep();
        CloseSpool();
    }
}

void SheetPainter::CanvasPrint() {
    DrawFurniture(1, kLastSketchRow);

    // The list heading has fixed the first free list row; the sketch starts afresh.
    const int materialRow = st.MaterialRow;
    st = SketchState{};
    st.MaterialRow = materialRow;
    // The sketch's texts stand clear of each other.
    TextPlaces places(pmm(4));
    SetTextPlaces(&places);

    for (st.Row = 1; st.Row <= kLastSketchRow; ++st.Row) {
        CoordGroup(Cell(0));
        DrawSketchRow();
        MaterialLine(st.Row);
        NoteCursor();
    }
    ShopLists(1, kLastSketchRow);

    if (st.SpoolStartX != st.CursorX)
        TotalDimensionLine();
    SetTextPlaces(nullptr);
    textClashes_ = places.Clashes();
    CoordLabel();
    DrawViewWord();  // sets the grey view font even when the word is not drawn
    DrawNotice();
    if (Option(kLogoVis))
        DrawLogo();
}

void SheetPainter::DrawRowSymbol() {
    const std::string& kind = Cell(1);
    if (kind == "bend" || kind == "t-bend") {
        if (Boying()) {
            DrawBendingBend(st.DirectionCode, "BØY " + Cell(3));
        } else {
            DrawPartBend(st.DirectionCode);
        }
    } else if (kind == "rør") {
        DrawPipe();
    } else if (kind == "ventil") {
        DrawValve();
    } else if (kind == "reduksjon") {
        DrawReducer(Cell(6) == "INC");
    } else if (kind == "t-rør") {
        DrawTee(st.DirectionCode);
    } else if (kind == "y-rør") {
        DrawTee(st.DirectionCode);
    } else if (kind == "sadel" || kind == "stuss" || kind == "påsats") {
        DrawSaddle();
    } else if (kind == "lokk") {
        DrawCap();
    } else if (kind == "instrument" || kind == "spesialdel") {
        DrawInline();
    } else if (kind == "flens") {
        if (st.AtSpoolStart) {
            DrawStartFlange();
        } else {
            DrawEndFlange();
        }
    }
}

void SheetPainter::IsoStep() {
    KeepTotalLineClear();
    st.CursorX += 10;
    st.CursorY -= 5;
}

void SheetPainter::StartRun() {
    const bool open = st.SpoolStartX != st.CursorX || st.SpoolStartY != st.CursorY;
    if (open)
        TotalDimensionLine();
    // Totals never reach across a run start.
    st.RunningLength = 0;
    if (open && !placedSpools_) {
        // Drawn as one page: one empty step on, as after an end flange.
        IsoStep();
        CloseSpool();
        return;
    }
    st.SpoolStartX = st.CursorX;
    st.SpoolStartY = st.CursorY;
    st.AtSpoolStart = true;
}

void SheetPainter::DrawRunMark(const std::string& mark) {
    const KeptStyle kept(c.font);
    TextFont(TextTurn::kLevel);
    // Level with the run's first point, its end clear of the symbols drawn
    // around that point, and kept clear of the other texts like them.
    const int widthMm = TextWidthMm(mark);
    const int heightMm = TextHeightMm(mark);
    SketchText(TextTurn::kLevel, st.CursorX - 10 - widthMm, st.CursorY - heightMm / 2, mark);
}

void SheetPainter::DrawSpoolName(const std::string& name) {
    // Level under the spool's first point, ending left of it as a run mark
    // does, so that the fitter finds each spool's number where it begins.
    const std::string text = "SPOOL " + name;
    const KeptStyle kept(c.font);
    TextFont(TextTurn::kLevel);
    const int widthMm = TextWidthMm(text);
    SketchText(TextTurn::kLevel, st.CursorX - 4 - widthMm, st.CursorY + 2, text);
}

void SheetPainter::KeepTotalLineClear() {
    // The bending view's total dimension line runs 25 mm above the spool,
    // drawn when the spool ends: the texts placed before it keep off its way.
    if (!places_ || !Boying() || Option(kHideBendTotalLine))
        return;
    const int half = std::max(1, pmm(1) / 4);
    for (int i = 0; i <= 10; ++i) {
        const int px = pmm(st.CursorX + i);
        const int py = pmm(st.CursorY - 25) - pmm(i) / 2;
        places_->Keep(PixelBox{px - half, py - half, px + half, py + half});
    }
}

void SheetPainter::CloseSpool() {
    // Only a closed spool is tested: a new one that would start near the right
    // edge or the top goes back to the lower left part of the page.
    ++closedSpools_;
    if (!placedSpools_ && (pmm(st.CursorX) > W() - pmm(50) || st.CursorY < 40)) {
        st.CursorX = 70;
        st.CursorY = Hmm() - 30;
        ++wraps_;
    }
    st.SpoolStartX = st.CursorX;
    st.SpoolStartY = st.CursorY;
    st.AtSpoolStart = true;
    st.SpoolFromEarlierPage = false;
}
