// What a page tells the shop: parts there already drawn dotted and left out
// of the lists, each listed part's material and description in whole, the
// welds by number at their joints and in the weld list, and the cut list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sheet/sheet_page_fixture.h"

namespace {

// The list texts drawn at a column of the material list (0 its first), in
// the order drawn.
std::vector<std::string> ListColumn(SheetPage& page, int column) {
    const int x = Mm(page.painter->Furniture().listEdges[column] + 1);
    std::vector<std::string> texts;
    for (const auto& call : page.canvas.Texts())
        if (call.font.size == SheetPainter::kSmallestText && call.args[0] == x)
            texts.push_back(call.text);
    return texts;
}

TEST(ShopLists, APartThereAlreadyIsDottedWithoutItsLengthAndInNoList) {
    SheetPage page;
    page.SetRow(1, {{0, "1"}, {1, "rør"}, {2, "4321"}, {19, "88.9"}});
    page.SetRow(2, {{0, "2"}, {1, "rør"}, {2, "1234"}, {19, "88.9"}});
    page.sheet.Sections.existing = {1};
    page.Draw();
    EXPECT_EQ(page.CountText("4321"), 0) << "no dimension on a part there already";
    EXPECT_EQ(page.CountText("1234"), 2) << "on the sketch and in the cut list";
    // Its pipe strokes are dotted, the new pipe's are not.
    int dotted = 0, solid = 0;
    for (const auto& call : page.canvas.calls)
        if (call.op == "Polyline" && call.pen.width == 12)
            (call.pen.dashed ? dotted : solid) += 1;
    EXPECT_EQ(dotted, 2);
    EXPECT_EQ(solid, 2);
    // Its position number stays on the sketch; the lists name only position 2.
    // "1" stands on the sketch and in the list's "Number" column of position 2.
    EXPECT_EQ(page.CountText("1"), 2);
    const std::vector<std::string> positions = ListColumn(page, 0);
    EXPECT_EQ(positions, (std::vector<std::string>{"Pos.no", "2", "Pos.no", "2", "KAPPLISTE"}));
}

TEST(ShopLists, AMaterialAndDescriptionAreWrappedWholeOntoFurtherLines) {
    SheetPage page;
    const std::string description =
        "PIPE SEAMLESS ASTM A106-B SCH 40 BEVELLED ENDS ASME B36.10 WITH A DESCRIPTION LONGER "
        "THAN ONE LINE (T01AC22V02)";
    const std::string longWord(100, 'X');
    page.SetRow(1, {{0, "1"},
                    {1, "flens"},
                    {2, "30"},
                    {19, "88.9"},
                    {22, "A105N NORSOK M-630 MDS"},
                    {23, description + " " + longWord}});
    page.SetRow(2, {{0, "2"}, {1, "flens"}, {2, "30"}, {19, "88.9"}});
    SheetPainter& painter = page.Draw();
    // As drawn: the heading, the first flange's lines from its first, the
    // second flange.
    std::vector<std::string> item = ListColumn(page, 4);
    ASSERT_GE(item.size(), 5u);
    EXPECT_EQ(item.front(), "Item");
    EXPECT_EQ(item.back(), "flens");
    const std::vector<std::string> lines(item.begin() + 1, item.end() - 1);
    // Broken between words, and within the word too long for a line; nothing
    // is lost, and no line is wider than the column's least width.
    auto withoutBlanks = [](std::string text) {
        std::erase(text, ' ');
        return text;
    };
    std::string joined;
    page.canvas.font.size = SheetPainter::kSmallestText;
    for (const std::string& line : lines) {
        EXPECT_LE(page.canvas.TextWidth(line), 34 * kPx) << line;
        joined += line;
    }
    EXPECT_EQ(withoutBlanks(joined), withoutBlanks("flens: " + description + longWord));
    EXPECT_EQ(lines.back().back(), 'X');
    // The material likewise, in its column of 9 mm.
    EXPECT_EQ(ListColumn(page, 3),
              (std::vector<std::string>{"Material", "A105N", "NORSOK", "M-630 MDS"}));
    // The second flange stands above all the first one's lines.
    EXPECT_EQ(painter.MaterialLines(), static_cast<int>(lines.size()) + 1);
}

TEST(ShopLists, WeldsAreNumberedAtTheirJointsAndListedWithTheCuts) {
    SheetPage page;
    page.SetRow(1, {{0, "1"}, {1, "rør"}, {2, "500"}, {19, "88.9"}});
    page.SetRow(2, {{0, "2"}, {1, "flens"}, {2, "30"}, {19, "88.9"}});
    page.sheet.Sections.welds = {{"S1", 1, 2, 88.9, false, 0, 0, 0, ""},
                                 {"S2", 2, 0, 88.9, true, 0, 0, 0, "W-7"},
                                 {"S3", 0, 0, 88.9, false, 0, 0, 0, ""}};
    page.sheet.Sections.ends = {{1, "PL", "BW"}};
    page.sheet.IndexWelds();
    page.Draw();
    // On the sketch and in the weld list.
    for (const char* number : {"S1", "S2"}) EXPECT_EQ(page.CountText(number), 2) << number;
    // A weld that touches no row is listed all the same, but has no place.
    EXPECT_EQ(page.CountText("S3"), 1);
    EXPECT_EQ(ListColumn(page, 0),
              (std::vector<std::string>{"Pos.no", "1", "2", "Nr.", "S1", "S2", "S3", "SVEISELISTE",
                                        "Pos.no", "1", "KAPPLISTE"}));
    EXPECT_EQ(ListColumn(page, 2),
              (std::vector<std::string>{"Number", "1", "1", "Utføres", "VERKSTED", "MONTASJE",
                                        "VERKSTED", "Kapplengde", "500"}));
    EXPECT_EQ(ListColumn(page, 4),
              (std::vector<std::string>{"Item", "rør", "flens", "Id", "W-7", "Ende 1", "PL"}));
    EXPECT_EQ(ListColumn(page, 5), (std::vector<std::string>{"Standard", "Ende 2", "BW"}));
    // The weld after the flange is drawn where the flange ends, the first
    // where it begins: S1 before the flange's symbol, S2 after it.
    EXPECT_LT(page.IndexOfText("S1"), page.IndexOfText("S2"));
}

TEST(ShopLists, APipeWhoseEndsCoincideHasNoCut) {
    SheetPage page;
    page.SetRow(1, {{0, "1"}, {1, "rør"}, {2, "500"}, {19, "88.9"}});
    page.SetRow(2, {{0, "2"}, {1, "rør"}, {2, "0"}, {19, "88.9"}});
    page.Draw();
    EXPECT_EQ(ListColumn(page, 0),
              (std::vector<std::string>{"Pos.no", "1", "2", "Pos.no", "1", "KAPPLISTE"}));
}

// pipe 2 | weld 2-3 | flange 3 bolted to flange 4 | pipe 5 | flange 6, in
// the bending view, with the shop's spools named in the sheet.
struct FieldWeldCase {
    bool field;    // the weld between pipe 2 and flange 3 is made in the field
    bool din2605;  // flanges drawn as their bars alone
};

TEST(ShopLists, AFieldWeldEndsTheSpoolWithItsTotalAndEachSpoolIsNamed) {
    for (const FieldWeldCase& c :
         {FieldWeldCase{false, false}, FieldWeldCase{true, false}, FieldWeldCase{true, true}}) {
        SCOPED_TRACE(std::string(c.field ? "field weld" : "shop weld") +
                     (c.din2605 ? ", DIN 2605" : ""));
        SheetPage page;
        page.SetRow(1, {{0, "1"}, {1, "flens"}, {2, "30"}, {19, "88.9"}});
        page.SetRow(2, {{0, "2"}, {1, "rør"}, {2, "500"}, {19, "88.9"}});
        page.SetRow(3, {{0, "3"}, {1, "flens"}, {2, "30"}, {19, "88.9"}});
        page.SetRow(4, {{0, "4"}, {1, "flens"}, {2, "30"}, {19, "88.9"}});
        page.SetRow(5, {{0, "5"}, {1, "rør"}, {2, "700"}, {19, "88.9"}});
        page.SetRow(6, {{0, "6"}, {1, "flens"}, {2, "30"}, {19, "88.9"}});
        page.sheet.Boying = true;
        page.sheet.Din2605 = c.din2605;
        page.sheet.Sections.welds = {{"S1", 1, 2, 88.9, false, 0, 0, 0, ""},
                                     {"S2", 2, 3, 88.9, c.field, 0, 0, 0, ""},
                                     {"S3", 4, 5, 88.9, false, 0, 0, 0, ""},
                                     {"S4", 5, 6, 88.9, false, 0, 0, 0, ""}};
        if (c.field)
            page.sheet.Sections.spools = {{1, "P-1"}, {3, ""}, {4, "P-2"}};
        else
            page.sheet.Sections.spools = {{1, "P-1"}, {4, "P-2"}};
        page.sheet.IndexWelds();
        SheetPainter& painter = page.Painter();
        painter.SetPlacedSpools(true);
        for (page.walk.Row = 1; page.walk.Row <= 6; ++page.walk.Row) painter.DrawSketchRow();
        // Across a shop weld flange 3 is the spool's end flange. A field weld
        // ends the spool at pipe 2, and flange 3 stands alone between it and
        // the flange bolted to it: each closes, and no total holds flange 3.
        EXPECT_EQ(page.CountText(" 560.0"), c.field ? 0 : 1);
        EXPECT_EQ(page.CountText(" 530.0"), c.field ? 1 : 0);
        EXPECT_EQ(page.CountText(" 760.0"), 1);
        EXPECT_EQ(painter.ClosedSpools(), c.field ? 3 : 2);
        // Each spool's number where it begins, once.
        EXPECT_EQ(page.CountText("SPOOL P-1"), 1);
        EXPECT_EQ(page.CountText("SPOOL P-2"), 1);
        EXPECT_LT(page.IndexOfText("SPOOL P-1"), page.IndexOfText("2"));
        EXPECT_GT(page.IndexOfText("SPOOL P-2"), page.IndexOfText("3"));
        // Upright and plain, whatever the texts before them were.
        for (const char* name : {"SPOOL P-1", "SPOOL P-2"}) {
            const auto& call = page.canvas.calls[page.IndexOfText(name)];
            EXPECT_FALSE(call.font.bold || call.font.italic) << name;
        }
    }
}

}  // namespace
