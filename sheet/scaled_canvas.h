#pragma once
#include <string>
#include <vector>

#include "platform/canvas.h"

// Draws on another canvas scaled by a factor about the origin and then moved
// by an offset, texts and pens included: the sketch of a page that would not
// fit at its own size. Fonts stay no smaller than kMinFontSize points.
class ScaledCanvas : public Canvas {
  public:
    static constexpr int kMinFontSize = 8;

    ScaledCanvas(Canvas& target, double scale, int offsetX, int offsetY);
    // The target takes this canvas's drawing state (at the target's size).
    void PassStateOn();

    void Rectangle(int x1, int y1, int x2, int y2) override;
    void RoundRect(int x1, int y1, int x2, int y2, int w, int h) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void Arc(int x1, int y1, int x2, int y2, int xs, int ys, int xe, int ye) override;
    void Polyline(const std::vector<CanvasPoint>& points) override;
    void TextOut(int x, int y, const std::string& text) override;
    int TextWidth(const std::string& text) override;
    int TextHeight(const std::string& text) override;
    void CopyBitmap(int dx1, int dy1, int dx2, int dy2, const Bitmap& bitmap, int sx1, int sy1,
                    int sx2, int sy2, Rgb transparent) override;

  private:
    int X(int x) const;
    int Y(int y) const;
    int Size(int pixels) const;
    void Sync();

    Canvas& target_;
    double scale_;
    int offsetX_, offsetY_;
};
