/*
 * Draws a whole SheetPage and checks the furniture around the drawing: the bender block with one
 * line per pipe or bend size, the flange notes with setback and weld gap, the metric legend, the
 * compass, the reference legend, and the layout that keeps these blocks apart. Each test sets the
 * page's sheet, options, rows or program sizes before Draw, then finds texts and shapes among the
 * canvas calls and compares their positions with values built by Mm from millimetre figures or
 * from the rectangles Furniture reports. Text widths are reckoned at 16 px per character at size
 * 8.
 */
#include <gtest/gtest.h>

#include <string>

#include "pcf/tessapi.h"
#include "pcf/text_helpers.h"
#include "tests/sheet/sheet_page_fixture.h"

// One line for each size of pipe and bend on the page, the size before the
// values; a page without pipes or bends shows the sheet's size.
TEST(BenderBlock, ALineOfValuesForEachSizeNamingTheSize) {
    SheetPage page;
    page.sheet.Boying = true;
    auto& sizes = page.t.p().sizes;
    // Index 8 holds the values the Ø60.3 line must show; the 114.3 size gets its index from
    // SizeIndex and no stretch, so its line reads "Stretch: 0.0".
    sizes.PipeSizeIndex = 8;
    sizes.BenderGrip[8] = 120;
    sizes.BenderRadius[8] = 80;
    sizes.BenderStretch[8] = 2.5;
    const int large = PipeSizeTables::SizeIndex(114.3);
    sizes.BenderGrip[large] = 200;
    sizes.BenderRadius[large] = 171.4;
    // No row uses index 7, so its grip must not appear.
    sizes.BenderGrip[7] = 999;
    page.SetRow(1, {{0, "1"}, {1, "rør"}, {2, "500"}, {19, "114.3"}});
    page.SetRow(2, {{0, "2"}, {1, "bend"}, {3, "90.0"}, {19, "60.3"}});
    page.SetRow(3, {{0, "3"}, {1, "flens"}, {19, "88.9"}});
    page.t.p().bendForm->BenderList = {"B-60", "Hydro 2"};
    // ItemIndex 1 picks the second list entry for the block's heading.
    page.t.p().bendForm->ItemIndex = 1;
    page.Draw();

    const MmRect box = page.painter->Furniture().bender;
    const auto* name = page.canvas.FindText("BENDER: Hydro 2");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->args, (std::vector<int>{Mm(box.x1 + 1), Mm(box.y1 + 1)}));
    EXPECT_EQ(name->font, (CanvasFont{"Arial", 10, true, false, kBlack, 0}));
    const std::vector<std::vector<std::string>> lines = {
        {"Ø60.3", "Grip: 120.0", "Radius: 80.0", "Stretch: 2.5"},
        {"Ø114.3", "Grip: 200.0", "Radius: 171.4", "Stretch: 0.0"}};
    // Lines are checked from the heading's y downwards, each strictly lower than the last, and
    // within a line each value strictly right of the one before.
    int lastY = name->args[1];
    for (const auto& line : lines) {
        const auto* size = page.canvas.FindText(line[0]);
        ASSERT_NE(size, nullptr) << line[0];
        EXPECT_GT(size->args[1], lastY) << "each size on a line of its own, smallest first";
        lastY = size->args[1];
        int lastX = size->args[0];
        for (std::size_t k = 1; k < line.size(); ++k) {
            const auto* value = page.canvas.FindText(line[k]);
            ASSERT_NE(value, nullptr) << line[k];
            EXPECT_EQ(value->args[1], size->args[1]) << line[k];
            EXPECT_GT(value->args[0], lastX) << line[k] << " after the size";
            lastX = value->args[0];
            EXPECT_FALSE(value->font.bold);
            EXPECT_EQ(value->font.size, 8);
            // At 16 px per character, each value must end inside the box's right edge.
            EXPECT_LE(value->args[0] + 16 * static_cast<int>(line[k].size()), Mm(box.x2));
        }
    }
    EXPECT_EQ(page.CountText("Ø88.9"), 0) << "a flange needs no bender row";
    EXPECT_EQ(page.CountText("Grip: 999.0"), 0);
    bool drawn = false;
    for (const auto& r : page.canvas.Calls("Rectangle"))
        drawn |= r.args == std::vector<int>{Mm(box.x1), Mm(box.y1), Mm(box.x2), Mm(box.y2)};
    EXPECT_TRUE(drawn);
    // A point 32 px below the last line's y must still lie in the box.
    EXPECT_GE(lastY + 32, Mm(box.y1)) << "the lines stand in the box";
    EXPECT_LE(lastY + 32, Mm(box.y2));
}

