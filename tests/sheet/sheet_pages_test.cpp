#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sheet/sheet_page_fixture.h"

namespace {

// One spool of a start flange, `pipes` pipes and an end flange.
void OneLongSpool(SheetPage& page, int pipes) {
    int r = 1;
    page.SetRow(r++, {{0, "1"}, {1, "flens"}, {2, "10"}});
    for (int i = 0; i < pipes; ++i, ++r)
        page.SetRow(r, {{0, std::to_string(r)}, {1, "rør"}, {2, "500"}, {19, "60.3"}});
    page.SetRow(r, {{0, std::to_string(r)}, {1, "flens"}, {2, "10"}});
}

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
    // 2 flanges of 10 and 30 pipes of 500.
    const std::string total = " 15020.0";
    for (int n = 0; n < pages; ++n) {
        page.canvas.calls.clear();
        page.sheet.CanvasPrintPage(page.canvas, n);
        int totals = 0;
        for (const auto& call : page.canvas.Texts())
            totals += call.text.find("15020.0") != std::string::npos;
        EXPECT_EQ(totals, n == pages - 1 ? 1 : 0) << "page " << n + 1 << total;
    }
}

TEST(SheetPages, ASheetThatFitsIsOnePageWithoutASheetNumber) {
    SheetPage page;
    OneLongSpool(page, 3);
    EXPECT_EQ(page.sheet.LayOutPages(page.canvas), 1);
    page.canvas.calls.clear();
    page.sheet.CanvasPrintPage(page.canvas, 0);
    for (const auto& call : page.canvas.Texts())
        EXPECT_EQ(call.text.rfind("ARK ", 0), std::string::npos);
}

}  // namespace
