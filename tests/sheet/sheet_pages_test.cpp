/*
 * Checks how a sheet is split into pages. LayOutPages plans the pages and returns their count, and
 * CanvasPrintPage then draws one page by index. The canvas calls are cleared between pages, so
 * each page's texts are counted on their own. The tests cover sheet numbers and continuation
 * marks, a split spool's total, and spools that are kept from standing on one spot.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sheet/sheet_page_fixture.h"

namespace {

// One spool of a start flange, `pipes` pipes and an end flange.
void OneLongSpool(SheetPage& page, int pipes) {
    // Rows start at 1, and column 0 holds the row number as the position. The spool's total is 2 ×
    // 10 + pipes × 500: 15020 for 30 pipes, 1520 for 3.
    int r = 1;
    page.SetRow(r++, {{0, "1"}, {1, "flens"}, {2, "10"}});
    for (int i = 0; i < pipes; ++i, ++r)
        page.SetRow(r, {{0, std::to_string(r)}, {1, "rør"}, {2, "500"}, {19, "60.3"}});
    page.SetRow(r, {{0, std::to_string(r)}, {1, "flens"}, {2, "10"}});
}

// Every page shows "ARK n AV pages". All but the last show "FORTS. ARK n+1", and all but the first
// show "FRA ARK n-1".
TEST(SheetPages, ASpoolLongerThanAPageIsSplitWithItsContinuationMarks) {
    SheetPage page;
    OneLongSpool(page, 30);
    const int pages = page.sheet.LayOutPages(page.canvas);
    ASSERT_GE(pages, 2);
    for (int n = 1; n <= pages; ++n) {
        SCOPED_TRACE(n);
        page.canvas.calls.clear();
        page.sheet.CanvasPrintPage(page.canvas, n - 1);
        const std::string of = " AV " + std::to_string(pages);
        EXPECT_EQ(page.CountText("ARK " + std::to_string(n) + of), 1);
        EXPECT_EQ(page.CountText("FORTS. ARK " + std::to_string(n + 1)), n < pages ? 1 : 0);
        EXPECT_EQ(page.CountText("FRA ARK " + std::to_string(n - 1)), n > 1 ? 1 : 0);
    }
}

TEST(SheetPages, ASplitSpoolsTotalIsDrawnOnceWhereItEndsAndCoversTheWholeSpool) {
    SheetPage page;
    page.sheet.Boying = true;
    OneLongSpool(page, 30);
    const int pages = page.sheet.LayOutPages(page.canvas);
    ASSERT_GE(pages, 2);
    // 2 flanges of 10 and 30 pipes of 500, said to be the spool's total.
    const std::string total = "TOTAL SPOOL 15020.0";
    for (int n = 0; n < pages; ++n) {
        page.canvas.calls.clear();
        page.sheet.CanvasPrintPage(page.canvas, n);
        int totals = 0;
        // Any text containing the number counts, so a total drawn on an earlier page would also
        // show up here.
        for (const auto& call : page.canvas.Texts())
            totals += call.text.find("15020.0") != std::string::npos;
        EXPECT_EQ(totals, n == pages - 1 ? 1 : 0) << "page " << n + 1;
        if (n == pages - 1) {
            EXPECT_EQ(page.CountText(total), 1);
        }
    }
    // A spool on one page keeps its total as it was.
    SheetPage one;
    one.sheet.Boying = true;
    OneLongSpool(one, 3);
    ASSERT_EQ(one.sheet.LayOutPages(one.canvas), 1);
    one.canvas.calls.clear();
    one.sheet.CanvasPrintPage(one.canvas, 0);
    EXPECT_EQ(one.CountText("1520.0"), 1);
}

// Spools of one page that would wrap back over each other: the page's
// sketch is tested against itself, so they go onto planned pages, where
// each stands clear of the others.
TEST(SheetPages, SpoolsThatWouldWrapOverEachOtherArePlacedApart) {
    // Two spools stay as drawn. Sixteen are moved onto planned pages, and no two pieces in a row
    // may share a position.
    for (int spools : {2, 16}) {
        SCOPED_TRACE(spools);
        SheetPage page;
        page.SetOption(kHideMaterials);
        int r = 1;
        for (int i = 0; i < spools; ++i) {
            page.SetRow(r++, {{0, std::to_string(r)}, {1, "flens"}, {2, "10"}});
            for (int k = 0; k < 2; ++k)
                page.SetRow(r++, {{0, std::to_string(r)}, {1, "rør"}, {2, "500"}, {19, "60.3"}});
            page.SetRow(r++, {{0, std::to_string(r)}, {1, "flens"}, {2, "10"}});
        }
        page.sheet.LayOutPages(page.canvas);
        // asDrawn tells whether the page sketch was kept as drawn rather than replanned.
        EXPECT_EQ(page.sheet.Layout().asDrawn, spools == 2);
        if (spools == 2)
            continue;
        for (int n = 0; n < page.sheet.Layout().PageCount(); ++n) {
            const auto& pieces = page.sheet.Layout().pages[n].pieces;
            for (std::size_t i = 1; i < pieces.size(); ++i)
                EXPECT_NE(std::make_pair(pieces[i].x, pieces[i].y),
                          std::make_pair(pieces[i - 1].x, pieces[i - 1].y))
                    << "page " << n + 1 << ": two spools on one spot";
        }
    }
}

TEST(SheetPages, ASheetThatFitsIsOnePageWithoutASheetNumber) {
    SheetPage page;
    OneLongSpool(page, 3);
    EXPECT_EQ(page.sheet.LayOutPages(page.canvas), 1);
    page.canvas.calls.clear();
    page.sheet.CanvasPrintPage(page.canvas, 0);
    // rfind with position 0 matches only a text that starts with "ARK ".
    for (const auto& call : page.canvas.Texts())
        EXPECT_EQ(call.text.rfind("ARK ", 0), std::string::npos);
}

}  // namespace
