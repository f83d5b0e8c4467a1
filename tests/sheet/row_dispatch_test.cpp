#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/sheet/sheet_page_fixture.h"

namespace {

// Fills rows 1, 2, ... with these part kinds and a length of 10 each.
void SetKinds(SheetPage& page, const std::vector<std::string>& kinds) {
    int r = 1;
    for (const auto& kind : kinds) page.SetRow(r++, {{1, kind}, {2, "10"}});
}

}  // namespace

TEST(RowDispatch, EachKindDrawsItsSymbolAndMovesTheCursorByIt) {
    // Where the cursor ends after a page of one row that starts at (30, 140).
    const struct {
        const char* kind;
        const char* cell6;
        int x, y;
    } cases[] = {
        {"rør", "", 50, 130},       {"ventil", "", 60, 125},  {"reduksjon", "INC", 40, 135},
        {"reduksjon", "", 40, 135}, {"t-rør", "IN", 50, 130}, {"sadel", "", 40, 135},
        {"flens", "", 40, 135},     {"Bend", "H", 30, 140},   {"BEND", "", 30, 140},
        {"RØR", "", 30, 140},       {"", "", 30, 140},        {"valve", "", 30, 140},
    };
    for (const auto& c : cases) {
        SheetPage page;
        page.SetRow(1, {{1, c.kind}, {2, "10"}, {6, c.cell6}});
        SheetPainter& p = page.Draw();
        EXPECT_EQ(p.State().CursorX, c.x) << '"' << c.kind << '"';
        EXPECT_EQ(p.State().CursorY, c.y) << '"' << c.kind << '"';
        EXPECT_DOUBLE_EQ(p.State().RunningLength, 10) << '"' << c.kind << '"';
    }
}

TEST(RowDispatch, ReducerWidensOnlyForIncExactly) {
    // The widening reducer begins with its 4 mm small end, the narrowing one with 8 mm.
    const struct {
        const char* cell6;
        int endHalfHeight;
    } cases[] = {{"INC", 2}, {"inc", 4}, {"DEC", 4}, {"", 4}};
    for (const auto& c : cases) {
        SheetPage page;
        page.SetRow(1, {{1, "reduksjon"}, {6, c.cell6}});
        page.Draw();
        const std::vector<int> end{Mm(30), Mm(140 - c.endHalfHeight), Mm(30),
                                   Mm(140 + c.endHalfHeight)};
        bool found = false;
        for (const auto& line : page.canvas.Calls("Polyline"))
            found |= line.args == end && line.pen.dashed;
        EXPECT_TRUE(found) << '"' << c.cell6 << '"';
    }
}

TEST(RowDispatch, BendByView) {
    // The part-building view shows the row's word as written, beside the
    // bend angle; the bending view its rotation with its word, and the label.
    const struct {
        bool boying;
        const char* cell6;
        bool bendingLabel;
        const char* word;  // a text of its own in the part-building view
        const char* rotation;
    } cases[] = {
        {true, "H", true, nullptr, "45° H"},
        {false, "H", false, "H", "45°"},
        // The part-building bend is drawn even without a direction code.
        {false, "", false, nullptr, "45°"},
        {false, "in", false, "in", "45°"},
        {true, "in", true, nullptr, "45° in"},
    };
    for (const auto& c : cases) {
        SheetPage page;
        page.sheet.Boying = c.boying;
        page.SetRow(1, {{0, "17"}, {1, "bend"}, {2, "100"}, {3, "90"}, {4, "45.0°"}, {6, c.cell6}});
        page.Draw();
        EXPECT_EQ(page.CountText("BØY 90"), c.bendingLabel ? 1 : 0) << c.boying << c.cell6;
        if (c.word) {
            EXPECT_EQ(page.CountText(c.word), 1) << c.boying << c.cell6;
        }
        EXPECT_EQ(page.CountText(c.rotation), 1) << c.boying << c.cell6;
        int markers = 0;
        for (const auto& call : page.canvas.Texts())
            markers += call.text == "17" && call.font.escapement == 3334;
        EXPECT_EQ(markers, 1) << "the position number in both views";
    }
}

TEST(RowDispatch, FlangesOpenAndCloseSpools) {
    SheetPage page;
    SetKinds(page, {"flens", "rør", "flens", "flens", "rør", "flens"});
    SheetPainter& p = page.Draw();
    // Start flange to (40, 135), pipe to (60, 125), end flange to (70, 120) and one
    // empty step: the second spool starts at (80, 115) and closes at (130, 90).
    EXPECT_EQ(p.State().CursorX, 130);
    EXPECT_EQ(p.State().CursorY, 90);
    EXPECT_EQ(p.State().SpoolStartX, 130);
    EXPECT_EQ(p.State().SpoolStartY, 90);
    EXPECT_TRUE(p.State().AtSpoolStart);
    // Each start flange, and only those, draws its oversize box 10 mm right and 15 mm below.
    int boxes = 0;
    for (const auto& r : page.canvas.Calls("Rectangle"))
        boxes += (r.args[0] == Mm(40) && r.args[1] == Mm(155)) ||
                 (r.args[0] == Mm(90) && r.args[1] == Mm(130));
    EXPECT_EQ(boxes, 2);
}

TEST(RowDispatch, SpoolClosedHighOnThePageStartsTheNextLowerLeft) {
    SheetPage page;
    std::vector<std::string> kinds{"flens"};
    kinds.insert(kinds.end(), 9, "rør");
    kinds.push_back("flens");  // closes at (240, 35)
    kinds.push_back("flens");  // opens the next spool at (70, H' - 30)
    SetKinds(page, kinds);
    SheetPainter& p = page.Draw();
    EXPECT_EQ(p.State().SpoolStartX, 70);
    EXPECT_EQ(p.State().SpoolStartY, kHmm - 30);
    EXPECT_EQ(p.State().CursorX, 80);
    EXPECT_EQ(p.State().CursorY, kHmm - 35);
}

