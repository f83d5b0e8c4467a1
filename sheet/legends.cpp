/*
 * Sizes and draws the blocks beside the title block, and the fixed metric and flange legend.
 * BenderBlock is called twice: the layout uses it to size the bender box, and DrawBenderBlock uses
 * it again for the lines and column starts it draws inside furniture_.bender. The compass and
 * reference legend draw into boxes held in furniture_, so the layout must fill them first. The
 * metric legend stands at fixed page millimetres instead.
 */
#include <algorithm>
#include <string>

#include "app/program.h"
#include "pcf/tessapi.h"
#include "pcf/text_helpers.h"
#include "platform/canvas.h"
#include "preview/bender.h"
#include "preview/oppsett.h"
#include "preview/preview.h"
#include "sheet/sheet_painter.h"

namespace {

// Room between the columns of the bender block, mm.
constexpr int kColumnGap = 2;

}  // namespace

SheetPainter::BenderBlockLines SheetPainter::BenderBlock(int firstRow, int lastRow) {
    BenderBlockLines block;
    // With no bend form, the heading ends after "BENDER: ".
    const std::string bender = program_.bendForm ? program_.bendForm->BenderListText() : "";
    block.heading = "BENDER: " + bender;
    // A line for each size of pipe and bend on the page, the size first; a
    // size the bender has no row for shows 0.0.
    for (double diameter : BentSizes(firstRow, lastRow)) {
        const auto row =
            program_.sizes.BenderRowFor(diameter).value_or(PipeSizeTables::BenderRow{});
        block.lines.push_back({"Ø" + NumToText(0, 1, diameter),
                               "Grip: " + NumToText(100, 1, row.grip),
                               "Radius: " + NumToText(100, 1, row.radius),
                               "Stretch: " + NumToText(100, 1, row.stretch)});
    }

    // Sizing switches fonts; the caller's font is put back before returning.
    const CanvasFont own = c.font;
    c.font = {"Arial", 10, true, false, kBlack, 0};
    const int headingHeight = c.TextHeight("Mj");
    // The heading is measured in its bold 10-point font, with 2 mm of room.
    int width = TextWidthMm(block.heading) + 2;
    c.font = {"Arial", kSmallestText, false, false, kBlack, 0};
    const int lineHeight = c.TextHeight("Mj");
    std::array<int, 4> columns{};
    for (const auto& line : block.lines)
        for (std::size_t k = 0; k < line.size(); ++k)
            columns[k] = std::max(columns[k], TextWidthMm(line[k]));
    // Columns start 1 mm in. With widths 6, 12, 14 and 15 mm they start at 1, 9, 23 and 39, and x
    // ends at 56.
    int x = 1;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        block.columns[k] = x;
        x += columns[k] + kColumnGap;
    }
    // In that example the columns need 56 - 2 + 1 = 55 mm, so the 60 mm least width wins.
    width = std::max({60, width, x - kColumnGap + 1});
    block.width = width;
    // Pixels are rounded up to whole mm, plus 3 mm. At 10 px/mm, a 45 px heading and three 30 px
    // lines make (135 + 9) / 10 = 14, so 17 mm.
    block.height =
        (headingHeight + static_cast<int>(block.lines.size()) * lineHeight + pixelprmm_ - 1) /
            pixelprmm_ +
        3;
    c.font = own;
    return block;
}

void SheetPainter::DrawBenderBlock() {
    const MmRect& box = furniture_.bender;
    const BenderBlockLines block = BenderBlock(pageFirstRow_, pageLastRow_);
    c.font.bold = true;
    c.font.italic = false;
    TextSize(10);
    c.font.color = kBlack;
    // The heading height is measured in the heading font, so the lines start below the heading.
    const int headingHeight = c.TextHeight("Mj");
    RectMm(box.x1, box.y1, box.x2, box.y2);
    TextMm(box.x1 + 1, box.y1 + 1, block.heading);

    RegularStyle();
    TextSize(kSmallestText);
    const int lineHeight = c.TextHeight("Mj");
    // The first line's top is in pixels, 1 mm below the box top plus the heading; each following
    // line is one lineHeight lower.
    int y = pmm(box.y1 + 1) + headingHeight;
    for (const auto& line : block.lines) {
        for (std::size_t k = 0; k < line.size(); ++k)
            c.TextOut(pmm(box.x1 + block.columns[k]), y, line[k]);
        y += lineHeight;
    }
}

