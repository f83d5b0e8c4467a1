#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "pcf/text_helpers.h"
#include "platform/canvas.h"
#include "preview/oppsett.h"
#include "sheet/sheet_painter.h"
#include "sheet/text_places.h"

// The marks that hang off the spool line: position markers, the flange
// oversize box, the spool's total dimension line and the reference balloon.
// (x, y) is the cursor in millimetres; text sizes are device pixels.

void SheetPainter::PositionMarker(int k) {
    PositionMarkerAt(st.CursorX, st.CursorY, k);
}

namespace {

// Where a position marker may stand: its offset k (along the falling line,
// below right for k > 0, above left for k < 0) and a shift along the spool
// line, mm; the symbol's own place first.
struct MarkerPlace {
    int k, dx, dy;
};

std::vector<MarkerPlace> MarkerPlaces(int k) {
    std::vector<int> ks;
    if (k > 0)
        ks = {k, k + 1, k + 2, k + 3, -4, -5, -6};
    else
        ks = {k, k - 1, k - 2, 2, 3, 4};
    const int shifts[][2] = {{0, 0}, {6, -3}, {-6, 3}, {12, -6}, {-12, 6}, {0, 5}, {0, -5}};
    std::vector<MarkerPlace> places;
    for (const auto& shift : shifts)
        for (int kk : ks) places.push_back({kk, shift[0], shift[1]});
    return places;
}

}  // namespace

void SheetPainter::PositionMarkerAt(int x, int y, int k) {
    if (Option(kHidePosition))
        return;
    const std::string& number = Cell(0);
    TextFont(TextTurn::kFalling);
    const int th = c.TextHeight(number);
    const int tw = c.TextWidth(number);
    const int s = std::max(tw, th) / pmm(1);

    // The box follows the falling number; it stands where its symbol puts it
    // unless it would stand on a text drawn before.
    auto boxAt = [&](const MarkerPlace& m, int& px, int& py) {
        px = x + 6 * m.k + 2 + m.dx;
        py = y + 3 * m.k - 1 - (m.k < 0 ? 8 : 0) + m.dy;
        std::vector<PixelBox> boxes =
            WordBoxes(pmm(px + 2), pmm(py + 1), number, kFallingEscapement);
        boxes.push_back({pmm(px), pmm(py), pmm(px + 2 * s), pmm(py + s + 1) + th});
        return boxes;
    };
    // Its arrow, as small boxes along it from the box to the part: an arrow
    // through a text would strike it out.
    auto arrowAt = [&](const MarkerPlace& m) {
        int bx = 0, by = 0;
        boxAt(m, bx, by);
        const int side = m.k > 0 ? 1 : -1;
        const double x1 = m.k > 0 ? pmm(bx) : pmm(bx + 2 * s);
        const double y1 = m.k > 0 ? pmm(by + 1) + th : pmm(by + s + 1) + th;
        const double x2 = pmm(x + 6 * side), y2 = pmm(y + 3 * side);
        const double length = std::hypot(x2 - x1, y2 - y1);
        const int steps = std::max(1, static_cast<int>(length / pmm(1)));
        const int half = std::max(1, pmm(1) / 4);
        std::vector<PixelBox> boxes;
        for (int i = 0; i <= steps; ++i) {
            const int ax = static_cast<int>(x1 + (x2 - x1) * i / steps);
            const int ay = static_cast<int>(y1 + (y2 - y1) * i / steps);
            boxes.push_back({ax - half, ay - half, ax + half, ay + half});
        }
        return boxes;
    };
    const std::vector<MarkerPlace> places = MarkerPlaces(k);
    MarkerPlace chosen = places.front();
    int px = 0, py = 0;
    if (places_) {
        // The first place where box and arrow stand clear; else the first
        // where the box does.
        bool found = false;
        for (bool withArrow : {true, false}) {
            for (const MarkerPlace& m : places) {
                if (places_->Clear(boxAt(m, px, py)) &&
                    (!withArrow || places_->Clear(arrowAt(m)))) {
                    chosen = m;
                    found = true;
                    break;
                }
            }
            if (found)
                break;
        }
        if (!found)
            places_->NoteClash();
        places_->Keep(boxAt(chosen, px, py));
        places_->Keep(arrowAt(chosen));
    }
    boxAt(chosen, px, py);
    FallingText(pmm(px + 2), pmm(py + 1), number);

    LineWidth(1);
    c.brush = kWhite;

    // The box's lower edge, in pixels: it sits one text height below its top.
    const CanvasPoint lowerLeft{pmm(px), pmm(py + 1) + th};
    const CanvasPoint lowerRight{pmm(px + 2 * s), pmm(py + s + 1) + th};

    // The arrow leaves the box at the corner nearest the line; its tip touches
    // the line 2 mm from the part.
    const int side = chosen.k > 0 ? 1 : -1;
    c.Polyline({chosen.k > 0 ? lowerLeft : lowerRight,
                {pmm(x + 6 * side), pmm(y + 3 * side)},
                {pmm(x + 6 * side), pmm(y + 4 * side)},
                {pmm(x + 2 * side), pmm(y + side)},
                {pmm(x + 6 * side), pmm(y + 2 * side)},
                {pmm(x + 6 * side), pmm(y + 3 * side)}});

    LineMm(px, py, px + 2 * s, py + s);
    c.Line(lowerLeft.x, lowerLeft.y, lowerRight.x, lowerRight.y);
    c.Line(pmm(px), pmm(py), lowerLeft.x, lowerLeft.y);
    c.Line(pmm(px + 2 * s), pmm(py + s), lowerRight.x, lowerRight.y);
}