TEST(RowDispatch, OpenSpoolGetsItsTotalLineAtTheEndOfTheBendingView) {
    const struct {
        bool boying;
        std::vector<std::string> kinds;
        const char* total;
        int totalLines;
    } cases[] = {
        {true, {"flens", "rør"}, "  20.0", 1},  // still open at the end of the page
        // Closed: the end flange's line sums the spool's rows, its own too; none at the end.
        {true, {"flens", "rør", "flens"}, "  30.0", 1},
        {false, {"flens", "rør"}, "  20.0", 0},  // no total line in the part-building view
    };
    for (const auto& c : cases) {
        SheetPage page;
        page.sheet.Boying = c.boying;
        SetKinds(page, c.kinds);
        page.Draw();
        EXPECT_EQ(page.CountText(c.total), c.totalLines) << c.boying << c.kinds.size();
        EXPECT_EQ(page.CountText("  10.0"), 0) << c.boying << c.kinds.size();
    }
}

// Each spool's total is its own: both of its flanges, nothing of the next.
TEST(RowDispatch, TwoIdenticalSpoolsGetEqualTotalsWithBothFlanges) {
    for (bool din : {true, false}) {
        SCOPED_TRACE(din ? "DIN 2605 flanges" : "flanges with setback runs");
        SheetPage page;
        page.sheet.Boying = true;
        page.sheet.Din2605 = din;
        int r = 1;
        for (int spool = 0; spool < 2; ++spool)
            for (const char* length : {"55.0", "300.0", "55.0"})
                page.SetRow(r++,
                            {{1, std::string(length) == "300.0" ? "rør" : "flens"}, {2, length}});
        SheetPainter& p = page.Draw();
        EXPECT_EQ(page.CountText(" 410.0"), 2);
        EXPECT_EQ(page.CountText(" 355.0"), 0);
        EXPECT_EQ(page.CountText(" 465.0"), 0);
        EXPECT_DOUBLE_EQ(p.State().RunningLength, 0) << "nothing carries past the last spool";
    }
}

TEST(RowDispatch, ReferenceBalloonWhenAnyReferenceValueIsSet) {
    for (int col : {15, 16, 17, 18}) {
        SheetPage page;
        page.SetRow(1, {{1, "rør"}, {2, "10"}, {11 + (col - 15), "FOR"}, {col, "1234"}});
        page.Draw();
        EXPECT_EQ(page.CountText("FOR 1234"), 1) << col;
    }
    SheetPage without;
    without.SetRow(1, {{1, "rør"}, {11, "FOR"}});
    without.Draw();
    EXPECT_EQ(without.CountText("FOR "), 0);
}

// The balloon hangs off the cursor where the row's symbol left it.
TEST(RowDispatch, ReferenceBalloonFollowsTheRowsSymbol) {
    SheetPage page;
    page.SetRow(1, {{1, "rør"}, {2, "10"}, {11, "FOR"}, {15, "1234"}});
    page.Draw();
    const int balloon = page.IndexOfText("FOR 1234");
    ASSERT_GE(balloon, 0);
    int leader = -1, lastPipeStep = -1;
    for (int i = 0; i < static_cast<int>(page.canvas.calls.size()); ++i) {
        const auto& call = page.canvas.calls[i];
        if (call.op != "Polyline" || call.args.size() != 4)
            continue;
        // The pipe's second step ends at (50, 130); the leader runs to there.
        if (call.args == std::vector<int>{Mm(40), Mm(135), Mm(50), Mm(130)})
            lastPipeStep = i;
        if (call.args[2] == Mm(50) && call.args[3] == Mm(130) && call.pen.width == 1)
            leader = i;
    }
    ASSERT_GE(lastPipeStep, 0);
    ASSERT_GE(leader, 0) << "the leader ends at the cursor after the pipe";
    EXPECT_LT(lastPipeStep, leader);
    EXPECT_LT(lastPipeStep, balloon);
}

TEST(RowDispatch, ASketchTooLongForThePageGoesOnOverPagesAndStaysOnThem) {
    const struct {
        int pipes;
        int pages;
    } cases[] = {{5, 1}, {40, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pipes);
        SheetPage page;
        page.sheet.SheetFileName = "temp.ppv";
        page.sheet.ror = "SW-1002";
        SetKinds(page, std::vector<std::string>(c.pipes, "rør"));
        ASSERT_EQ(page.sheet.LayOutPages(page.canvas), c.pages);
        int pipeStrokes = 0;
        for (int n = 0; n < c.pages; ++n) {
            page.canvas.calls.clear();
            page.sheet.CanvasPrintPage(page.canvas, n);
            for (const auto& call : page.canvas.calls) {
                for (std::size_t i = 0; i < call.args.size(); i += 2) {
                    EXPECT_GE(call.args[i], 0);
                    EXPECT_LE(call.args[i], kPageW);
                }
                // A thick stroke along the rising line.
                if (call.op == "Polyline" && call.args.size() == 4 && call.pen.width >= 8) {
                    const int dx = call.args[2] - call.args[0], dy = call.args[3] - call.args[1];
                    if (dy < 0 && std::abs(dx + 2 * dy) <= 2)
                        ++pipeStrokes;
                }
            }
        }
        EXPECT_EQ(pipeStrokes, 2 * c.pipes) << "every pipe is drawn once";
        EXPECT_FALSE(page.LogHas("ADVARSEL:"));
    }
}