TEST(BenderBlock, OnlyInTheBendingViewAndZeroWithoutData) {
    for (bool boying : {true, false}) {
        SheetPage page;
        page.sheet.Boying = boying;
        // With no bend form the heading has an empty name, grip reads 0.0 and the one size line is
        // the sheet's Ø21.3.
        page.t.p().bendForm.reset();
        page.Draw();
        EXPECT_EQ(page.CountText("BENDER: "), boying ? 1 : 0);
        EXPECT_EQ(page.CountText("Grip: 0.0"), boying ? 1 : 0);
        EXPECT_EQ(page.CountText("Ø21.3"), boying ? 1 : 0) << "the sheet's size";
        // The reference legend's box is there in both views.
        EXPECT_EQ(page.canvas.Calls("RoundRect").size(), 1u);
    }
}

TEST(FlangeNotes, SetbackAndWeldGapInTheChosenDecimals) {
    const struct {
        int decimals;
        double setback, gap;
        std::string setbackText, gapLine;  // gapLine empty: no weld gap line
    } cases[] = {
        {1, 10, 0, "10.0", ""},
        {0, 10, 3, "10", "SVEISEGAP 3mm"},
        {1, 10, 3, "10.0", "SVEISEGAP 3.0mm"},
        {2, 2.5, -1, "2.50", ""},
        {-1, 2.5, 0.75, "2.5", "SVEISEGAP 0.75mm"},
    };
    // Decimals -1 keeps each value's own digits (2.5, 0.75); a gap of 0 or -1 leaves out the weld
    // gap line.
    for (const auto& c : cases) {
        SheetPage page;
        page.t.p().LengthDecimals = c.decimals;
        page.sheet.FlensFremtrekk = c.setback;
        page.sheet.sveisegap = c.gap;
        page.Draw();
        const auto* line = page.canvas.FindText(c.setbackText + "mm FREMTREKK");
        ASSERT_NE(line, nullptr) << c.setbackText;
        EXPECT_EQ(line->args, (std::vector<int>{Mm(80), Mm(35) + 4 * 9}));
        // The bare setback number and the gap line are found by their fixed start points.
        const auto key = page.TextsAt(Mm(91), Mm(56));
        ASSERT_EQ(key.size(), 1u);
        EXPECT_EQ(key[0]->text, c.setbackText);
        EXPECT_EQ(key[0]->font.size, 8);
        const auto gap = page.TextsAt(Mm(80), Mm(65));
        if (c.gapLine.empty()) {
            EXPECT_TRUE(gap.empty()) << c.gap;
        } else {
            ASSERT_EQ(gap.size(), 1u);
            EXPECT_EQ(gap[0]->text, c.gapLine);
        }
    }
}

TEST(MetricLegend, OptionsLeaveOutEachPart) {
    const struct {
        bool hideMetric, hideFlanges;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SheetPage page;
        page.SetOption(kHideVimoMetric, c.hideMetric);
        page.SetOption(kHideFlangeInfo, c.hideFlanges);
        page.Draw();
        EXPECT_EQ(page.CountText("VIMO-METRIC"), c.hideMetric ? 0 : 1);
        // The three arcs belong to the metric legend and go with it.
        EXPECT_EQ(page.canvas.Calls("Arc").size(), c.hideMetric ? 0u : 3u);
        EXPECT_EQ(page.CountText("ALLE FLENSER HAR"), c.hideFlanges ? 0 : 1);
        EXPECT_EQ(page.CountText("OVERMÅL"), c.hideFlanges ? 0 : 1);
    }
}