void SheetPainter::OversizeBox(const std::string& upper, const std::string& lower) {
    if (Option(kAutoHideFlangeSize) && TextToNum(upper) == 0 && TextToNum(lower) == 0)
        return;
    const int x = st.CursorX, y = st.CursorY;

    TextSize(kSmallestText);
    const std::string t1 = upper.substr(0, 7);
    const std::string t2 = lower.substr(0, 7);
    const int w = std::max(c.TextWidth(t1), c.TextWidth(t2));
    const int h1 = c.TextHeight(t1);
    const int h2 = c.TextHeight(t2);

    // The box stands below and to the right of the flange, or near there
    // where it stands clear of the texts drawn before.
    int dx = 0, dy = 0;
    const int bx = x + 10, by = y + 15;
    FindPlace({{pmm(bx), pmm(by), pmm(bx + 2) + w, pmm(by + 3) + h1 + h2}}, dx, dy, true);
    const int left = pmm(bx) + dx, top = pmm(by) + dy;

    // A thin box and leader: a thick leader from a flange would read as pipe.
    LineWidth(1);
    c.Rectangle(left, top, left + pmm(2) + w, top + pmm(3) + h1 + h2);
    c.Line(left, top + pmm(1) + h1, left + pmm(2) + w, top + pmm(1) + h1);
    c.TextOut(left + pmm(1), top + pmm(1), t1);
    c.TextOut(left + pmm(1), top + pmm(2) + h1, t2);
    c.Line(left, top, pmm(x + 2), pmm(y + 2));
}

void SheetPainter::TotalDimensionLine() {
    if (Option(kHideBendTotalLine) || !Boying())
        return;
    if (measuring_) {
        st.RunningLength = 0;
        return;
    }
    const int sx = st.SpoolStartX, sy = st.SpoolStartY;
    const int x = st.CursorX, y = st.CursorY;

    LineWidth(1);
    LineMm(sx, sy - 25, x, y - 25);
    LineMm(sx, sy - 30, sx, sy - 20);
    LineMm(x, y - 30, x, y - 20);

    // Integer division truncates toward zero, as the layout wants.
    const int tx = (x + sx) / 2 - 5;
    const int ty = (y + sy - 60) / 2 - 1;
    // A spool split over pages gets its whole total where it ends, said to be
    // the spool's, over the piece on this page only.
    SketchText(TextTurn::kRising, tx, ty,
               st.SpoolFromEarlierPage ? "TOTAL SPOOL " + NumToText(100, 1, st.RunningLength)
                                       : NumToText(6, 1, st.RunningLength));

    TextSize(kSmallestText);
    RegularStyle();
    st.RunningLength = 0;
}

void SheetPainter::ReferenceBalloon() {
    if (Option(kHideRefs))
        return;
    int filled = 0;
    for (int j = 0; j < 4; ++j)
        if (!Cell(15 + j).empty())
            ++filled;
    if (filled == 0)
        return;
    const int x = st.CursorX, y = st.CursorY;

    c.brush = kWhite;
    // The box is measured in the font of its lines, the level texts.
    RegularStyle();
    c.font.name = "Arial";
    c.font.escapement = 0;
    TextSize(kSmallestText);
    std::array<std::string, 4> lines;
    int w = 0;
    for (int j = 0; j < 4; ++j) {
        // Every line counts for the width, also one whose value is empty.
        lines[j] = Cell(11 + j) + " " + Cell(15 + j);
        w = std::max(w, c.TextWidth(lines[j]));
    }

    LineWidth(1);
    c.pen.color = kBlack;
    c.brush = kWhite;
    const int h = c.TextHeight("Mj");

    // Its bottom edge 28 mm above the part, or near there where it stands
    // clear of the texts drawn before. In the bending view the spool's total
    // line and its text take that band: the box stands above them.
    const int above = Boying() && !Option(kHideBendTotalLine) ? 44 : 30;
    int dx = 0, dy = 0;
    {
        const int bx1 = pmm(x) - w, by1 = pmm(y) - filled * h - pmm(above);
        FindPlace({{bx1, by1, bx1 + w + pmm(3), by1 + pmm(2) + filled * h}}, dx, dy, true);
    }
    const int x1 = pmm(x) - w + dx;
    const int y1 = pmm(y) - filled * h - pmm(above) + dy;
    const int x2 = x1 + w + pmm(3);
    const int y2 = y1 + pmm(2) + filled * h;
    c.Rectangle(x1, y1, x2, y2);
    c.Line(x1, y2, pmm(x), pmm(y));

    RegularStyle();
    int ty = y1 + pmm(1);
    for (int j = 0; j < 4; ++j) {
        if (Cell(15 + j).empty())
            continue;
        LevelText(x1 + pmm(1), ty, lines[j]);
        ty += c.TextHeight("Mj");
    }
}
