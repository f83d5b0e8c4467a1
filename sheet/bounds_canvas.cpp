/*
 * Records the box that each drawing call would cover and draws nothing. Rectangles, ellipses, arcs
 * and bitmaps keep their corner box, reordered. A polyline keeps the extent of its points, widened
 * by half the pen width. Text keeps the upright box around its turned rectangle, measured on the
 * real canvas.
 */
#include "sheet/bounds_canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void BoundsCanvas::Add(int x1, int y1, int x2, int y2) {
    // Corners may come in either order; min and max keep x1 <= x2 and y1 <= y2.
    boxes.push_back({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
}

void BoundsCanvas::Polyline(const std::vector<CanvasPoint>& points) {
    if (points.empty())
        return;
    PixelBox b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const auto& p : points) {
        b.x1 = std::min(b.x1, p.x);
        b.y1 = std::min(b.y1, p.y);
        b.x2 = std::max(b.x2, p.x);
        b.y2 = std::max(b.y2, p.y);
    }
    // A pen's width reaches half of it beyond the line.
    const int half = pen.width / 2;
    boxes.push_back({b.x1 - half, b.y1 - half, b.x2 + half, b.y2 + half});
}

PixelBox TurnedTextBox(int x, int y, double from, double to, double h, int escapement) {
    // Tenths of a degree to radians: 900 gives 90 degrees, pi/2.
    const double a = escapement / 10.0 * std::numbers::pi / 180.0;
    const double ca = std::cos(a), sa = std::sin(a);
    double xs[4], ys[4];
    const double cx[4] = {from, to, from, to}, cy[4] = {0, 0, h, h};
    for (int i = 0; i < 4; ++i) {
        // At 900, ca is 0 and sa is 1, so the corner (to, 0) lands at (x, y - to): the text runs
        // upward.
        xs[i] = x + cx[i] * ca + cy[i] * sa;
        ys[i] = y - cx[i] * sa + cy[i] * ca;
    }
    // Floor on the low side and ceil on the high side, so the integer box holds every turned
    // corner.
    return {static_cast<int>(std::floor(*std::min_element(xs, xs + 4))),
            static_cast<int>(std::floor(*std::min_element(ys, ys + 4))),
            static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))),
            static_cast<int>(std::ceil(*std::max_element(ys, ys + 4)))};
}

void BoundsCanvas::TextOut(int x, int y, const std::string& text) {
    // Empty text adds no box at all.
    if (text.empty())
        return;
    boxes.push_back(TurnedTextBox(x, y, 0, TextWidth(text), TextHeight(text), font.escapement));
}

int BoundsCanvas::TextWidth(const std::string& text) {
    // The measuring canvas borrows this canvas's font only for the call, then gets its own back.
    const CanvasFont own = measure_.font;
    measure_.font = font;
    const int w = measure_.TextWidth(text);
    measure_.font = own;
    return w;
}

int BoundsCanvas::TextHeight(const std::string& text) {
    const CanvasFont own = measure_.font;
    measure_.font = font;
    const int h = measure_.TextHeight(text);
    measure_.font = own;
    return h;
}
