// What a page tells the shop: parts there already drawn dotted and left out
// of the lists, each listed part's material and description in whole, the
// welds by number at their joints and in the weld list, and the cut list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sheet/sheet_page_fixture.h"

namespace {

constexpr int kListLeft = (kWmm - 100) * kPx;

// The list texts (font size 5) drawn at a column, mm from the list's left edge.
std::vector<std::string> ListColumn(const RecordingCanvas& canvas, int mm) {
    std::vector<std::string> texts;
    for (const auto& call : canvas.Texts())
        if (call.font.size == 5 && call.args[0] == kListLeft + mm * kPx)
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
    int sketchOnes = 0;
    for (const auto& call : page.canvas.Texts())
        sketchOnes += call.text == "1" && call.font.size != 5;
    EXPECT_EQ(sketchOnes, 1);
    const std::vector<std::string> positions = ListColumn(page.canvas, 1);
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
    std::vector<std::string> item = ListColumn(page.canvas, 35);
    ASSERT_EQ(item.size(), 6u);  // heading, four lines of the first flange, the second
    // Broken between words, and within the word too long for a line; nothing
    // is lost.
    auto withoutBlanks = [](std::string text) {
        std::erase(text, ' ');
        return text;
    };
    std::string joined;
    for (std::size_t i = 1; i < 5; ++i) {
        page.canvas.font.size = 5;
        EXPECT_LE(page.canvas.TextWidth(item[i]), 34 * kPx) << item[i];
        joined += item[i];
    }
    EXPECT_EQ(withoutBlanks(joined), withoutBlanks("flens: " + description + longWord));
    EXPECT_EQ(item[3] + item[4], longWord);
    EXPECT_EQ(item[5], "flens");
    std::vector<std::string> material = ListColumn(page.canvas, 26);
    EXPECT_EQ(material, (std::vector<std::string>{"Material", "A105N NORSOK", "M-630 MDS", ""}));
    // The second flange stands above the first one's four lines.
    EXPECT_EQ(painter.MaterialLines(), 5);
}

TEST(ShopLists, WeldsAreNumberedAtTheirJointsAndListedWithTheCuts) {
    SheetPage page;
    page.SetRow(1, {{0, "1"}, {1, "rør"}, {2, "500"}, {19, "88.9"}});
    page.SetRow(2, {{0, "2"}, {1, "flens"}, {2, "30"}, {19, "88.9"}});
    page.sheet.Sections.welds = {{"S1", 1, 2, 88.9, false, 0, 0, 0, ""},
                                 {"S2", 2, 0, 88.9, true, 0, 0, 0, "W-7"}};
    page.sheet.Sections.ends = {{1, "PL", "BW"}};
    page.sheet.IndexWelds();
    page.Draw();
    // On the sketch (font size 6) and in the weld list.
    for (const char* number : {"S1", "S2"}) EXPECT_EQ(page.CountText(number), 2) << number;
    EXPECT_EQ(ListColumn(page.canvas, 1),
              (std::vector<std::string>{"Pos.no", "1", "2", "Nr.", "S1", "S2", "SVEISELISTE",
                                        "Pos.no", "1", "KAPPLISTE"}));
    EXPECT_EQ(ListColumn(page.canvas, 27),
              (std::vector<std::string>{"Utføres", "VERKSTED", "MONTASJE", "Kapplengde", "500"}));
    EXPECT_EQ(ListColumn(page.canvas, 47),
              (std::vector<std::string>{"Id", "", "W-7", "Ende 1", "PL"}));
    EXPECT_EQ(ListColumn(page.canvas, 67), (std::vector<std::string>{"Ende 2", "BW"}));
    // The weld after the flange is drawn where the flange ends, the first
    // where it begins: S1 before the flange's symbol, S2 after it.
    EXPECT_LT(page.IndexOfText("S1"), page.IndexOfText("S2"));
}

}  // namespace
