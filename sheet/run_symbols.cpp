#include <string>
#include <vector>

#include "pcf/text_helpers.h"
#include "platform/canvas.h"
#include "preview/preview.h"
#include "sheet/direction_codes.h"
#include "sheet/sheet_painter.h"

// The strokes that build the spool line and the symbols of every part kind
// but bends. (x, y) is the cursor when a symbol begins; points are millimetres.

// --- strokes ---

void SheetPainter::ThickStep() {
    const int x = st.CursorX, y = st.CursorY;
    LineWidth(4);
    LineMm(x, y, x + 10, y - 5);
    st.AtSpoolStart = false;
    IsoStep();
}

void SheetPainter::BrokenRisingStep() {
    const int x = st.CursorX, y = st.CursorY;
    LineWidth(3);
    LineMm(x, y, x + 2, y - 1);
    LineMm(x + 4, y - 2, x + 6, y - 3);
    LineMm(x + 8, y - 4, x + 10, y - 5);
    st.AtSpoolStart = false;
    IsoStep();
}

void SheetPainter::BrokenFallingStroke() {
    const int x = st.CursorX, y = st.CursorY;
    LineWidth(3);
    LineMm(x, y, x + 2, y + 1);
    LineMm(x + 4, y + 2, x + 6, y + 3);
    LineMm(x + 8, y + 4, x + 10, y + 5);
    st.AtSpoolStart = false;
}

void SheetPainter::DashedStep() {
    const int x = st.CursorX, y = st.CursorY;
    LineWidth(1);
    c.pen.dashed = true;
    LineMm(x, y, x + 10, y - 5);
    c.pen.dashed = false;
    st.AtSpoolStart = false;
    IsoStep();
}

void SheetPainter::ShortDashedStep() {
    const int x = st.CursorX, y = st.CursorY;
    LineWidth(1);
    c.pen.dashed = true;
    LineMm(x, y, x + 4, y - 2);
    c.pen.dashed = false;
    st.AtSpoolStart = false;
    // The short step is the one move along the line that is not an IsoStep.
    st.CursorX = x + 4;
    st.CursorY = y - 2;
}

void SheetPainter::Dot() {
    const int x = st.CursorX, y = st.CursorY;
    LineWidth(1);
    c.pen.dashed = false;
    c.brush = kBlack;
    c.Ellipse(pmm(x - 1), pmm(y - 1), pmm(x + 1), pmm(y + 1));
    c.brush = kWhite;
}

void SheetPainter::FlangeBar() {
    const int x = st.CursorX, y = st.CursorY;
    LineWidth(4);
    LineMm(x, y - 5, x, y - 2);
    LineMm(x, y - 1, x, y + 1);
    LineMm(x, y + 2, x, y + 5);
}

// --- symbols ---

void SheetPainter::DrawPipe() {
    const int x = st.CursorX, y = st.CursorY;
    c.brush = kWhite;
    ThickStep();
    PositionMarker(2);
    SketchText(TextTurn::kRising, x + 5, y - 9, ShortNumberText(Cell(2)));
    RegularStyle();
    ThickStep();
}

void SheetPainter::DrawValve() {
    const int x = st.CursorX, y = st.CursorY;
    IsoStep();
    LineWidth(2);
    c.brush = kWhite;
    RegularStyle();
    SketchText(TextTurn::kRising, x + 13, y - 4, ShortNumberText(Cell(2)));
    // The tag is a name, not a number: "V-12.05" stays "V-12.05".
    SketchText(TextTurn::kRising, x + 10, y - 14, Cell(10));
    LineWidth(2);
    LineMm(x + 10, y - 9, x + 10, y - 1);
    IsoStep();
    LineMm(x + 20, y - 14, x + 20, y - 6);
    LineMm(x + 10, y - 9, x + 20, y - 6);
    LineMm(x + 10, y - 1, x + 20, y - 14);
    IsoStep();
    PositionMarkerAt(x + 16, y - 8, 2);
}

void SheetPainter::DrawReducer(bool widening) {
    const int x = st.CursorX, y = st.CursorY;
    c.brush = kWhite;
    SketchText(TextTurn::kRising, x + 1, y - 7, ShortNumberText(Cell(2)));
    LineWidth(1);
    c.pen.dashed = true;
    // The small end is 4 mm high, the large end 8 mm.
    const int first = widening ? 2 : 4;
    const int second = widening ? 4 : 2;
    LineMm(x, y - first, x, y + first);
    IsoStep();
    LineMm(x + 10, y - 5 - second, x + 10, y - 5 + second);
    LineMm(x, y - first, x + 10, y - 5 - second);
    LineMm(x, y + first, x + 10, y - 5 + second);
    c.pen.dashed = false;
    PositionMarkerAt(x + 6, y - 3, 2);
}

