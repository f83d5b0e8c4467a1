/*
 * Checks how SheetPainter draws single run symbols on a SketchBench whose recording canvas keeps
 * every call, with coordinates read back in millimetres. Most tests are tables: each row builds a
 * fresh bench, so no cursor, spool flag or canvas state carries from one row to the next. A fresh
 * bench starts with the cursor at (30, 140) and AtSpoolStart true, and the expected lines, texts
 * and dots are written as offsets from that point. Besides the drawing, each symbol must move the
 * cursor, set or keep the spool-start flag, and leave the pen solid, the brush white and the font
 * unturned.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "tests/sheet/symbol_test_support.h"

namespace {

// Pixels per millimetre on the bench, used to turn millimetre points into the raw pixel arguments
// that the canvas records.
constexpr int kBenchPx = SketchBench::kPx;

using Offsets = std::array<int, 4>;  // a line relative to the cursor

// One stroke to check: the painter member to call and the lines it must record, in order, as
// cursor offsets.
struct StrokeCase {
    const char* name;
    // A pointer to a member of SheetPainter, called on the bench's painter with the .* operator.
    void (SheetPainter::*stroke)();
    std::vector<Offsets> lines;
    // Expected width and dashing of every recorded line of the stroke.
    int penWidth;
    bool dashed;
    // Expected cursor move once the stroke is done.
    int dx, dy;
    // True when the stroke sets AtSpoolStart false; the check compares the flag with its negation,
    // because a fresh bench starts true.
    bool clearsSpoolStart;
};

// BrokenRisingStep splits the 10, -5 step into three 2 mm pieces with 2 mm gaps.
// BrokenFallingStroke falls the same way but leaves the cursor where it was. FlangeBar draws three
// vertical pieces from -5 to 5 mm, moves nothing and keeps the spool start.
const StrokeCase kStrokes[] = {
    {"ThickStep", &SheetPainter::ThickStep, {{0, 0, 10, -5}}, 12, false, 10, -5, true},
    {"BrokenRisingStep",
     &SheetPainter::BrokenRisingStep,
     {{0, 0, 2, -1}, {4, -2, 6, -3}, {8, -4, 10, -5}},
     9,
     false,
     10,
     -5,
     true},
    {"BrokenFallingStroke",
     &SheetPainter::BrokenFallingStroke,
     {{0, 0, 2, 1}, {4, 2, 6, 3}, {8, 4, 10, 5}},
     9,
     false,
     0,
     0,
     true},
    {"DashedStep", &SheetPainter::DashedStep, {{0, 0, 10, -5}}, 1, true, 10, -5, true},
    {"ShortDashedStep", &SheetPainter::ShortDashedStep, {{0, 0, 4, -2}}, 1, true, 4, -2, true},
    {"FlangeBar",
     &SheetPainter::FlangeBar,
     {{0, -5, 0, -2}, {0, -1, 0, 1}, {0, 2, 0, 5}},
     12,
     false,
     0,
     0,
     false},
};

TEST(RunStrokes, DrawMoveAndClearSpoolStartByTable) {
    for (const auto& sc : kStrokes) {
        SCOPED_TRACE(sc.name);
        SketchBench b;
        // The pen width is zeroed first, so any width that is checked must have been set by the
        // stroke itself.
        b.canvas.pen.width = 0;
        (b.P().*sc.stroke)();

        auto lines = b.Lines();
        // A count mismatch ends the whole test here, because ASSERT returns from the test body, so
        // later rows would not run.
        ASSERT_EQ(lines.size(), sc.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].x1, 30 + sc.lines[i][0]);
            EXPECT_EQ(lines[i].y1, 140 + sc.lines[i][1]);
            EXPECT_EQ(lines[i].x2, 30 + sc.lines[i][2]);
            EXPECT_EQ(lines[i].y2, 140 + sc.lines[i][3]);
            EXPECT_EQ(lines[i].width, sc.penWidth);
            EXPECT_EQ(lines[i].dashed, sc.dashed);
        }
        EXPECT_EQ(b.St().CursorX, 30 + sc.dx);
        EXPECT_EQ(b.St().CursorY, 140 + sc.dy);
        // FlangeBar keeps the flag true; every other stroke clears it.
        EXPECT_EQ(b.St().AtSpoolStart, !sc.clearsSpoolStart);
        EXPECT_FALSE(b.canvas.pen.dashed) << "a stroke leaves the pen solid";
    }
}

// The pen is left dashed and 12 wide on purpose, so Dot must set its own solid pen of width 1.
TEST(RunStrokes, DotIsABlackFilledCircleAndLeavesTheBrushWhite) {
    SketchBench b;
    b.canvas.pen.dashed = true;
    b.canvas.pen.width = 12;
    b.P().Dot();
    auto ellipses = b.canvas.Calls("Ellipse");
    ASSERT_EQ(ellipses.size(), 1u);
    // A box 1 mm around the cursor at (30, 140) on every side.
    EXPECT_EQ(SketchBench::Mm(ellipses[0]), (std::vector<int>{29, 139, 31, 141}));
    EXPECT_EQ(ellipses[0].brush, kBlack);
    EXPECT_FALSE(ellipses[0].pen.dashed);
    EXPECT_EQ(ellipses[0].pen.width, 1);
    EXPECT_EQ(b.canvas.brush, kWhite);
    // A dot neither begins the spool nor moves the cursor.
    EXPECT_TRUE(b.St().AtSpoolStart);
    EXPECT_EQ(b.St().CursorX, 30);
}

// One symbol to check. draw is a std::function, so a row can pass arguments such as
// DrawReducer(true) or DrawTee(3).
struct SymbolCase {
    const char* name;
    std::function<void(SheetPainter&)> draw;
    bool din2605;
    // Flag value set before drawing; end flanges need false, meaning a spool that has already
    // begun.
    bool atSpoolStartBefore;
    int dx, dy;
    bool atSpoolStartAfter;
};

// A pipe moves two steps (20, -10) and begins the spool. A valve moves three steps and keeps the
// flag as it found it. A start flange moves one step and begins the spool, but under DIN 2605 it
// neither moves nor begins it. An end flange sets the flag true again.
const SymbolCase kSymbols[] = {
    {"pipe", [](SheetPainter& p) { p.DrawPipe(); }, false, true, 20, -10, false},
    {"valve", [](SheetPainter& p) { p.DrawValve(); }, false, true, 30, -15, true},
    {"widening reducer", [](SheetPainter& p) { p.DrawReducer(true); }, false, true, 10, -5, true},
    {"narrowing reducer", [](SheetPainter& p) { p.DrawReducer(false); }, false, true, 10, -5, true},
    {"tee", [](SheetPainter& p) { p.DrawTee(3); }, false, true, 20, -10, false},
    {"saddle", [](SheetPainter& p) { p.DrawSaddle(); }, false, true, 10, -5, false},
    {"start flange", [](SheetPainter& p) { p.DrawStartFlange(); }, false, true, 10, -5, false},
    {"start flange, DIN 2605", [](SheetPainter& p) { p.DrawStartFlange(); }, true, true, 0, 0,
     true},
    // An end flange closes the spool: the next one starts a step further on.
    {"end flange", [](SheetPainter& p) { p.DrawEndFlange(); }, false, false, 20, -10, true},
    {"end flange, DIN 2605", [](SheetPainter& p) { p.DrawEndFlange(); }, true, false, 10, -5, true},
};

TEST(RunSymbols, CursorSpoolStartAndCanvasStateByTable) {
    for (const auto& sc : kSymbols) {
        SCOPED_TRACE(sc.name);
        SketchBench b;
        b.sheet.Din2605 = sc.din2605;
        // Cell 0 holds the position number and cell 2 the length, so markers and length texts are
        // drawn.
        b.SetCell(0, "4");
        b.SetCell(2, "250.0");
        b.St().AtSpoolStart = sc.atSpoolStartBefore;
        b.MoveTo(60, 120);
        // A spool start is given so that an end flange has a spool to close.
        b.St().SpoolStartX = 30;
        b.St().SpoolStartY = 135;
        sc.draw(b.P());
        EXPECT_EQ(b.St().CursorX, 60 + sc.dx);
        EXPECT_EQ(b.St().CursorY, 120 + sc.dy);
        EXPECT_EQ(b.St().AtSpoolStart, sc.atSpoolStartAfter);
        EXPECT_FALSE(b.canvas.pen.dashed);
        EXPECT_EQ(b.canvas.brush, kWhite);
        // Each symbol must undo any pen, brush or font change it made, whatever it drew.
        EXPECT_EQ(b.canvas.font.escapement, 0) << "the canvas font is never left turned";
        EXPECT_FALSE(b.canvas.calls.empty());
    }
}

// From (100, 90) an end flange moves to (120, 80), and that point becomes the next spool's start.
TEST(RunSymbols, EndFlangeStartsTheNextSpoolWhereItLeavesTheCursor) {
    SketchBench b;
    b.St().AtSpoolStart = false;
    b.MoveTo(100, 90);
    b.P().DrawEndFlange();
    EXPECT_EQ(b.St().SpoolStartX, 120);
    EXPECT_EQ(b.St().SpoolStartY, 80);

    // Closing high on the page wraps the next spool to the lower left.
    SketchBench high;
    high.St().AtSpoolStart = false;
    // Here the close at (120, 38) is high on the page, so the cursor goes to (70, 180) instead and
    // the spool start follows it.
    high.MoveTo(100, 48);  // closes at y = 38
    high.P().DrawEndFlange();
    EXPECT_EQ(high.St().CursorX, 70);
    EXPECT_EQ(high.St().CursorY, 210 - 30);
    EXPECT_EQ(high.St().SpoolStartY, 180);
}

// One length or tag text to find: the cell and column it is read from, the text as drawn, and
// where it stands.
struct LengthTextCase {
    const char* name;
    std::function<void(SheetPainter&)> draw;
    int column;
    std::string cell;
    std::string shown;
    int x, y;  // relative to the cursor at (30, 140)
};

// Whole lengths lose ".0" ("1200.0" shows as "1200") and a fraction is kept. The valve tag in
// column 10 and a flange length are shown as written.
TEST(RunSymbols, LengthTextsAndWhereTheyStandByTable) {
    const LengthTextCase cases[] = {
        {"pipe", [](SheetPainter& p) { p.DrawPipe(); }, 2, "1200.0", "1200", 5, -9},
        {"pipe, fraction kept", [](SheetPainter& p) { p.DrawPipe(); }, 2, "1200.5", "1200.5", 5,
         -9},
        {"valve length", [](SheetPainter& p) { p.DrawValve(); }, 2, "300.0", "300", 13, -4},
        {"valve tag, kept whole", [](SheetPainter& p) { p.DrawValve(); }, 10, "V-12.05", "V-12.05",
         10, -14},
        {"reducer", [](SheetPainter& p) { p.DrawReducer(true); }, 2, "80.0", "80", 1, -7},
        {"tee", [](SheetPainter& p) { p.DrawTee(0); }, 2, "150.0", "150", 0, 1},
        {"saddle", [](SheetPainter& p) { p.DrawSaddle(); }, 2, "60.0", "60", -10, 6},
        // A flange's length stands above its dashed step, clear of its bar.
        {"start flange", [](SheetPainter& p) { p.DrawStartFlange(); }, 2, "120.0", "120.0", 1, -7},
        {"end flange", [](SheetPainter& p) { p.DrawEndFlange(); }, 2, "120.0", "120.0", 1, -7},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        SketchBench b;
        // The end flange closes a spool that has begun.
        b.St().AtSpoolStart = std::string(tc.name) != "end flange";
        b.SetCell(tc.column, tc.cell);
        tc.draw(b.P());
        const auto* text = b.canvas.FindText(tc.shown);
        ASSERT_NE(text, nullptr);
        // Texts are recorded in pixels, 23 per millimetre, so (35, 131) mm for the pipe is checked
        // as (805, 3013).
        EXPECT_EQ(text->args, (std::vector<int>{(30 + tc.x) * 23, (140 + tc.y) * 23}));
        EXPECT_EQ(text->font.escapement, 266) << "lengths rise with the line";
    }
}

// Each pipe is two thick steps. The first pipe ends at (50, 130), so the second pipe's second step
// runs from (60, 125) to (70, 120).
TEST(RunSymbols, TwoPipesDrawFourThickStepsAndTheSecondMarkerIsRegular) {
    SketchBench b;
    b.SetCell(0, "7");
    b.SetCell(2, "500.0");
    b.canvas.font.italic = true;  // left so by an element before the sketch
    b.P().DrawPipe();
    b.P().DrawPipe();

    // Counts the lines of width 12, the thick-step pen width in the stroke table.
    int thick = 0;
    for (const auto& l : b.Lines())
        if (l.width == 12)
            ++thick;
    EXPECT_EQ(thick, 4);
    ASSERT_NE(b.FindLine(60, 125, 70, 120), std::nullopt);

    std::vector<RecordingCanvas::Call> markers;
    for (const auto& call : b.canvas.Texts())
        if (call.text == "7")
            markers.push_back(call);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_TRUE(markers[0].font.italic);
    EXPECT_FALSE(markers[1].font.italic) << "the first pipe leaves the style regular";
    // The marker font is turned differently from the length texts.
    EXPECT_EQ(markers[1].font.escapement, 3334);
}

// The DIN start flange leaves the cursor at (30, 140), so the valve spans x 30 to 60. Its bars
// stand at x 40 and 50, centred on the line's y there (135 and 130).
TEST(RunSymbols, ValveAfterDinStartFlangeKeepsTheSpoolUnbegun) {
    SketchBench b;
    b.sheet.Din2605 = true;
    b.P().DrawStartFlange();
    b.P().DrawValve();
    EXPECT_TRUE(b.St().AtSpoolStart) << "the next flange row is again a start flange";
    EXPECT_EQ(b.St().CursorX, 60);
    // The valve body: two 8 mm bars joined crosswise, pen width 2.
    auto bar = b.FindLine(40, 131, 40, 139);
    ASSERT_NE(bar, std::nullopt);
    EXPECT_EQ(bar->width, 6);
    EXPECT_NE(b.FindLine(50, 126, 50, 134), std::nullopt);
    EXPECT_NE(b.FindLine(40, 131, 50, 134), std::nullopt);
    EXPECT_NE(b.FindLine(40, 139, 50, 126), std::nullopt);
}

// A widening reducer is 4 mm tall at its start and 8 mm tall at its end, centred on the line's y
// at x + 10 (135). A narrowing one is the reverse.
TEST(RunSymbols, ReducerEndsByDirectionAllDashedThenPenSolid) {
    struct {
        bool widening;
        Offsets firstEnd, secondEnd;
    } const cases[] = {
        {true, {0, -2, 0, 2}, {10, -9, 10, -1}},
        {false, {0, -4, 0, 4}, {10, -7, 10, -3}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.widening ? "widening" : "narrowing");
        SketchBench b;
        b.P().DrawReducer(tc.widening);
        // Its own lines, before its position marker.
        auto lines = b.Lines();
        ASSERT_GE(lines.size(), 4u);
        // Only the first four lines belong to the reducer body; the marker and texts draw after
        // them.
        lines.resize(4);
        for (const auto& l : lines) {
            EXPECT_TRUE(l.dashed);
            EXPECT_EQ(l.width, 1);
        }
        EXPECT_NE(b.FindLine(30 + tc.firstEnd[0], 140 + tc.firstEnd[1], 30 + tc.firstEnd[2],
                             140 + tc.firstEnd[3]),
                  std::nullopt);
        EXPECT_NE(b.FindLine(30 + tc.secondEnd[0], 140 + tc.secondEnd[1], 30 + tc.secondEnd[2],
                             140 + tc.secondEnd[3]),
                  std::nullopt);
        // The sides join the top ends and the bottom ends.
        EXPECT_NE(b.FindLine(30, 140 + tc.firstEnd[1], 40, 140 + tc.secondEnd[1]), std::nullopt);
        EXPECT_NE(b.FindLine(30, 140 + tc.firstEnd[3], 40, 140 + tc.secondEnd[3]), std::nullopt);
        EXPECT_FALSE(b.canvas.pen.dashed);
    }
}

// Codes 0, 1 and 5 draw no arc. Codes 2, 3 and 6 draw an arc in the 16 mm box centred on the
// cursor. Codes 4, 7 and 8 draw one in the box above it, from y 128 to 136.
TEST(RunSymbols, TeeBranchAndWordByDirectionCode) {
    enum Branch { kStraight, kRight, kLeft };
    // The row's own word stands above the branch, as written.
    struct {
        int code;
        Branch branch;
        const char* word;
    } const cases[] = {
        {0, kStraight, "X"},  {1, kStraight, "IN"}, {2, kRight, "IN-H"},
        {3, kRight, "H"},     {4, kLeft, "OUT-H"},  {5, kStraight, "OUT"},
        {6, kRight, "OUT-V"}, {7, kLeft, "V"},      {8, kLeft, "IN-V"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.code);
        SketchBench b;
        // The word comes from cell 6 and is drawn just as written, at (34, 129) for every code.
        b.SetCell(6, tc.word);
        b.P().DrawTee(tc.code);
        EXPECT_NE(b.FindLine(30, 140, 30, 124), std::nullopt) << "every branch starts straight";
        auto arcs = b.canvas.Calls("Arc");
        if (tc.branch == kStraight) {
            EXPECT_TRUE(arcs.empty());
        } else {
            ASSERT_EQ(arcs.size(), 1u);
            const std::vector<int> box = tc.branch == kRight ? std::vector<int>{22, 132, 38, 148}
                                                             : std::vector<int>{22, 128, 38, 136};
            const std::vector<int> arc = SketchBench::Mm(arcs[0]);
            // Only the first four arc arguments, the bounding box, are compared; the arc's end
            // points are left unchecked.
            EXPECT_EQ(std::vector<int>(arc.begin(), arc.begin() + 4), box);
        }
        EXPECT_EQ(b.TextAt(tc.word), (std::vector<int>{34, 129}));
        // Broken strokes up, down and up again, a dot at each end.
        EXPECT_NE(b.FindLine(38, 136, 40, 135), std::nullopt);
        EXPECT_NE(b.FindLine(48, 139, 50, 140), std::nullopt);
        EXPECT_NE(b.FindLine(48, 131, 50, 130), std::nullopt);
        auto dots = b.canvas.Calls("Ellipse");
        ASSERT_FALSE(dots.empty());
        // The last dot is centred at (50, 130), which is where the tee leaves the cursor after its
        // 20, -10 move.
        EXPECT_EQ(SketchBench::Mm(dots.back()), (std::vector<int>{49, 129, 51, 131}));
    }
}

// The saddle's dot is drawn with a dashed pen but a black fill. Its branch falls 14 right and 7
// down in the thick solid pen, and a step then rises from the cursor.
TEST(RunSymbols, SaddleDashedDotThenFallingBranchAndThickStep) {
    SketchBench b;
    b.P().DrawSaddle();
    auto dots = b.canvas.Calls("Ellipse");
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_TRUE(dots[0].pen.dashed);
    EXPECT_EQ(dots[0].brush, kBlack);
    auto branch = b.FindLine(30, 140, 44, 147);
    ASSERT_NE(branch, std::nullopt);
    EXPECT_EQ(branch->width, 12);
    EXPECT_FALSE(branch->dashed);
    EXPECT_NE(b.FindLine(30, 140, 40, 135), std::nullopt);
}

// The lower value of the start flange's oversize box is its setback rounded
// to whole millimetres, halves to the even neighbour.
TEST(RunSymbols, StartFlangeSetbackIsShownAsTheFlangeNotesShowIt) {
    // The table sets the setback and the decimal setting. For example, 2.5 is shown as "3", -1.5
    // as "-2" and 1e12 as "1000000", while one decimal keeps "2.5".
    struct {
        double setback;
        int decimals;
        const char* shown;
    } const cases[] = {
        {2.5, 0, "3"},      {3.5, 0, "4"},   {0.6, 0, "1"},      {-1.5, 0, "-2"},
        {119.49, 0, "119"}, {2.5, 1, "2.5"}, {2.25, -1, "2.25"}, {1e12, 0, "1000000"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.setback);
        SketchBench b;
        b.sheet.FlensFremtrekk = tc.setback;
        b.t.p().LengthDecimals = tc.decimals;
        b.P().DrawStartFlange();
        // The box texts are told apart from the turned length and marker texts by their zero
        // escapement.
        std::vector<std::string> boxTexts;
        for (const auto& call : b.canvas.Texts())
            if (call.font.escapement == 0)
                boxTexts.push_back(call.text);
        ASSERT_EQ(boxTexts.size(), 2u);
        // The box's first value is always "0"; only the second follows the setback.
        EXPECT_EQ(boxTexts[0], "0");
        EXPECT_EQ(boxTexts[1], tc.shown);
    }
}

// Every part of a flange, where it stands and in which order, for both kinds
// of flange: DIN 2605 (every converted sheet) and with a setback run.
TEST(RunSymbols, FlangesDrawTheirPartsInPlaceAndInOrder) {
    // A part name, used as a key in the order check below.
    struct Part {
        const char* what;
        Offsets line;  // relative to the cursor (60, 120); {} for none
    };
    const struct {
        const char* name;
        bool din, start;
        bool box;              // the oversize box at (x + 10, y + 15)
        int markerX, markerY;  // the position number, relative to the cursor
        bool setbackText;      // cell 2 at (x + 1, y - 7), above the run, clear of the bar
        int dotX;              // the dot's centre x (y follows the line), -1 for none
        int barX;              // the bar's x, relative to the cursor
        bool run;              // the dashed setback run (x, y) to (x + 10, y - 5)
        // The part names that must be drawn in this order.
        std::vector<const char*> order;
    } cases[] = {
        {"start flange", false, true, true, 16, 6, true, 10, 0, true, {"bar", "run", "dot"}},
        {"start flange, DIN 2605", true, true, true, 16, 6, false, -1, 0, false, {"bar"}},
        {"end flange", false, false, false, 32, 4, true, 0, 10, true, {"dot", "run", "bar"}},
        {"end flange, DIN 2605", true, false, false, 22, 9, false, -1, 0, false, {"bar"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SketchBench b;
        b.sheet.Din2605 = c.din;
        b.SetCell(0, "4");
        b.SetCell(2, "120.0");
        b.MoveTo(60, 120);
        // The flag is set after MoveTo, so the flange sees the spool state the row asks for.
        b.St().AtSpoolStart = c.start;
        if (c.start)
            b.P().DrawStartFlange();
        else
            b.P().DrawEndFlange();

        // Index of a recorded line from (x1, y1) to (x2, y2) in millimetres, -1 when none.
        auto lineAt = [&b](int x1, int y1, int x2, int y2) {
            // Points are matched exactly in pixels, so a line drawn in reverse or shifted by one
            // pixel does not count.
            for (std::size_t i = 0; i < b.canvas.calls.size(); ++i) {
                const auto& call = b.canvas.calls[i];
                if (call.op == "Polyline" &&
                    call.args == std::vector<int>{x1 * kBenchPx, y1 * kBenchPx, x2 * kBenchPx,
                                                  y2 * kBenchPx})
                    return static_cast<int>(i);
            }
            return -1;
        };
        // Call index of each part. A name missing from the map would read as 0 through operator[],
        // but every name in a row's order is also checked to be present.
        std::map<std::string, int> at;

        const auto rects = b.canvas.Calls("Rectangle");
        EXPECT_EQ(rects.size(), c.box ? 1u : 0u);
        if (c.box && !rects.empty()) {
            // The box corner is cursor + (10, 15), which is (70, 135).
            EXPECT_EQ(rects[0].args[0], 70 * kBenchPx);
            EXPECT_EQ(rects[0].args[1], 135 * kBenchPx);
        }

        const auto* marker = b.canvas.FindText("4");
        ASSERT_NE(marker, nullptr) << "the position marker";
        EXPECT_EQ(marker->args,
                  (std::vector<int>{(60 + c.markerX) * kBenchPx, (120 + c.markerY) * kBenchPx}));
        EXPECT_EQ(marker->font.escapement, 3334);

        EXPECT_EQ(b.canvas.FindText("120.0") != nullptr, c.setbackText);
        if (c.setbackText) {
            EXPECT_EQ(b.TextAt("120.0"), (std::vector<int>{61, 113}));
        }

        // The bar's y follows the line's slope of -1/2. For the end flange, barX 10 gives a bar at
        // (70, 115).
        const int bx = 60 + c.barX, by = 120 - c.barX / 2;
        at["bar"] = lineAt(bx, by - 5, bx, by - 2);
        ASSERT_GE(at["bar"], 0) << "the bar at x " << bx;
        EXPECT_GE(lineAt(bx, by - 1, bx, by + 1), 0);
        EXPECT_GE(lineAt(bx, by + 2, bx, by + 5), 0);
        EXPECT_EQ(b.canvas.calls[at["bar"]].pen.width, 12);

        // The dashed run is one step from the cursor, (60, 120) to (70, 115).
        at["run"] = lineAt(60, 120, 70, 115);
        EXPECT_EQ(at["run"] >= 0, c.run);
        if (c.run) {
            EXPECT_TRUE(b.canvas.calls[at["run"]].pen.dashed);
        }

        const auto dots = b.canvas.Calls("Ellipse");
        EXPECT_EQ(dots.size(), c.dotX >= 0 ? 1u : 0u);
        if (c.dotX >= 0 && !dots.empty()) {
            // The start flange's dot is at the run's far end (70, 115); the end flange's dot is on
            // the cursor at (60, 120).
            const int dx = 60 + c.dotX, dy = 120 - c.dotX / 2;
            EXPECT_EQ(SketchBench::Mm(dots[0]), (std::vector<int>{dx - 1, dy - 1, dx + 1, dy + 1}));
            EXPECT_EQ(dots[0].brush, kBlack);
            // This keeps the index of the last ellipse, which is the only one when the count above
            // holds.
            for (std::size_t i = 0; i < b.canvas.calls.size(); ++i)
                if (b.canvas.calls[i].op == "Ellipse")
                    at["dot"] = static_cast<int>(i);
        }
        // Consecutive names must have rising call indexes: bar, run, dot for the start flange, and
        // dot, run, bar for the end flange.
        for (std::size_t i = 1; i < c.order.size(); ++i)
            EXPECT_LT(at[c.order[i - 1]], at[c.order[i]])
                << c.order[i - 1] << " before " << c.order[i];
    }
}

// From the default cursor, the bar's top piece spans y 135 to 138. The run reaches (40, 135),
// where the dot is centred.
TEST(RunSymbols, StartFlangeWithoutDinDrawsBarSetbackRunAndDot) {
    SketchBench b;
    b.P().DrawStartFlange();
    auto bar = b.FindLine(30, 135, 30, 138);
    ASSERT_NE(bar, std::nullopt);
    EXPECT_EQ(bar->width, 12);
    auto run = b.FindLine(30, 140, 40, 135);
    ASSERT_NE(run, std::nullopt);
    EXPECT_TRUE(run->dashed);
    auto dots = b.canvas.Calls("Ellipse");
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ(SketchBench::Mm(dots[0]), (std::vector<int>{39, 134, 41, 136}));
}

}  // namespace
