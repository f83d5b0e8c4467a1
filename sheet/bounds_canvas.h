#pragma once
#include <string>
#include <vector>

#include "platform/canvas.h"

// A box on the page in device pixels, x1 <= x2 and y1 <= y2.
struct PixelBox;
// The axis-parallel box around the part of a text's box from `from` to `to`
// along its base line (of height h), the text turned counterclockwise by
// escapement tenths of a degree about its top-left corner at (x, y).
PixelBox TurnedTextBox(int x, int y, double from, double to, double h, int escapement);

struct PixelBox {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool Overlaps(const PixelBox& o) const {
        return x1 < o.x2 && o.x1 < x2 && y1 < o.y2 && o.y1 < y2;
    }
};

// A canvas that draws nothing and keeps the box of every call, so that the
// layout can see where a drawing would fall. Texts are measured on the canvas
// the sheet will be drawn on, whose own drawing state is left as it was.
class BoundsCanvas : public Canvas {
  public:
    explicit BoundsCanvas(Canvas& measure) : measure_(measure) {
        font = measure.font;
        pen = measure.pen;
        brush = measure.brush;
    }

    std::vector<PixelBox> boxes;

    void Rectangle(int x1, int y1, int x2, int y2) override { Add(x1, y1, x2, y2); }
    void RoundRect(int x1, int y1, int x2, int y2, int, int) override { Add(x1, y1, x2, y2); }
    void Ellipse(int x1, int y1, int x2, int y2) override { Add(x1, y1, x2, y2); }
    void Arc(int x1, int y1, int x2, int y2, int, int, int, int) override { Add(x1, y1, x2, y2); }
    void Polyline(const std::vector<CanvasPoint>& points) override;
    void TextOut(int x, int y, const std::string& text) override;
    int TextWidth(const std::string& text) override;
    int TextHeight(const std::string& text) override;
    void CopyBitmap(int dx1, int dy1, int dx2, int dy2, const Bitmap&, int, int, int, int,
                    Rgb) override {
        Add(dx1, dy1, dx2, dy2);
    }

  private:
    void Add(int x1, int y1, int x2, int y2);
    Canvas& measure_;
};
