/*
 * Checks the Qt canvas by drawing on an in-memory image and testing the pixels that come out.
 * Surface sets up the image with a chosen background and resolution, opens a painter on it and
 * wraps that painter in a QtCanvas. Each test sets pen, brush or font on the canvas, draws, and
 * then calls Done to end painting before it reads any pixels. Dark, DarkNear and Runs reduce
 * pixels to simple facts: dark or not, dark nearby, and the lengths of dark and light stretches.
 * The cases cover arcs, opaque text boxes, rotated text, pen widths and dashes, filled shapes,
 * bitmap copies, font family lookup and resolution-dependent sizes.
 */
#include "gui/qt_canvas.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <cmath>

#include "tests/gui/qt_test_app.h"

namespace {

// A grey page differs both from a white box and from dark ink, so either can be told apart from
// untouched pixels.
constexpr QRgb kGrey = 0xFF808080;

// An image to draw on, with a canvas on it.
class Surface {
  public:
    // Members are declared image, painter, canvas, so they are destroyed in reverse order: the
    // canvas first, then the painter, then the image it painted on.
    explicit Surface(int w = 400, int h = 300, QRgb background = 0xFFFFFFFF, int dpi = 96)
        : image(w, h, QImage::Format_RGB32) {
        EnsureQtApp();
        image.fill(background);
        // Dots per inch become dots per metre, rounded: 96 dpi gives 96 / 0.0254 = 3779.5, so
        // 3780. The canvas scales with this resolution, as the dash and font tests expect.
        const int dpm = static_cast<int>(dpi / 0.0254 + 0.5);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        painter.begin(&image);
        canvas = std::make_unique<QtCanvas>(painter);
    }
    // The canvas is dropped before the painter ends, and pixels are read only from the image
    // returned after painting has ended.
    QImage Done() {
        canvas.reset();
        painter.end();
        return image;
    }
    QImage image;
    QPainter painter;
    std::unique_ptr<QtCanvas> canvas;
};

// Coordinates outside the image count as not dark, so DarkNear and Runs can probe past the edges.
// A pixel counts as dark when its grey level is under 100 of 255.
bool Dark(const QImage& img, int x, int y) {
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
        return false;
    return qGray(img.pixel(x, y)) < 100;
}

// Whether a dark pixel lies within r pixels of (x, y).
bool DarkNear(const QImage& img, int x, int y, int r = 2) {
    // Searches a square of (2r+1) by (2r+1) pixels, 5 by 5 at the default r, which absorbs
    // antialiasing and the rounding of where a curve falls.
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (Dark(img, x + dx, y + dy))
                return true;
    return false;
}

// Holds the bounding box (x1, y1)-(x2, y2), a start ray towards (xs, ys) and an end ray towards
// (xe, ye), plus points that must be near ink and points that must stay clear.
struct ArcCase {
    const char* name;
    int x1, y1, x2, y2, xs, ys, xe, ye;
    std::vector<std::pair<int, int>> drawn, empty;
};

TEST(QtCanvasTest, ArcRunsCounterclockwiseOnThePageFromStartRayToEndRay) {
    // In the first case (171, 29) lies at 45 degrees on the circle, since 100 * 0.707 is about 71.
    // For the ellipse, with semi-axes 200 and 50, a parameter angle of 45 degrees would land near
    // (341, 15). The 45-degree ray from (200, 50) instead meets the ellipse near (249, 2), so
    // (217, 0), past that point, must stay clear.
    const ArcCase cases[] = {
        // Circle of radius 100 about (100, 100): east to north is the upper right.
        {"east to north",
         0,
         0,
         201,
         201,
         300,
         100,
         100,
         -50,
         {{171, 29}},
         {{29, 29}, {29, 171}, {171, 171}}},
        // North to east is the other three quadrants.
        {"north to east",
         0,
         0,
         201,
         201,
         100,
         -50,
         300,
         100,
         {{29, 29}, {29, 171}, {171, 171}},
         {{171, 29}}},
        // A flat ellipse about (200, 50): the end ray at 45 degrees meets the
        // ellipse near its top, far beyond the parameter angle of 45 degrees.
        {"ellipse rays",
         0,
         0,
         401,
         101,
         500,
         50,
         250,
         0,
         {{300, 7}, {380, 30}},
         {{217, 0}, {100, 7}, {300, 93}}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh surface, so ink from one case cannot satisfy another case's
        // checks.
        Surface s(420, 220);
        s.canvas->pen.width = 1;
        s.canvas->Arc(c.x1, c.y1, c.x2, c.y2, c.xs, c.ys, c.xe, c.ye);
        QImage img = s.Done();
        for (auto [x, y] : c.drawn)
            EXPECT_TRUE(DarkNear(img, x, y)) << c.name << " at " << x << "," << y;
        for (auto [x, y] : c.empty)
            EXPECT_FALSE(DarkNear(img, x, y)) << c.name << " at " << x << "," << y;
    }
}

TEST(QtCanvasTest, TextStandsOnAnOpaqueBoxOfTheBrushColourFromItsTopLeftCorner) {
    Surface s(400, 200, kGrey);
    s.canvas->brush = kWhite;
    s.canvas->font.size = 20;
    const int w = s.canvas->TextWidth("HHHH");
    const int h = s.canvas->TextHeight("HHHH");
    s.canvas->TextOut(50, 40, "HHHH");
    QImage img = s.Done();

    ASSERT_GT(w, 20);
    ASSERT_GT(h, 10);
    int dark = 0, grey = 0;
    // The loops stop one pixel short of the measured width and height, so the edge pixels do not
    // decide the result.
    for (int y = 40; y < 40 + h - 1; ++y)
        for (int x = 50; x < 50 + w - 1; ++x) {
            if (img.pixel(x, y) == kGrey)
                ++grey;
            if (Dark(img, x, y))
                ++dark;
        }
    EXPECT_EQ(grey, 0) << "the box is opaque";
    EXPECT_GT(dark, 50) << "the text is drawn";
    // The corner pixel itself is the white brush and the pixel diagonally before it is page;
    // pixels one past the right edge and one past the bottom edge stay grey.
    EXPECT_EQ(img.pixel(50, 40), 0xFFFFFFFFu);
    EXPECT_EQ(img.pixel(49, 39), kGrey);
    EXPECT_EQ(img.pixel(50 + w + 1, 40 + h / 2), kGrey);
    EXPECT_EQ(img.pixel(50 + w / 2, 40 + h + 1), kGrey);
}

TEST(QtCanvasTest, AnEmptyTextMeasuresNothing) {
    Surface s(100, 100, kGrey);
    // The check runs at three font sizes: an empty string must measure zero at each of them, while
    // a single character must still have height.
    for (int size : {5, 8, 20}) {
        s.canvas->font.size = size;
        EXPECT_EQ(s.canvas->TextWidth(""), 0) << size;
        EXPECT_EQ(s.canvas->TextHeight(""), 0) << size;
        EXPECT_GT(s.canvas->TextHeight("1"), 0) << size;
    }
    s.canvas->TextOut(10, 10, "");
    // (12, 12) lies just inside where a box at (10, 10) would start, so grey there shows that no
    // box was painted.
    EXPECT_EQ(s.Done().pixel(12, 12), kGrey) << "and draws no box";
}

struct RotationCase {
    int escapement;
    // Unit vector of the text's direction on the page (y down).
    double ux, uy;
};

TEST(QtCanvasTest, RotatedTextTurnsCounterclockwiseAboutItsCorner) {
    // Escapement is in tenths of a degree and turns counterclockwise on the page. 900 points
    // straight up, which is (0, -1) with y down. 266 is about 26.6 degrees, giving cos 0.894 and
    // sin 0.447, and 3334 is the same angle below the baseline.
    const RotationCase cases[] = {
        {0, 1, 0}, {900, 0, -1}, {266, 0.894, -0.447}, {3334, 0.894, 0.447}};
    for (const auto& c : cases) {
        Surface s(500, 500, kGrey);
        s.canvas->font.size = 16;
        s.canvas->font.escapement = c.escapement;
        const int w = s.canvas->TextWidth("HHHHHHHH");
        const int h = s.canvas->TextHeight("HHHHHHHH");
        s.canvas->TextOut(250, 250, "HHHHHHHH");
        QImage img = s.Done();
        // Along the baseline direction, a little inside the box: box colour or ink.
        const double along = w * 0.8, down = h * 0.5;
        // (-uy, ux) is the text's downward direction. So (bx, by) lies 0.8 of the width along the
        // baseline and half the height down; for escapement 0 that is (250 + 0.8w, 250 + 0.5h).
        const int bx = static_cast<int>(250 + c.ux * along - c.uy * down);
        const int by = static_cast<int>(250 + c.uy * along + c.ux * down);
        EXPECT_NE(img.pixel(bx, by), kGrey) << "escapement " << c.escapement;
        // Against the direction the page stays untouched.
        const int ox = static_cast<int>(250 - c.ux * along + c.uy * down);
        const int oy = static_cast<int>(250 - c.uy * along - c.ux * down);
        EXPECT_EQ(img.pixel(ox, oy), kGrey) << "escapement " << c.escapement;
    }
}

TEST(QtCanvasTest, PenWidthZeroIsOnePixelAndWiderPensAreWider) {
    // Each pair is a pen width and the number of dark rows expected across the horizontal line;
    // width 0 draws one pixel, as width 1 does.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {6, 6}, {12, 12}};
    for (auto [width, rows] : cases) {
        Surface s(200, 100);
        s.canvas->pen.width = width;
        s.canvas->Line(20, 50, 180, 50);
        QImage img = s.Done();
        int dark = 0;
        // Counts the dark pixels in the column at x = 100, the middle of the line.
        for (int y = 0; y < 100; ++y) dark += Dark(img, 100, y) ? 1 : 0;
        EXPECT_EQ(dark, rows) << "pen width " << width;
    }
}

TEST(QtCanvasTest, DashedPenBreaksTheLineAndSolidDoesNot) {
    for (bool dashed : {false, true}) {
        Surface s(300, 50);
        s.canvas->pen.width = 0;
        s.canvas->pen.dashed = dashed;
        s.canvas->Line(10, 25, 290, 25);
        QImage img = s.Done();
        int dark = 0, changes = 0;
        // Only x from 20 to 279 is checked, 260 pixels away from the line's ends; changes counts
        // the switches between dark and light.
        for (int x = 20; x < 280; ++x) {
            dark += Dark(img, x, 25) ? 1 : 0;
            changes += Dark(img, x, 25) != Dark(img, x + 1, 25) ? 1 : 0;
        }
        if (dashed) {
            // A dashed line must be more than a fifth dark and less than nine tenths dark, and
            // must switch at least six times, which is about three dashes.
            EXPECT_GT(dark, 260 / 5);
            EXPECT_LT(dark, 260 * 9 / 10);
            EXPECT_GE(changes, 6);
        } else {
            EXPECT_EQ(dark, 260);
            EXPECT_EQ(changes, 0);
        }
    }
}

// The lengths of the dark and the light runs along row y from x0 to x1.
std::pair<std::vector<int>, std::vector<int>> Runs(const QImage& img, int y, int x0, int x1) {
    std::vector<int> dark, light;
    int length = 0;
    bool wasDark = Dark(img, x0, y);
    for (int x = x0; x <= x1; ++x) {
        const bool d = Dark(img, x, y);
        // A run ends where darkness changes or at x1. At x1 the run so far is stored before x1
        // itself is counted; the callers skip the first and last runs.
        if (d != wasDark || x == x1) {
            (wasDark ? dark : light).push_back(length);
            length = 0;
            wasDark = d;
        }
        ++length;
    }
    return {dark, light};
}

// 0.76 mm dashes and 0.25 mm gaps on paper at every resolution, for thin
// and wide pens.
TEST(QtCanvasTest, DashesAreSetInMillimetresOnPaper) {
    const struct {
        // Dash and gap lengths in pixels come from 0.76 mm and 0.25 mm. At 600 dpi, 0.76 / 25.4 *
        // 600 = 17.95, so 18, and 0.25 mm gives 5.9, so 6; at 300 dpi they halve to 9 and 3. Pens
        // of width 0, 1, 6 and 12 must all get these same lengths.
        int dpi, width, dash, gap;  // pixels
    } cases[] = {{600, 1, 18, 6}, {600, 0, 18, 6}, {1200, 1, 36, 12},
                 {300, 1, 9, 3},  {600, 6, 18, 6}, {1200, 12, 36, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, pen " << c.width);
        Surface s(700, 60, 0xFFFFFFFF, c.dpi);
        s.canvas->pen.width = c.width;
        s.canvas->pen.dashed = true;
        s.canvas->Line(0, 30, 699, 30);
        auto [dark, light] = Runs(s.Done(), 30, 0, 699);
        // The first and last runs may be cut by the line's ends.
        ASSERT_GE(dark.size(), 4u);
        for (std::size_t i = 1; i + 1 < dark.size(); ++i) EXPECT_EQ(dark[i], c.dash) << i;
        for (std::size_t i = 1; i + 1 < light.size(); ++i) EXPECT_EQ(light[i], c.gap) << i;
    }
}

TEST(QtCanvasTest, ShapesAreFilledWithTheBrushAndRoundedCornersStayClear) {
    Surface s(300, 100, kGrey);
    s.canvas->brush = {255, 255, 0};
    s.canvas->pen.width = 1;
    // The rectangle covers pixels 10 to 89, so its far corner (89, 89) is still outline while (90,
    // 90) is page. The round rectangle's corner size of 40 leaves (111, 11) outside its curve, and
    // (212, 12) lies outside the ellipse.
    s.canvas->Rectangle(10, 10, 90, 90);
    s.canvas->RoundRect(110, 10, 190, 90, 40, 40);
    s.canvas->Ellipse(210, 10, 290, 90);
    QImage img = s.Done();
    for (int cx : {50, 150, 250}) EXPECT_EQ(img.pixel(cx, 50), qRgb(255, 255, 0)) << cx;
    EXPECT_TRUE(Dark(img, 10, 10)) << "rectangle corner";
    EXPECT_TRUE(Dark(img, 89, 89)) << "the last pixel inside the box";
    EXPECT_EQ(img.pixel(90, 90), kGrey) << "right and bottom edge excluded";
    EXPECT_EQ(img.pixel(111, 11), kGrey) << "rounded corner";
    EXPECT_EQ(img.pixel(212, 12), kGrey) << "ellipse corner";
}

TEST(QtCanvasTest, BitmapCopyPaintsTheTransparentColourInTheBrushColour) {
    // 2 x 2: black, white / red, white; stretched to 40 x 40.
    Bitmap bmp{2, 2, {0x000000, 0xFFFFFF, 0xFF0000, 0xFFFFFF}};
    const std::pair<Rgb, QRgb> cases[] = {{kWhite, qRgb(255, 255, 255)},
                                          {{0, 0, 255}, qRgb(0, 0, 255)}};
    for (auto [brush, expected] : cases) {
        Surface s(100, 100, kGrey);
        s.canvas->brush = brush;
        // The 2 x 2 source fills the 40 x 40 box from (10, 10) to (50, 50), so each source pixel
        // covers 20 x 20. (20, 20) is the black pixel and (20, 40) the red one. (40, 20) and (40,
        // 40) are white, the colour passed as transparent, so they come out in the brush colour.
        s.canvas->CopyBitmap(10, 10, 50, 50, bmp, 0, 0, 2, 2, kWhite);
        QImage img = s.Done();
        EXPECT_EQ(img.pixel(20, 20), qRgb(0, 0, 0));
        EXPECT_EQ(img.pixel(20, 40), qRgb(255, 0, 0));
        EXPECT_EQ(img.pixel(40, 20), expected);
        EXPECT_EQ(img.pixel(40, 40), expected);
        EXPECT_EQ(img.pixel(60, 60), kGrey) << "nothing outside the box";
    }
}

TEST(QtCanvasTest, SheetFontNamesResolveToInstalledLiberationFonts) {
    EnsureQtApp();
    const std::pair<const char*, const char*> cases[] = {
        {"Arial", "Liberation Sans"},
        {"Arial Black", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
    };
    for (auto [name, family] : cases) {
        // QFontInfo reports the family actually matched, not the one asked for, so this test needs
        // the Liberation fonts installed.
        QFont f(QtCanvas::FamilyFor(name));
        EXPECT_EQ(QFontInfo(f).family().toStdString(), family) << name;
    }
}

TEST(QtCanvasTest, FontPointsScaleWithTheDeviceResolution) {
    int heights[2] = {0, 0};
    int dpis[2] = {150, 600};
    // Each resolution gets its own surface, because the canvas takes its resolution from the image
    // it draws on.
    for (int i = 0; i < 2; ++i) {
        Surface s(10, 10, 0xFFFFFFFF, dpis[i]);
        s.canvas->font.size = 10;
        heights[i] = s.canvas->TextHeight("Hg");
        s.Done();
    }
    // 10 points is 10/72 inch: about 21 pixels of font size at 150 dpi.
    EXPECT_NEAR(heights[1], 4.0 * heights[0], heights[0] * 0.3);
    // Bounds on the 150 dpi height keep both measurements from passing the ratio check while being
    // off by the same factor.
    EXPECT_GT(heights[0], 18);
    EXPECT_LT(heights[0], 32);
}

TEST(QtCanvasTest, TheSheetDateFitsItsTitleBlockCell) {
    // The date stands 2 mm into its 20 mm cell, at 9 points in the sheet's font,
    // on a 600 dpi page of 23 pixels per layout millimetre.
    Surface s(10, 10, 0xFFFFFFFF, 600);
    s.canvas->font.name = "Arial";
    s.canvas->font.size = 9;
    // 18 of the cell's 20 mm remain after the 2 mm offset: 18 * 23 = 414 pixels, which each date's
    // width must stay under.
    const int room = 18 * 23;
    for (const char* date : {"05.03.2024", "28.08.2088", "31.12.2099"})
        EXPECT_LT(s.canvas->TextWidth(date), room) << date;
    s.Done();
}

}  // namespace
