/*
 * Forwards each drawing call to the target canvas, placing every point at offset plus its scaled
 * value and scaling sizes alone. Before each call, Sync hands the target this canvas's font, pen
 * and brush, with font size and pen width scaled. Text measures come back divided by the scale, so
 * layout stays in the sketch's own units.
 */
#include "sheet/scaled_canvas.h"

#include <algorithm>
#include <cmath>

ScaledCanvas::ScaledCanvas(Canvas& target, double scale, int offsetX, int offsetY)
    : target_(target), scale_(scale), offsetX_(offsetX), offsetY_(offsetY) {
    font = target.font;
    pen = target.pen;
    brush = target.brush;
}

// Example: x 100 at scale 0.5 with offset 20 draws at 70.
int ScaledCanvas::X(int x) const {
    return offsetX_ + static_cast<int>(std::lround(x * scale_));
}
int ScaledCanvas::Y(int y) const {
    return offsetY_ + static_cast<int>(std::lround(y * scale_));
}
int ScaledCanvas::Size(int pixels) const {
    return static_cast<int>(std::lround(pixels * scale_));
}

void ScaledCanvas::Sync() {
    target_.font = font;
    // The font scales but never drops below the smaller of its own size and kMinFontSize: 10 at
    // scale 0.5 gives 8, while 6 at 0.5 stays 6.
    target_.font.size = std::max(std::min(font.size, kMinFontSize),
                                 static_cast<int>(std::lround(font.size * scale_)));
    target_.pen = pen;
    // A width of 0 passes on unchanged; any other width keeps at least 1 pixel, so width 1 at
    // scale 0.25 stays 1 rather than 0.
    if (pen.width > 0)
        target_.pen.width = std::max(1, Size(pen.width));
    target_.brush = brush;
}

void ScaledCanvas::PassStateOn() {
    target_.font = font;
    target_.pen = pen;
    target_.brush = brush;
}

void ScaledCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    Sync();
    target_.Rectangle(X(x1), Y(y1), X(x2), Y(y2));
}
void ScaledCanvas::RoundRect(int x1, int y1, int x2, int y2, int w, int h) {
    Sync();
    target_.RoundRect(X(x1), Y(y1), X(x2), Y(y2), Size(w), Size(h));
}
void ScaledCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    Sync();
    target_.Ellipse(X(x1), Y(y1), X(x2), Y(y2));
}
void ScaledCanvas::Arc(int x1, int y1, int x2, int y2, int xs, int ys, int xe, int ye) {
    Sync();
    target_.Arc(X(x1), Y(y1), X(x2), Y(y2), X(xs), Y(ys), X(xe), Y(ye));
}
void ScaledCanvas::Polyline(const std::vector<CanvasPoint>& points) {
    Sync();
    std::vector<CanvasPoint> out;
    out.reserve(points.size());
    for (const auto& p : points) out.push_back({X(p.x), Y(p.y)});
    target_.Polyline(out);
}
void ScaledCanvas::TextOut(int x, int y, const std::string& text) {
    Sync();
    target_.TextOut(X(x), Y(y), text);
}
// Measures come back at the sketch's own size, as the drawing lays out in it.
int ScaledCanvas::TextWidth(const std::string& text) {
    Sync();
    // Example: 40 target pixels at scale 0.5 report 80.
    return static_cast<int>(std::lround(target_.TextWidth(text) / scale_));
}
int ScaledCanvas::TextHeight(const std::string& text) {
    Sync();
    return static_cast<int>(std::lround(target_.TextHeight(text) / scale_));
}
void ScaledCanvas::CopyBitmap(int dx1, int dy1, int dx2, int dy2, const Bitmap& bitmap, int sx1,
                              int sy1, int sx2, int sy2, Rgb transparent) {
    Sync();
    // Only the destination is mapped; the source rectangle stays in the bitmap's own pixels.
    target_.CopyBitmap(X(dx1), Y(dy1), X(dx2), Y(dy2), bitmap, sx1, sy1, sx2, sy2, transparent);
}