TEST(MetricLegend, BendArcsAndDashedCentreLines) {
    SheetPage page;
    page.Draw();
    const auto arcs = page.canvas.Calls("Arc");
    ASSERT_EQ(arcs.size(), 3u);
    const std::vector<int> rays{Mm(85), Mm(21), Mm(93), Mm(29)};
    const struct {
        int x1, y1, x2, y2;
        bool dashed;
    } expected[] = {{85, 13, 101, 29, false}, {89, 17, 97, 25, false}, {87, 15, 99, 27, true}};
    for (int i = 0; i < 3; ++i) {
        std::vector<int> args{Mm(expected[i].x1), Mm(expected[i].y1), Mm(expected[i].x2),
                              Mm(expected[i].y2)};
        args.insert(args.end(), rays.begin(), rays.end());
        EXPECT_EQ(arcs[i].args, args);
        EXPECT_EQ(arcs[i].pen.dashed, expected[i].dashed);
        EXPECT_EQ(arcs[i].pen.width, 1);
    }
    // Every dashed element sets the pen back: nothing after the legend is dashed.
    EXPECT_FALSE(page.canvas.pen.dashed);
    // The page's last call is also drawn with an undashed pen.
    EXPECT_FALSE(page.canvas.calls.back().pen.dashed);
}

TEST(Compass, OnlyWithItsOptionAndWithItalicSideWords) {
    for (bool on : {false, true}) {
        SheetPage page;
        page.SetOption(kShowCompass, on);
        page.Draw();
        EXPECT_EQ(page.CountText("FORW"), on ? 1 : 0);
        if (!on)
            continue;
        const struct {
            const char* word;
            bool italic;
            int escapement;
        } words[] = {{"FORW", true, 266}, {"AFT", true, 266}, {"PS", true, 3334},
                     {"SB", true, 3334},  {"UP", false, 0},   {"DOWN", false, 0}};
        for (const auto& w : words) {
            const auto* call = page.canvas.FindText(w.word);
            ASSERT_NE(call, nullptr) << w.word;
            EXPECT_EQ(call->font.italic, w.italic) << w.word;
            EXPECT_EQ(call->font.escapement, w.escapement) << w.word;
            EXPECT_EQ(call->font.size, 8) << w.word;
        }
        // "AFT" ends 1 mm left of the arrows: its width (3 characters at size 8) is taken off.
        const MmRect box = page.painter->Furniture().compass;
        const int a = box.x1 + 8, e = box.y1 + 16;
        EXPECT_EQ(page.canvas.FindText("AFT")->args,
                  (std::vector<int>{Mm(a - 1) - 3 * 8 * 2, Mm(e)}));
        EXPECT_EQ(page.canvas.FindText("UP")->args,
                  (std::vector<int>{Mm(box.x1 + 15), Mm(box.y1 + 4) - 4 * 8}));
        // Every word's start point lies inside the compass box.
        for (const auto& w : words) {
            const auto* call = page.canvas.FindText(w.word);
            EXPECT_GE(call->args[0], Mm(box.x1)) << w.word;
            EXPECT_LT(call->args[0], Mm(box.x2)) << w.word;
            EXPECT_GE(call->args[1], Mm(box.y1)) << w.word;
            EXPECT_LT(call->args[1], Mm(box.y2)) << w.word;
        }
    }
}