void SheetPainter::DrawTee(int code) {
    const int x = st.CursorX, y = st.CursorY;
    BranchMark(code);
    InOutText(Cell(6));
    Dot();
    BrokenRisingStep();
    SketchText(TextTurn::kRising, x, y + 1, ShortNumberText(Cell(2)));
    BrokenFallingStroke();
    BrokenRisingStep();
    Dot();
    PositionMarkerAt(x + 20, y - 10, 2);
}

void SheetPainter::DrawSaddle() {
    const int x = st.CursorX, y = st.CursorY;
    LineWidth(1);
    c.pen.dashed = true;
    c.brush = kBlack;
    c.Ellipse(pmm(x - 1), pmm(y - 1), pmm(x + 1), pmm(y + 1));
    c.brush = kWhite;
    c.pen.dashed = false;
    SketchText(TextTurn::kRising, x - 10, y + 6, ShortNumberText(Cell(2)));
    LineWidth(4);
    LineMm(x, y, x + 14, y + 7);
    ThickStep();
    PositionMarkerAt(x + 6, y - 3, -4);
}

bool SheetPainter::FlangeBarAtCursor() const {
    return barX_ == st.CursorX && barY_ == st.CursorY && barRow_ == st.Row - 1;
}

void SheetPainter::DrawStartFlange() {
    // Flanges one after another, each drawn as its bar alone (DIN 2605),
    // stand one beside the other, never on one spot.
    if (sheet_.Din2605 && FlangeBarAtCursor())
        IsoStep();
    const int x = st.CursorX, y = st.CursorY;
    // The setback as the flange notes show it, rounded alike.
    OversizeBox("0", LengthText(sheet_.FlensFremtrekk));
    PositionMarker(2);
    if (sheet_.Din2605) {
        // The bar alone: no stroke is drawn, so the spool still counts as
        // not begun and the next flange row opens it again.
        FlangeBar();
        barX_ = x;
        barY_ = y;
        barRow_ = st.Row;
        return;
    }
    RegularStyle();
    // The length above its dashed step, clear of the bar.
    SketchText(TextTurn::kRising, x + 1, y - 7, Cell(2));
    FlangeBar();
    DashedStep();
    Dot();
}

void SheetPainter::DrawEndFlange() {
    const int x = st.CursorX, y = st.CursorY;
    if (!sheet_.Din2605) {
        RegularStyle();
        SketchText(TextTurn::kRising, x + 1, y - 7, Cell(2));
        Dot();
        DashedStep();
    }
    FlangeBar();
    PositionMarker(3);
    TotalDimensionLine();
    IsoStep();
    CloseSpool();
}

void SheetPainter::DrawCap() {
    // A short stub of pipe closed by a bar across the line.
    const int x = st.CursorX, y = st.CursorY;
    c.brush = kWhite;
    PositionMarker(2);
    LineWidth(4);
    LineMm(x, y, x + 4, y - 2);
    LineMm(x + 4, y - 5, x + 4, y + 1);
    RegularStyle();
    SketchText(TextTurn::kRising, x + 1, y - 6, ShortNumberText(Cell(2)));
    st.AtSpoolStart = false;
    IsoStep();
}

void SheetPainter::DrawInline() {
    // A round body on the line, its tag above it.
    const int x = st.CursorX, y = st.CursorY;
    c.brush = kWhite;
    PositionMarker(2);
    LineWidth(2);
    LineMm(x, y, x + 10, y - 5);
    c.Ellipse(pmm(x + 2), pmm(y - 6), pmm(x + 8), pmm(y));
    RegularStyle();
    SketchText(TextTurn::kRising, x + 8, y - 6, ShortNumberText(Cell(2)));
    SketchText(TextTurn::kRising, x + 3, y - 12, Cell(10));
    st.AtSpoolStart = false;
    IsoStep();
}

void SheetPainter::DrawWeldMarks(bool atEntry) {
    const std::vector<int> welds = sheet_.WeldsAt(st.Row, atEntry);
    if (welds.empty())
        return;
    std::string text;
    for (int i : welds) text += (text.empty() ? "" : ",") + sheet_.Sections.welds[i].number;
    const int x = st.CursorX, y = st.CursorY;
    // A small ring at the joint, its numbers above to the left: the line
    // comes from below on the left, and position markers hang to the right.
    LineWidth(1);
    c.pen.dashed = false;
    c.brush = kWhite;
    c.Ellipse(pmm(x) - pmm(1) / 2 - 1, pmm(y) - pmm(1) / 2 - 1, pmm(x) + pmm(1) / 2 + 1,
              pmm(y) + pmm(1) / 2 + 1);
    TextFont(TextTurn::kLevel);
    const int width = TextWidthMm(text);
    const int height = TextHeightMm(text);
    SketchText(TextTurn::kLevel, x - 2 - width, y - 2 - height, text);
}
