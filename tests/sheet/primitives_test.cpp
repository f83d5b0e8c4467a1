/*
 * Checks the sheet painter's low-level primitives against a recording canvas: millimetre-to-pixel
 * scaling, whole-millimetre page edges, pen widths at several resolutions, and the font and brush
 * each kind of text call records and leaves on the canvas.
 */
#include <gtest/gtest.h>

#include "tests/sheet/sheet_page_fixture.h"

TEST(SheetGeometry, MillimetresFontsAndWholeMillimetreEdges) {
    SheetPage page;
    SheetPainter& p = page.Painter();
    // 3220 = 140 × 23, so the fixture draws at 23 pixels per millimetre, and negative millimetres
    // scale the same way.
    EXPECT_EQ(p.pmm(140), 3220);
    EXPECT_EQ(p.pmm(-3), -69);
    EXPECT_EQ(SheetPainter::NyFontSize(9), 9);
    // 6814 / 23 ≈ 296.3, and only the whole 296 is kept.
    EXPECT_EQ(p.WholeMm(6814), 296);
    EXPECT_EQ(p.Wmm(), 296);
    // A whole-millimetre anchor at W' lies 6 pixels inside the exact edge.
    EXPECT_EQ(p.W() - p.pmm(p.Wmm()), 6);
    EXPECT_EQ(p.Hmm(), 209);
}

TEST(SheetGeometry, ZeroPixelsPerMillimetreDrawsAtOne) {
    SheetPage page;
    // With zero pixels per millimetre, pmm passes millimetres through unchanged and Wmm is simply
    // the page width set here.
    page.sheet.pixelprmm = 0;
    page.sheet.PageWidth = 150;
    SheetPainter& p = page.Painter();
    EXPECT_EQ(p.pmm(7), 7);
    EXPECT_EQ(p.Wmm(), 150);
}

TEST(SheetGeometry, PenWidthRuleKeepsWidthsInMillimetresAtEveryResolution) {
    // Pixels at 23 pixels per millimetre (a 600 dots per inch printer), at 6
    // (the PNG's 150 dots per inch) and at 48 (1200 dots per inch).
    const struct {
        int width, at23, at6, at48;
    } cases[] = {{0, 0, 0, 0}, {1, 1, 1, 2}, {2, 6, 2, 12}, {3, 9, 2, 18}, {4, 12, 3, 24}};
    for (const auto& c : cases) {
        // Width 0 stays 0 and width 1 stays one or two pixels; wider pens scale with resolution,
        // so width 2 gives 6 pixels at 23 but 12 at 48.
        for (const auto& [px, pixels] : {std::pair{23, c.at23}, {6, c.at6}, {48, c.at48}}) {
            SheetPage page;
            page.sheet.pixelprmm = px;
            SheetPainter& p = page.Painter();
            // Presetting 99 means the check passes only if LineWidth writes the pen width itself.
            page.canvas.pen.width = 99;
            p.LineWidth(c.width);
            EXPECT_EQ(page.canvas.pen.width, pixels) << "LineWidth(" << c.width << ") at " << px;
        }
    }
}

TEST(SheetTextPrimitives, RisingTextSetsItsFontAndLeavesTheCanvasUnturned) {
    SheetPage page;
    SheetPainter& p = page.Painter();
    page.canvas.font = {"Times New Roman", 14, true, false, {9, 9, 9}, 0};
    page.canvas.brush = {255, 255, 0};
    // The call is recorded at escapement 266 in italic regular Arial 8 on white, whatever was set
    // before; afterwards only the escapement goes back to 0, so italic stays on the canvas.
    p.RisingText(100, 200, "1200");
    const auto& call = page.canvas.calls.back();
    EXPECT_EQ(call.args, (std::vector<int>{100, 200}));
    EXPECT_EQ(call.font, (CanvasFont{"Arial", 8, false, true, kBlack, 266}));
    EXPECT_EQ(call.brush, kWhite);
    EXPECT_EQ(page.canvas.font.escapement, 0);
    EXPECT_TRUE(page.canvas.font.italic);
}

TEST(SheetTextPrimitives, FallingTextKeepsTheStyleBeforeIt) {
    SheetPage page;
    SheetPainter& p = page.Painter();
    // After a rising text: italic, carried over.
    p.RisingText(0, 0, "a");
    // A falling text draws at escapement 3334 and takes its italic from the rising text before it.
    p.FallingText(10, 20, "b");
    EXPECT_EQ(page.canvas.calls.back().font, (CanvasFont{"Arial", 8, false, true, kBlack, 3334}));
    EXPECT_EQ(page.canvas.font.escapement, 0);

    // After a level text: whatever style came before the level text.
    page.canvas.font.bold = true;
    page.canvas.font.italic = false;
    p.LevelText(0, 0, "c");
    page.canvas.brush = {255, 255, 0};
    // Bold and upright survive the level text, but the falling text still draws on white rather
    // than the yellow brush set just before.
    p.FallingText(10, 20, "d");
    const auto& falling = page.canvas.calls.back();
    EXPECT_TRUE(falling.font.bold);
    EXPECT_FALSE(falling.font.italic);
    EXPECT_EQ(falling.brush, kWhite);
}

TEST(SheetTextPrimitives, LevelTextIsAlwaysTheSmallestSizeAndKeepsStyleAndBrush) {
    SheetPage page;
    SheetPainter& p = page.Painter();
    page.canvas.font = {"Courier", 6, true, true, {1, 2, 3}, 450};
    page.canvas.brush = {255, 255, 0};
    // Asking for size 6 still draws at 8 and leaves the canvas at 8, with bold, italic and the
    // yellow brush kept, black colour and escapement 0.
    p.TextSize(6);
    p.LevelText(5, 6, "Pos nr.");
    const auto& call = page.canvas.calls.back();
    EXPECT_EQ(call.font, (CanvasFont{"Arial", 8, true, true, kBlack, 0}));
    EXPECT_EQ(call.brush, (Rgb{255, 255, 0}));
    EXPECT_EQ(page.canvas.font.size, 8);
}

TEST(SheetTextPrimitives, ListFontIsRegularArialOfTheSmallestSize) {
    SheetPage page;
    SheetPainter& p = page.Painter();
    page.canvas.font = {"Arial Black", 20, true, true, {192, 192, 192}, 0};
    // Face, size and style are reset, but the grey colour stays.
    p.ListFont();
    EXPECT_EQ(page.canvas.font, (CanvasFont{"Arial", 8, false, false, {192, 192, 192}, 0}));
}
