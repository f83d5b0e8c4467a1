// Runs that start anew and further pipelines on the drawn pages: marks on the
// page of the run's first part, a spool of its own for each run, continuation
// marks only where the pipe goes on across a page break, and each pipeline's
// own pages, title and numbering.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/sheet/sheet_page_fixture.h"

namespace {

struct DrawnPage {
    SheetPagePlan plan;
    std::vector<std::string> texts;
    int Count(const std::string& text) const {
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }
    int CountStarting(const std::string& start) const {
        int n = 0;
        for (const auto& t : texts) n += t.rfind(start, 0) == 0;
        return n;
    }
};

std::vector<DrawnPage> DrawAllPages(SheetPage& page) {
    std::vector<DrawnPage> out;
    const int pages = page.sheet.LayOutPages(page.canvas);
    for (int i = 0; i < pages; ++i) {
        page.canvas.calls.clear();
        page.sheet.CanvasPrintPage(page.canvas, i);
        DrawnPage drawn{page.sheet.Layout().pages[i], {}};
        for (const auto& call : page.canvas.Texts()) drawn.texts.push_back(call.text);
        out.push_back(drawn);
    }
    return out;
}

// tests/fixtures/ppv/runs.ppv: pipeline "P-10 A" (spec CS-10): flange, pipe,
// tee, pipe, flange (rows 1-5); the tee's branch, pipe and flange (6-7, "FRA
// POS 3"); a pipe apart (8, "SEPARAT DEL"); pipeline "P-20 B" (spec SS-316),
// bolted to flange 5: flange, pipe, flange (9-11, "FRA POS 5").
void LoadRunsSheet(SheetPage& page) {
    page.sheet.SheetFileName = TestProgram::Fixture("ppv/runs.ppv");
    page.sheet.HentVisning();
    ASSERT_EQ(page.t.p().textfil.FeilNr, 0);
    ASSERT_EQ(page.sheet.bTabell.LastRow(), 11);
}

TEST(RunMarks, EachRunsMarkStandsOnceOnThePageOfItsFirstPart) {
    SheetPage page;
    LoadRunsSheet(page);
    const auto pages = DrawAllPages(page);
    const std::vector<std::pair<int, std::string>> runs = {
        {6, "FRA POS 3"}, {8, "SEPARAT DEL"}, {9, "FRA POS 5"}};
    for (const auto& [row, mark] : runs) {
        int drawn = 0;
        for (const DrawnPage& p : pages) {
            const int here = p.Count(mark);
            drawn += here;
            if (here > 0) {
                EXPECT_LE(p.plan.firstRow, row) << mark;
                EXPECT_GE(p.plan.lastRow, row) << mark;
            }
        }
        EXPECT_EQ(drawn, 1) << mark;
    }
    for (const DrawnPage& p : pages) {
        EXPECT_EQ(p.CountStarting("FORTS. ARK"), 0);
        EXPECT_EQ(p.CountStarting("FRA ARK"), 0);
    }
}

TEST(RunMarks, ARunStartsASpoolOfItsOwnPlacedApart) {
    SheetPage page;
    LoadRunsSheet(page);
    page.sheet.LayOutPages(page.canvas);
    const SheetLayout& layout = page.sheet.Layout();
    ASSERT_FALSE(layout.asDrawn);
    for (const int run : {6, 8, 9}) {
        bool begins = false;
        for (const SheetPagePlan& p : layout.pages)
            for (const SketchPiece& piece : p.pieces) {
                EXPECT_FALSE(piece.firstRow < run && run <= piece.lastRow)
                    << "row " << run << " drawn on from row " << run - 1;
                begins = begins || (piece.firstRow == run && !piece.fromEarlierPage);
            }
        EXPECT_TRUE(begins) << "row " << run;
    }
}

TEST(RunMarks, TotalsAndFlangesGoAlongThePipeOnly) {
    SheetPage page;
    LoadRunsSheet(page);
    page.sheet.Boying = true;
    std::vector<std::string> texts;
    for (const DrawnPage& p : DrawAllPages(page))
        texts.insert(texts.end(), p.texts.begin(), p.texts.end());
    auto drawn = [&](const std::string& text) {
        return std::count(texts.begin(), texts.end(), text);
    };
    // Each spool's total: rows 1-5, 6-7, 8 alone, and 9-11, whose flange 9
    // begins the run and so is a start flange. Across the run starts the
    // totals would be 410 (rows 8-9, flange 9 closing) and 710 (rows 10-11).
    EXPECT_EQ(drawn("2120.0"), 1);
    EXPECT_EQ(drawn(" 510.0"), 1);
    EXPECT_EQ(drawn(" 400.0"), 1);
    EXPECT_EQ(drawn(" 720.0"), 1);
    EXPECT_EQ(drawn(" 410.0"), 0);
    EXPECT_EQ(drawn(" 710.0"), 0);
}

TEST(RunMarks, AFlangeThatBeginsARunIsAStartFlange) {
    for (const bool runStarts : {false, true}) {
        SheetPage page;
        page.SetRow(1, {{0, "1"}, {1, "rør"}, {2, "500"}});
        page.SetRow(2, {{0, "2"}, {1, "flens"}, {2, "10"}});
        if (runStarts)
            page.sheet.Sections.runs = {{2, "SEPARAT DEL"}};
        SheetPainter& painter = page.Painter();
        painter.SetPlacedSpools(true);
        for (page.walk.Row = 1; page.walk.Row <= 2; ++page.walk.Row) painter.DrawSketchRow();
        // An end flange closes its spool; a start flange opens one.
        EXPECT_EQ(painter.ClosedSpools(), runStarts ? 0 : 1);
        EXPECT_EQ(page.CountText("SEPARAT DEL"), runStarts ? 1 : 0);
    }
}

TEST(RunMarks, EachPipelineHasItsOwnPagesTitleSpecAndNumbers) {
    SheetPage page;
    LoadRunsSheet(page);
    const auto pages = DrawAllPages(page);
    int count[2] = {0, 0};
    for (const DrawnPage& p : pages) {
        ASSERT_GE(p.plan.pipeline, 0);
        ASSERT_LE(p.plan.pipeline, 1);
        ++count[p.plan.pipeline];
        // A page holds the rows of one pipeline.
        EXPECT_EQ(page.sheet.PipelineOfRow(p.plan.firstRow), p.plan.pipeline);
        EXPECT_EQ(page.sheet.PipelineOfRow(p.plan.lastRow), p.plan.pipeline);
    }
    ASSERT_GE(count[0], 1);
    ASSERT_GE(count[1], 1);
    int seen[2] = {0, 0};
    for (const DrawnPage& p : pages) {
        const int k = p.plan.pipeline;
        ++seen[k];
        EXPECT_EQ(p.Count(k == 0 ? "P-10 A" : "P-20 B"), 1);
        EXPECT_EQ(p.Count(k == 0 ? "P-20 B" : "P-10 A"), 0);
        EXPECT_EQ(p.Count(k == 0 ? "PIPING SPEC: CS-10" : "PIPING SPEC: SS-316"), 1);
        EXPECT_EQ(p.Count("ARK " + std::to_string(seen[k]) + " AV " + std::to_string(count[k])), 1);
    }
}

// Runs of 30 pipes each, none with a flange: pages break inside runs, and
// perhaps at their starts.
TEST(RunMarks, ContinuationMarksOnlyWhereThePipeGoesOnAcrossThePageBreak) {
    SheetPage page;
    constexpr int kRuns = 4, kPipes = 30;
    for (int r = 1; r <= kRuns * kPipes; ++r)
        page.SetRow(r, {{0, std::to_string(r)}, {1, "rør"}, {2, "500"}, {19, "60.3"}});
    for (int run = 1; run < kRuns; ++run)
        page.sheet.Sections.runs.push_back(
            {run * kPipes + 1, run % 2 ? "SEPARAT DEL" : "FRA POS " + std::to_string(run)});
    const auto pages = DrawAllPages(page);
    ASSERT_GE(pages.size(), 3u);
    int atRunStarts = 0, inRuns = 0;
    for (std::size_t i = 0; i + 1 < pages.size(); ++i) {
        SCOPED_TRACE(i);
        const DrawnPage& before = pages[i];
        const DrawnPage& after = pages[i + 1];
        const int row = after.plan.firstRow;
        ASSERT_EQ(row, before.plan.lastRow + 1);
        const std::string forts = "FORTS. ARK " + std::to_string(i + 2);
        const std::string fra = "FRA ARK " + std::to_string(i + 1);
        if (page.sheet.StartsRun(row)) {
            ++atRunStarts;
            EXPECT_EQ(before.CountStarting("FORTS. ARK"), 0);
            EXPECT_EQ(after.CountStarting("FRA ARK"), 0);
            EXPECT_EQ(after.Count(page.sheet.RunMarkAt(row)), 1);
        } else {
            ++inRuns;
            EXPECT_EQ(before.Count(forts), 1);
            EXPECT_EQ(after.Count(fra), 1);
        }
    }
    // Every run start is marked on the page that holds it, at a page break
    // or inside a page, and a page never numbers more continuations than it
    // has pieces going on.
    int marked = 0;
    for (int run = 1; run < kRuns; ++run) {
        const int row = run * kPipes + 1;
        for (const DrawnPage& p : pages)
            if (p.plan.firstRow <= row && row <= p.plan.lastRow) {
                EXPECT_EQ(p.Count(page.sheet.RunMarkAt(row)), 1) << row;
                ++marked;
            }
    }
    EXPECT_EQ(marked, kRuns - 1);
    EXPECT_EQ(atRunStarts + inRuns, static_cast<int>(pages.size()) - 1);
    EXPECT_GT(inRuns, 0);
}

}  // namespace
