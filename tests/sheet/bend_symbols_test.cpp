/*
 * Drives painter methods on a SketchBench and checks the canvas calls they leave: arrowheads, the
 * right and left branch marks, the IN/OUT text, the bending-view bend for each direction code 0 to
 * 8, the rotation mark and rotation text, and the part-building bend. Each case starts a fresh
 * bench, places the cursor with MoveTo and fills row cells with SetCell, calls one painter method
 * and reads back lines, arcs, polylines and texts by their coordinates. Table-driven tests hold
 * expected points as offsets from the cursor, so one table can cover every code.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/sheet/symbol_test_support.h"

namespace {

struct Point {
    int x, y;
};

// The four points of an arrowhead polyline in millimetres; the third is its tip.
std::vector<std::vector<int>> Arrowheads(const SketchBench& b) {
    std::vector<std::vector<int>> out;
    // Only polylines with exactly eight arguments (four points) count as arrowheads, so any other
    // polyline on the canvas is ignored; the order follows the canvas calls, so the first head
    // drawn is at index 0.
    for (const auto& call : b.canvas.Calls("Polyline"))
        if (call.args.size() == 8)
            out.push_back(SketchBench::Mm(call));
    return out;
}

TEST(BendMarks, ArrowheadsAreClosedTrianglesPointingDownOrUp) {
    SketchBench b;
    // A downward head has its tip 4 below the base (y 60 to 64) and an upward head 4 above it (60
    // to 56); the base spans 1 either side of x 50, and the last point repeats the first to close
    // the triangle.
    b.P().ArrowDown(50, 60);
    b.P().ArrowUp(50, 60);
    auto heads = Arrowheads(b);
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_EQ(heads[0], (std::vector<int>{49, 60, 51, 60, 50, 64, 49, 60}));
    EXPECT_EQ(heads[1], (std::vector<int>{49, 60, 51, 60, 50, 56, 49, 60}));
    // No MoveTo is made here, so 30 is the bench's starting cursor x.
    EXPECT_EQ(b.St().CursorX, 30) << "marks never move the cursor";
}

TEST(BendMarks, BranchesBendingRightAndLeftByTable) {
    struct {
        const char* name;
        void (SheetPainter::*mark)();
        std::vector<int> arc;  // box, start ray point, end ray point
        std::vector<int> arrowhead;
        // Ends of the short line drawn beside the turned branch, and where the rotation text
        // starts.
        Point lineFrom, lineTo, angleText;
    } const cases[] = {
        {"right",
         &SheetPainter::BranchRight,
         {52, 112, 68, 128, 68, 120, 60, 108},
         {67, 120, 69, 120, 68, 124, 67, 120},
         {58, 119},
         {68, 124},
         {69, 122}},
        {"left",
         &SheetPainter::BranchLeft,
         {52, 108, 68, 116, 60, 108, 52, 112},
         {51, 112, 53, 112, 52, 116, 51, 112},
         {52, 116},
         {62, 121},
         {41, 108}},
    };
    // Each case gets a new bench, so the counts of ellipses, arcs and heads below come from one
    // mark only.
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        SketchBench b;
        b.MoveTo(60, 120);
        // The cell holds "30.0°" but the text is looked for as "30°", so the trailing ".0" is
        // dropped; the next line calls the case's mark through its member pointer.
        b.SetCell(4, "30.0°");
        (b.P().*tc.mark)();
        // From (60,120) the straight branch runs 16 up to y 104; for the right case the arc box
        // (52,112)-(68,128) reaches 8 either side of the cursor, and the head's third point
        // (68,124) is its tip.
        EXPECT_NE(b.FindLine(60, 120, 60, 104), std::nullopt) << "the straight branch";
        EXPECT_EQ(b.canvas.Calls("Ellipse").size(), 1u) << "its dot";
        auto arcs = b.canvas.Calls("Arc");
        ASSERT_EQ(arcs.size(), 1u);
        EXPECT_EQ(SketchBench::Mm(arcs[0]), tc.arc);
        auto heads = Arrowheads(b);
        ASSERT_EQ(heads.size(), 1u);
        EXPECT_EQ(heads[0], tc.arrowhead);
        EXPECT_NE(b.FindLine(tc.lineFrom.x, tc.lineFrom.y, tc.lineTo.x, tc.lineTo.y), std::nullopt);
        // The rotation as a number with its degree sign.
        const auto* angle = b.canvas.FindText("30°");
        ASSERT_NE(angle, nullptr);
        EXPECT_EQ(angle->font.escapement, 3334);
        EXPECT_EQ(b.TextAt("30°"), (std::vector<int>{tc.angleText.x, tc.angleText.y}));
        // The cursor x is back at 60 and the pen width back at 1, so what is drawn next is not
        // thick.
        EXPECT_EQ(b.St().CursorX, 60);
        EXPECT_EQ(b.canvas.pen.width, 1);
    }
}

TEST(BendMarks, InOutTextRisesAndLeavesTheStyleRegular) {
    SketchBench b;
    b.MoveTo(60, 120);
    b.SetCell(3, "45.0°");
    b.P().InOutText("OUT");
    // "OUT" starts 4 right of and 11 above (60,120); the cell 3 value stands 4 lower and is
    // written as stored, keeping its ".0", unlike the rotation text.
    EXPECT_EQ(b.TextAt("OUT"), (std::vector<int>{64, 109}));
    EXPECT_EQ(b.TextAt("45.0°"), (std::vector<int>{64, 113}));
    EXPECT_TRUE(b.canvas.FindText("OUT")->font.italic);
    // Only the drawn "OUT" is italic; the canvas font is left non-italic afterwards.
    EXPECT_FALSE(b.canvas.font.italic);
}

// Bending view. (x, y) is the cursor after the first thick step of the codes
// that take one before the symbol (5, 6, 8), else the cursor at the start.
struct BendingCase {
    // Direction code passed to DrawBendingBend; the table lists codes 0 to 8 in order.
    int code;
    // Codes 2 and 5 leave out the degree sign, to show the drawn text gains one.
    const char* rotation;  // cell 4
    // True for codes 5, 6 and 8, whose expected points are then offsets from (70,115), one thick
    // step of (10,-5) from (60,120).
    bool preStep;
    bool down;                             // the vertical line
    // Offsets of the mark line's two ends; nullopt means the default short mark must be absent.
    std::optional<std::vector<int>> mark;  // rotation mark
    // Offsets of the arc's eight arguments: even indexes are added to x, odd ones to y.
    std::vector<int> arc;                  // empty when none
    // Offset of the arrowhead's tip; nullopt means no arrowhead is drawn.
    std::optional<Point> arrowTip;
    std::string angleText;  // empty when none
    Point angleAt;
    // True means escapement 0; otherwise the text is expected at escapement 3334.
    bool angleLevel;
    // Offset of the "BØY 45.0°" label; nullopt means no label.
    std::optional<Point> labelAt;
    // Number of width-12 lines; each one moves the cursor by (10,-5).
    int steps;
};

// The rotation the row holds is shown for every code, with the row's word
// (here "W"), and the label with the bend angle: a word that is none of the
// eight (code 0) too.
const BendingCase kBendingCases[] = {
    {0,
     "90.0°",
     false,
     false,
     std::vector<int>{-2, -1, 2, 1},
     {},
     std::nullopt,
     "90° W",
     {-1, -18},
     true,
     Point{3, -1},
     1},
    {1,
     "0.0°",
     false,
     false,
     std::nullopt,
     {},
     std::nullopt,
     "0° W",
     {-1, -18},
     true,
     Point{3, -1},
     1},
    {2,
     "90.0",
     false,
     false,
     std::vector<int>{-2, -1, 8, 4},
     {-8, -8, 8, 8, 8, 0, 0, -12},
     Point{8, 4},
     "90° W",
     {2, -13},
     false,
     Point{-16, -11},
     2},
    {3,
     "90.0°",
     false,
     false,
     std::vector<int>{-2, -1, 8, 4},
     {-8, -8, 8, 8, 8, 0, 0, -12},
     Point{8, 4},
     "90° W",
     {2, -13},
     false,
     Point{9, 2},
     1},
    {4,
     "90.0°",
     false,
     true,
     std::vector<int>{-2, -1, 8, 4},
     {-8, -2, 9, 12, 0, 12, 8, 8},
     Point{8, 4},
     "90° W",
     {8, 9},
     false,
     Point{-16, -11},
     2},
    // An OUT bend shows the rotation its row holds, not a fixed 180.
    {5,
     "12.7",
     true,
     true,
     std::vector<int>{-2, -1, 2, 1},
     {},
     std::nullopt,
     "12.7° W",
     {-2, 15},
     true,
     Point{3, -1},
     2},
    {6,
     "90.0°",
     true,
     true,
     std::vector<int>{-8, -4, 2, 1},
     {-8, -6, 8, 7, -8, 0, 0, 6},
     Point{-8, -4},
     "90° W",
     {-8, 9},
     false,
     Point{3, -1},
     2},
    {7,
     "90.0°",
     false,
     false,
     std::vector<int>{-8, -4, 2, 1},
     {-8, -12, 8, -4, 0, -12, -8, -8},
     Point{-8, -4},
     "90° W",
     {-12, -16},
     false,
     Point{3, -1},
     1},
    {8,
     "90.0°",
     true,
     false,
     std::vector<int>{-8, -4, 2, 1},
     {-8, -12, 8, -4, 0, -12, -8, -8},
     Point{-8, -4},
     "90° W",
     {-12, -16},
     false,
     Point{3, -1},
     2},
};

TEST(BendSymbols, BendingViewByDirectionCode) {
    for (const auto& tc : kBendingCases) {
        SCOPED_TRACE("code " + std::to_string(tc.code));
        SketchBench b(true);
        b.MoveTo(60, 120);
        b.SetCell(4, tc.rotation);
        b.SetCell(6, "W");
        b.P().DrawBendingBend(tc.code, "BØY 45.0°");
        // For code 6, say, the symbol is checked at (70,115) and its vertical line runs down to
        // (70,130).
        const int x = tc.preStep ? 70 : 60, y = tc.preStep ? 115 : 120;

        auto vertical = b.FindLine(x, y, x, tc.down ? y + 15 : y - 15);
        ASSERT_NE(vertical, std::nullopt);
        EXPECT_EQ(vertical->width, 1);

        // With no expected mark the default {-2,-1,2,1} mark is probed and must be missing, which
        // catches a mark drawn where none belongs.
        const std::vector<int> mark = tc.mark.value_or(std::vector<int>{-2, -1, 2, 1});
        auto markLine = b.FindLine(x + mark[0], y + mark[1], x + mark[2], y + mark[3]);
        EXPECT_EQ(markLine.has_value(), tc.mark.has_value());

        auto arcs = b.canvas.Calls("Arc");
        if (tc.arc.empty()) {
            EXPECT_TRUE(arcs.empty());
        } else {
            ASSERT_EQ(arcs.size(), 1u);
            std::vector<int> expected;
            for (std::size_t i = 0; i < tc.arc.size(); ++i)
                expected.push_back(tc.arc[i] + (i % 2 == 0 ? x : y));
            EXPECT_EQ(SketchBench::Mm(arcs[0]), expected);
        }
        auto heads = Arrowheads(b);
        // The tip is the head's third point, values 4 and 5 of the eight.
        ASSERT_EQ(heads.size(), tc.arrowTip ? 1u : 0u);
        if (tc.arrowTip) {
            EXPECT_EQ(heads[0][4], x + tc.arrowTip->x);
            EXPECT_EQ(heads[0][5], y + tc.arrowTip->y);
        }

        // An empty angle text means no text at all, the label included.
        if (tc.angleText.empty()) {
            EXPECT_EQ(b.canvas.Texts().size(), 0u);
        } else {
            const auto* angle = b.canvas.FindText(tc.angleText);
            ASSERT_NE(angle, nullptr);
            EXPECT_EQ(b.TextAt(tc.angleText),
                      (std::vector<int>{x + tc.angleAt.x, y + tc.angleAt.y}));
            EXPECT_EQ(angle->font.escapement, tc.angleLevel ? 0 : 3334);
            EXPECT_EQ(angle->font.size, 8);
            EXPECT_FALSE(angle->font.italic);
        }
        const auto* label = b.canvas.FindText("BØY 45.0°");
        ASSERT_EQ(label != nullptr, tc.labelAt.has_value());
        if (label) {
            EXPECT_EQ(b.TextAt("BØY 45.0°"),
                      (std::vector<int>{x + tc.labelAt->x, y + tc.labelAt->y}));
            EXPECT_EQ(label->font.escapement, 3334);
        }

        // Thick steps are counted by pen width 12; with steps 2 the cursor ends at (80,110), and
        // AtSpoolStart is cleared in every case.
        int thick = 0;
        for (const auto& l : b.Lines())
            if (l.width == 12)
                ++thick;
        EXPECT_EQ(thick, tc.steps);
        EXPECT_EQ(b.St().CursorX, 60 + 10 * tc.steps);
        EXPECT_EQ(b.St().CursorY, 120 - 5 * tc.steps);
        EXPECT_FALSE(b.St().AtSpoolStart);
    }
}

// The mark follows the value: a rotation of 0 or 180 degrees (with or
// without its degree sign) has none, any other turn has it.
TEST(BendSymbols, RotationMarkByTheRotationsValue) {
    struct {
        const char* rotation;
        bool marked;
    } const cases[] = {
        {"0.0°", false}, {"180.0°", false}, {"0.0", false}, {"180°", false}, {"-180.0", false},
        {"360", false},  {"90.0°", true},   {"12.7", true}, {"", false},     {"abc", false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.rotation);
        SketchBench b(true);
        b.MoveTo(60, 120);
        b.SetCell(4, tc.rotation);
        b.P().DrawBendingBend(1, "BØY 10.0°");
        // The probe is the default mark {-2,-1,2,1} around (60,120); code 1 draws no arc, so only
        // the rotation decides. Empty or non-numeric cells get no mark, and 360 and -180 count
        // like 0 and 180.
        EXPECT_EQ(b.FindLine(58, 119, 62, 121).has_value(), tc.marked);
    }
}

TEST(BendSymbols, RotationTextHasItsDegreeSignWhenItIsANumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"12.7", "12.7°"}, {"0.0", "0°"}, {"180.0°", "180°"}, {" 90.5 ", "90.5°"},
        {"", ""},          {"IN", "IN"},  {"-1.0", "-1°"}};
    // RotationText trims spaces, drops a trailing ".0", gives numbers one degree sign without
    // doubling an existing one, and returns empty or non-numeric text such as "IN" unchanged.
    for (const auto& [cell, shown] : cases) EXPECT_EQ(SheetPainter::RotationText(cell), shown);
}

TEST(BendSymbols, BendingBendLeavesTheStyleRegular) {
    SketchBench b(true);
    // An italic font set before drawing must be cleared, and the font name ends as Arial.
    b.canvas.font.italic = true;
    b.P().DrawBendingBend(0, "BØY 10.0°");
    EXPECT_FALSE(b.canvas.font.italic);
    EXPECT_EQ(b.canvas.font.name, "Arial");
}

TEST(BendSymbols, PartBuildingViewByDirectionCode) {
    enum Branch { kStraight, kRight, kLeft };
    // The row's own word above the bend angle, as written; a word that is
    // none of the eight too.
    struct {
        int code;
        Branch branch;
        const char* word;
        Point marker;    // where the position number stands
        bool shortStep;  // the branch bending right takes a short step first
    } const cases[] = {
        {0, kStraight, "XY", {-20, -20}, false}, {1, kStraight, "IN", {-20, -20}, false},
        {2, kRight, "IN-H", {-20, -20}, true},   {3, kRight, "H", {-20, -20}, true},
        {4, kLeft, "OUT-H", {-20, -20}, false},  {5, kStraight, "OUT", {-20, -20}, false},
        {6, kRight, "OUT-V", {16, 6}, true},     {7, kLeft, "V", {16, 6}, false},
        {8, kLeft, "IN-V", {16, 6}, false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE("code " + std::to_string(tc.code));
        SketchBench b(false);
        b.MoveTo(60, 120);
        // Cells: 0 the position number, 2 the length, 3 and 4 the angles, 6 the row's word.
        b.SetCell(0, "12");
        b.SetCell(2, "300.0");
        b.SetCell(3, "90.0°");
        b.SetCell(4, "30.0°");
        b.SetCell(6, tc.word);
        b.P().DrawPartBend(tc.code);
        // The rotation, beside a turned branch's mark or the straight branch.
        EXPECT_EQ(b.TextAt("30°").size(), 2u);
        EXPECT_NE(b.canvas.FindText("30°"), nullptr);
        // Codes 2, 3 and 6 first take a short step from (60,120) to (64,118), so every later point
        // shifts by (4,-2).
        const int sx = tc.shortStep ? 4 : 0, sy = tc.shortStep ? -2 : 0;

        auto arcs = b.canvas.Calls("Arc");
        if (tc.branch == kStraight) {
            EXPECT_TRUE(arcs.empty());
        } else {
            ASSERT_EQ(arcs.size(), 1u);
            // The arc's top y tells the branch: 112 matches BranchRight's arc box, 108
            // BranchLeft's.
            EXPECT_EQ(SketchBench::Mm(arcs[0])[1], tc.branch == kRight ? 112 : 108);
        }
        // Codes 0 to 5 put the position number at (40,100), codes 6 to 8 at (76,126).
        EXPECT_EQ(b.TextAt("12"), (std::vector<int>{60 + tc.marker.x, 120 + tc.marker.y}));
        // The word and the length stand where InOutText puts its text, (64,109) and (67,117),
        // moved only by the short step.
        EXPECT_EQ(b.TextAt(tc.word), (std::vector<int>{64 + sx, 109 + sy}));
        EXPECT_EQ(b.TextAt("300.0"), (std::vector<int>{67 + sx, 117 + sy})) << "length unchanged";
        if (tc.shortStep) {
            EXPECT_NE(b.FindLine(60, 120, 64, 118), std::nullopt);
        }

        // Two dashed steps, then the straight branch at the end.
        auto first = b.FindLine(60 + sx, 120 + sy, 70 + sx, 115 + sy);
        ASSERT_NE(first, std::nullopt);
        EXPECT_TRUE(first->dashed);
        EXPECT_NE(b.FindLine(70 + sx, 115 + sy, 80 + sx, 110 + sy), std::nullopt);
        EXPECT_NE(b.FindLine(80 + sx, 110 + sy, 80 + sx, 94 + sy), std::nullopt);
        // The cursor stops after the second dashed step, not at the top of the branch, and dashing
        // is switched off afterwards.
        EXPECT_EQ(b.St().CursorX, 80 + sx);
        EXPECT_EQ(b.St().CursorY, 110 + sy);
        EXPECT_FALSE(b.St().AtSpoolStart);
        EXPECT_FALSE(b.canvas.pen.dashed);
    }
}

}  // namespace