void SheetPainter::DrawCompass() {
    // With no compass box laid out, nothing is drawn.
    if (!furniture_.hasCompass)
        return;
    const int x0 = furniture_.compass.x1, y0 = furniture_.compass.y1;
    // a and b are the left and right ends of the diagonals, cx the centre, and d and e the upper
    // and lower ends.
    const int a = x0 + 8, b = x0 + 26, cx = x0 + 17, d = y0 + 8, e = y0 + 16;
    LineWidth(2);
    c.font.bold = true;
    c.font.italic = false;
    TextSize(8);
    c.font.color = kBlack;
    RectMm(furniture_.compass.x1, furniture_.compass.y1, furniture_.compass.x2,
           furniture_.compass.y2);

    // Port to starboard, aft to forward, up and down: each a shaft between
    // two closed arrowheads.
    PolylineMm({{a + 2, d + 1},
                {a + 3, d},
                {a, d},
                {a + 1, d + 2},
                {a + 2, d + 1},
                {b - 2, e - 1},
                {b - 3, e},
                {b, e},
                {b - 1, e - 2},
                {b - 2, e - 1}});
    // The other diagonal, with heads at (a, e) and (b, d).
    PolylineMm({{a + 2, e - 1},
                {a + 3, e},
                {a, e},
                {a + 1, e - 2},
                {a + 2, e - 1},
                {b - 2, d + 1},
                {b - 3, d},
                {b, d},
                {b - 1, d + 2},
                {b - 2, d + 1}});
    // The vertical shaft, with heads pointing up to d - 3 and down to e + 3.
    PolylineMm({{cx, d},
                {cx - 1, d},
                {cx, d - 3},
                {cx + 1, d},
                {cx, d},
                {cx, e},
                {cx - 1, e},
                {cx, e + 3},
                {cx + 1, e},
                {cx, e}});

    RisingText(pmm(b + 1), pmm(d + 1) - c.TextHeight("F"), "FORW");
    RegularStyle();
    // Moved left by its measured width, so it stands left of the arrow end at a.
    RisingText(pmm(a - 1) - c.TextWidth("AFT"), pmm(e), "AFT");
    FallingText(pmm(a - 1) - c.TextWidth("PS"), pmm(d) - c.TextHeight("PS"), "PS");
    FallingText(pmm(b + 1), pmm(e - 1), "SB");
    RegularStyle();
    TextSize(8);
    // Lifted by its text height so it sits above the top arrowhead.
    c.TextOut(pmm(cx - 2), pmm(d - 4) - c.TextHeight("F"), "UP");
    c.TextOut(pmm(cx - 4), pmm(e + 4), "DOWN");
    // Leaves the brush white, as the two legends do.
    c.brush = kWhite;
}

void SheetPainter::DrawReferenceLegend() {
    const int x0 = furniture_.legend.x1, y0 = furniture_.legend.y1;
    const int a = x0 + 1, b = x0 + 19, cx = x0 + 10, d = y0 + 5, e = y0 + 13;
    LineWidth(4);
    c.font.bold = true;
    c.font.italic = false;
    TextSize(8);
    c.font.color = kBlack;
    // 20 by 19 mm, the size of the legend box the layout reserves.
    c.RoundRect(pmm(x0), pmm(y0), pmm(x0 + 20), pmm(y0 + 19), pmm(2), pmm(2));

    LineWidth(2);
    LineMm(a + 2, d + 1, b - 2, e - 1);
    LineMm(a + 2, e - 1, b - 2, d + 1);
    LineMm(cx, d, cx, e);

    c.font.bold = true;
    c.font.italic = false;
    TextSize(kSmallestText);
    c.TextOut(pmm(cx - 1), pmm(d - 1) - c.TextHeight("F"), "0°");
    TextMm(b - 2, d - 1, "X");
    // Centred under the shaft by stepping back half its width.
    c.TextOut(pmm(cx) - c.TextWidth("REFERANSE") / 2, pmm(e + 1), "REFERANSE");
    c.brush = kWhite;
}

void SheetPainter::DrawMetricLegend() {
    c.brush = kWhite;
    LineWidth(1);

    if (!Option(kHideVimoMetric)) {
        TextSize(8);
        TextMm(90, 5, "VIMO-METRIC");
        TextSize(kSmallestText);
        TextMm(98, 9, "IN");
        PolylineMm({{93, 22}, {93, 13}, {105, 13}, {105, 19}});
        c.Ellipse(pmm(102), pmm(24), pmm(108), pmm(30));
        PolylineMm({{102, 27}, {102, 19}, {108, 19}, {108, 27}});
        PolylineMm({{105, 24}, {104, 21}, {106, 21}, {105, 24}});
        c.pen.dashed = true;
        LineMm(105, 19, 105, 30);
        LineMm(102, 27, 108, 27);
        c.pen.dashed = false;
        // A quarter bend about (93, 21), from the ray through (85, 21) to (93, 29).
        auto quarter = [this](int x1, int y1, int x2, int y2) {
            c.Arc(pmm(x1), pmm(y1), pmm(x2), pmm(y2), pmm(85), pmm(21), pmm(93), pmm(29));
        };
        // All three arcs centre on (93, 21) and span the same quarter, with radii 8 and 4 mm solid
        // and 6 mm dashed.
        quarter(85, 13, 101, 29);
        quarter(89, 17, 97, 25);
        c.pen.dashed = true;
        quarter(87, 15, 99, 27);
        c.pen.dashed = false;
        LineMm(93, 25, 93, 29);
        LineMm(85, 21, 89, 21);
        PolylineMm({{93, 25}, {92, 22}, {94, 22}, {93, 25}});
    }

    if (!Option(kHideFlangeInfo)) {
        // The setback text appears both in the sentence and in the key box.
        const std::string setback = LengthText(sheet_.FlensFremtrekk);
        TextSize(9);
        TextMm(80, 35, "ALLE FLENSER HAR");
        c.TextOut(pmm(80), pmm(35) + c.TextHeight("M"), setback + "mm FREMTREKK");
        // The weld gap line is drawn only for a positive gap.
        if (sheet_.sveisegap > 0)
            TextMm(80, 65, "SVEISEGAP " + LengthText(sheet_.sveisegap) + "mm");
        // The key to the oversize boxes, as wide as the setback it shows.
        TextSize(kSmallestText);
        // The key is at least 10 mm wide. A 14 mm wide setback gives 16, so keyRight is 106.
        const int keyWidth = std::max(10, TextWidthMm(setback) + 2);
        const int keyRight = 90 + keyWidth;
        RectMm(90, 50, keyRight, 60);
        // Splits the key into two 5 mm rows: 0 for OVERMÅL above, the setback for FREMTREKK below.
        LineMm(90, 55, keyRight, 55);
        TextMm(keyRight + 2, 51, "OVERMÅL");
        TextMm(keyRight + 2, 56, "FREMTREKK");
        TextMm(91, 51, "0");
        TextMm(91, 56, setback);
    }
}