TEST(ReferenceLegend, RoundedBoxCrossAndWords) {
    SheetPage page;
    page.Draw();
    const MmRect legend = page.painter->Furniture().legend;
    const int x0 = legend.x1, y0 = legend.y1;
    // 1 mm clear of the title block, which starts at kWmm - 80.
    EXPECT_EQ(legend.x2, kWmm - 81) << "beside the title block";
    const auto boxes = page.canvas.Calls("RoundRect");
    ASSERT_EQ(boxes.size(), 1u);
    // A 20 by 19 mm box with 2 mm corner rounding, drawn with a width-12 pen.
    EXPECT_EQ(boxes[0].args,
              (std::vector<int>{Mm(x0), Mm(y0), Mm(x0 + 20), Mm(y0 + 19), Mm(2), Mm(2)}));
    EXPECT_EQ(boxes[0].pen.width, 12);
    const auto* word = page.canvas.FindText("REFERANSE");
    ASSERT_NE(word, nullptr);
    // Centred under the cross: 9 characters of 16 px.
    EXPECT_EQ(word->args, (std::vector<int>{Mm(x0 + 10) - 9 * 8, Mm(y0 + 14)}));
    EXPECT_EQ(word->font.size, 8);
    EXPECT_TRUE(word->font.bold);
    const auto* zero = page.canvas.FindText("0°");
    ASSERT_NE(zero, nullptr);
    // "0°" starts 9 mm in and 32 px above y0 + 4.
    EXPECT_EQ(zero->args, (std::vector<int>{Mm(x0 + 9), Mm(y0 + 4) - 4 * 8}));
    // The flange notes take the bold style the legend left.
    EXPECT_TRUE(page.canvas.FindText("ALLE FLENSER HAR")->font.bold);
}

// The blocks beside the title block stand one above the other, each clear of
// the others, of the title block and of the material list, in every view and
// with every option; the list moves up when they need the room.
TEST(Furniture, BlocksBesideTheTitleBlockStandClearOfEachOther) {
    // Rows for 0, 1 or 6 sizes, bending view off or on, compass off or on: twelve layouts.
    for (int sizes : {0, 1, 6}) {
        for (bool boying : {false, true}) {
            for (bool compass : {false, true}) {
                SCOPED_TRACE(testing::Message() << sizes << boying << compass);
                SheetPage page;
                page.sheet.Boying = boying;
                page.SetOption(kShowCompass, compass);
                for (int i = 0; i < sizes; ++i)
                    page.SetRow(i + 1, {{0, std::to_string(i + 1)},
                                        {1, "rør"},
                                        {19, NumToText(0, 1, PipeSizeTables::Diameter()[i + 4])}});
                page.Draw();
                const FurnitureLayout& f = page.painter->Furniture();
                std::vector<MmRect> blocks = {f.notice, f.legend};
                if (boying)
                    blocks.push_back(f.bender);
                if (compass)
                    blocks.push_back(f.compass);
                // The title block, and the list's heading and one line above it.
                const MmRect title{kWmm - 80, kHmm - 60, kWmm, kHmm};
                // Only the list's heading and one line, the 10 mm above listBase, are checked.
                const MmRect list{f.listEdges.front(), f.listBase - 10, kWmm, f.listBase};
                auto overlap = [](const MmRect& a, const MmRect& b) {
                    // Strict comparisons, so blocks that only share an edge do not count as
                    // overlapping.
                    return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
                };
                for (std::size_t i = 0; i < blocks.size(); ++i) {
                    EXPECT_FALSE(overlap(blocks[i], title)) << i;
                    EXPECT_FALSE(overlap(blocks[i], list)) << i;
                    EXPECT_GE(blocks[i].y1, f.columnTop) << i;
                    for (std::size_t j = i + 1; j < blocks.size(); ++j)
                        EXPECT_FALSE(overlap(blocks[i], blocks[j])) << i << " " << j;
                }
                // The list's base never falls below the title block's top edge at kHmm - 60.
                EXPECT_LE(f.listBase, kHmm - 60);
            }
        }
    }
}
