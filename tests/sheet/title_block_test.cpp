/*
 * Checks the title block in the page's bottom-right corner, together with the texts and boxes
 * drawn around it. Positions are measured in pixels from the exact right and bottom edges through
 * FromRight and FromBottom. The tests cover label and value cells with their fonts, long texts cut
 * or shrunk to fit, the block's frame lines, the view word, the notice box with its four lines,
 * and the logo's size, shape and conditions. GreyBmp writes the logo files into the test's work
 * folder before Draw reads them.
 */
#include <gtest/gtest.h>

#include "env/cp1252.h"
#include "tests/sheet/sheet_page_fixture.h"

namespace {

int FromRight(int mm) {
    // Mm converts millimetres to pixels, so FromRight(80) is the pixel x 80 mm left of the right
    // edge.
    return kPageW - Mm(mm);
}
int FromBottom(int mm) {
    return kPageH - Mm(mm);
}

// A bottom-up 24-bit bitmap of the given size, every pixel grey.
std::string GreyBmp(int width, int height) {
    // Rows are padded to a multiple of four bytes: width 100 gives 300 bytes, width 4 gives 12,
    // and width 1 would give 4.
    const int stride = (width * 3 + 3) / 4 * 4;
    std::string out = "BM";
    auto u32 = [&out](unsigned v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // The file size is 54 header bytes plus the pixel rows; for 100 by 40 that is 54 + 12000 =
    // 12054.
    u32(54 + stride * height), u32(0), u32(54), u32(40), u32(width), u32(height);
    out += std::string("\x01\x00\x18\x00", 4);
    u32(0), u32(stride * height), u32(0), u32(0), u32(0), u32(0);
    // Every byte is 0x80, so each channel of each pixel is the same middle value.
    out += std::string(static_cast<std::size_t>(stride * height), '\x80');
    return out;
}

}  // namespace

TEST(TitleBlock, CellsStandAgainstTheExactEdges) {
    SheetPage page;
    page.sheet.Prosjekt = "NB 123";
    page.sheet.SFI = "721";
    page.sheet.ror = "SW-1002";
    page.sheet.SourceText = "line7.pcf";
    page.sheet.SpecText = "A1";
    page.settings().EditFirmanavn = "Verft AS";
    page.settings().EditAdresse1 = "Kaia 1";
    page.settings().EditPostNummer = "6000";
    page.settings().EditPostSted = "Ålesund";
    // A fixed short date makes the date cell's text known in advance.
    page.t.clock.shortDate = "05.03.2024";
    page.Draw();

    // Every text at least of the smallest size; each value below its label.
    const struct {
        const char* text;
        int a, b;
        CanvasFont font;
    } cases[] = {
        {"Verft AS", 56, 19, {"Times New Roman", 16, true, false, kBlack, 0}},
        {"Kaia 1", 56, 11, {"Times New Roman", 12, true, false, kBlack, 0}},
        {"6000 Ålesund", 56, 4, {"Arial", 8, false, false, kBlack, 0}},
        {"PROSJEKT:", 79, 59, {"Arial", 8, false, false, kBlack, 0}},
        {"System/SFI:", 79, 49, {"Arial", 8, false, false, kBlack, 0}},
        {"RØR:", 79, 39, {"Arial", 8, false, false, kBlack, 0}},
        {"DATE:", 79, 19, {"Arial", 8, false, false, kBlack, 0}},
        {"NB 123", 75, 55, {"Arial", 8, false, false, kBlack, 0}},
        {"721", 75, 45, {"Arial", 8, false, false, kBlack, 0}},
        {"SW-1002", 75, 35, {"Arial", 8, true, false, kBlack, 0}},
        {"SOURCE: line7.pcf", 75, 31, {"Arial", 8, false, false, kBlack, 0}},
        {"PIPING SPEC: A1", 75, 27, {"Arial", 8, false, false, kBlack, 0}},
        {"05.03.2024", 78, 15, {"Arial", 9, false, false, kBlack, 0}},
    };
    for (const auto& c : cases) {
        const auto* call = page.canvas.FindText(c.text);
        ASSERT_NE(call, nullptr) << c.text;
        // a and b are millimetres from the right and bottom edges, so each text's anchor is
        // checked to the pixel, along with its font and white brush.
        EXPECT_EQ(call->args, (std::vector<int>{FromRight(c.a), FromBottom(c.b)})) << c.text;
        EXPECT_EQ(call->font, c.font) << c.text;
        EXPECT_EQ(call->brush, kWhite) << c.text;
    }
}

// A source path too long for its cell shows the file's name with as much of
// its folder as fits; a name too long is cut at its end; a firm's name too
// wide for its cell is set smaller, down to the smallest size.
TEST(TitleBlock, TextsFitTheirCells) {
    SheetPage page;
    page.sheet.SourceText =
        "/srv/design/exports/project-4711/system-721/revisions/2024-03-05/drawing-office/"
        "isometrics/for-fabrication/line7-SW-1002.pcf";
    page.sheet.ror = std::string(200, 'R');
    page.settings().EditFirmanavn = "Vestlandets Rørverksted og Skipsmontasje AS, Avd. Ulsteinvik";
    page.Draw();
    const int cellRight = kPageW - Mm(1);
    bool source = false, name = false;
    for (const auto& call : page.canvas.Texts()) {
        // 2 x size pixels a character on the recording canvas.
        const int chars = static_cast<int>(Utf8Length(call.text));
        // Only texts starting within 80 mm of the right edge lie in the title block; a
        // 10-character text at size 8 counts as 160 pixels wide and must end by 1 mm inside the
        // edge.
        if (call.args[0] >= FromRight(80)) {
            EXPECT_LE(call.args[0] + 2 * call.font.size * chars, cellRight) << call.text;
        }
        // rfind with position 0 only matches at the start, which makes this a starts-with test.
        if (call.text.rfind("SOURCE: …/", 0) == 0) {
            source = true;
            EXPECT_NE(call.text.find("/line7-SW-1002.pcf"), std::string::npos) << call.text;
        }
        if (call.text.rfind("RRR", 0) == 0) {
            name = true;
            // "…" is three bytes in UTF-8, so the last three bytes of the cut name must be the
            // ellipsis.
            EXPECT_EQ(call.text.substr(call.text.size() - 3), "…");
        }
        if (call.text == page.settings().EditFirmanavn || call.text.rfind("Vestlandets", 0) == 0) {
            // The firm's name, whole or cut, must shrink below its normal size of 16 but not below
            // 8.
            EXPECT_GE(call.font.size, 8);
            EXPECT_LT(call.font.size, 16);
        }
    }
    EXPECT_TRUE(source);
    EXPECT_TRUE(name);
}

TEST(TitleBlock, BlockLinesAreThickAndAgainstTheExactEdges) {
    SheetPage page;
    page.Draw();
    const auto lines = page.canvas.Calls("Polyline");
    ASSERT_GE(lines.size(), 6u);
    // The first polyline runs down from the top edge at 80 mm from the right, then turns along 60
    // mm above the bottom to the right edge.
    EXPECT_EQ(lines[0].args, (std::vector<int>{FromRight(80), kPageH, FromRight(80), FromBottom(60),
                                               kPageW, FromBottom(60)}));
    EXPECT_EQ(lines[1].args,
              (std::vector<int>{FromRight(60), kPageH, FromRight(60), FromBottom(20)}));
    EXPECT_EQ(lines[5].args,
              (std::vector<int>{FromRight(80), FromBottom(40), kPageW, FromBottom(40)}));
    // All six block lines share the frame's pen width of 9.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(lines[i].pen.width, 9);
}

TEST(TitleBlock, EmptyFirmTextsWithoutSettingsLeaveTheirPlacesEmpty) {
    SheetPage page;
    // With the settings form gone, the firm's texts still get drawn, but empty.
    page.t.p().oppsett.reset();
    page.Draw();
    auto at = page.TextsAt(FromRight(56), FromBottom(19));
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(at[0]->text, "");
    auto place = page.TextsAt(FromRight(56), FromBottom(4));
    ASSERT_EQ(place.size(), 1u);
    // Postcode and place are joined by a blank, as "6000 Ålesund" shows, so with both empty only
    // the blank is left.
    EXPECT_EQ(place[0]->text, " ");
}

TEST(TitleBlock, ViewWordByViewAndOption) {
    const struct {
        bool boying, option;
        const char* word;
    } cases[] = {{true, true, "BØYING"},
                 {false, true, "DELEBYGGING"},
                 {true, false, nullptr},
                 {false, false, nullptr}};
    // The word appears only with the option on; Boying chooses BØYING, otherwise DELEBYGGING.
    for (const auto& c : cases) {
        SheetPage page;
        page.sheet.Boying = c.boying;
        page.SetOption(kPrintBIGINFO, c.option);
        page.Draw();
        // Counting both words also proves the wrong word is not drawn as well.
        const int drawn = page.CountText("BØYING") + page.CountText("DELEBYGGING");
        if (!c.word) {
            EXPECT_EQ(drawn, 0);
            continue;
        }
        EXPECT_EQ(drawn, 1);
        const auto* call = page.canvas.FindText(c.word);
        ASSERT_NE(call, nullptr) << c.word;
        EXPECT_EQ(call->args, (std::vector<int>{Mm(2), Mm(2)}));
        EXPECT_EQ(call->font.color, (Rgb{192, 192, 192}));
        EXPECT_EQ(call->font.size, 20);
        EXPECT_EQ(call->font.name, "Arial Black");
    }
}

TEST(TitleBlock, NoticeBoxAndFourLines) {
    SheetPage page;
    page.Draw();
    const MmRect notice = page.painter->Furniture().notice;
    // The box ends 81 mm from the right, just left of the 80 mm title block, and 1 mm above the
    // bottom.
    EXPECT_EQ(notice.x2, kWmm - 81);
    EXPECT_EQ(notice.y2, kHmm - 1);
    EXPECT_GE(notice.Width(), 60);
    const auto boxes = page.canvas.Calls("Rectangle");
    const std::vector<int> box{Mm(notice.x1), Mm(notice.y1), Mm(notice.x2), Mm(notice.y2)};
    int found = -1;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].args == box)
            found = static_cast<int>(i);
    ASSERT_GE(found, 0);
    EXPECT_EQ(boxes[found].pen.width, 6);

    std::vector<RecordingCanvas::Call> lines;
    for (const auto& call : page.canvas.Texts())
        if (call.args[0] == Mm(notice.x1 + 2))
            lines.push_back(call);
    ASSERT_EQ(lines.size(), 4u);
    const int h = 4 * 8;  // "Mg" at size 8 on the recording canvas
    for (int i = 0; i < 4; ++i) {
        // Line i starts 1 mm below the box's top plus i × 32 pixels, so the fourth line's bottom
        // is 128 pixels below the first line's top and must stay inside the box.
        EXPECT_EQ(lines[i].args[1], Mm(notice.y1 + 1) + i * h);
        EXPECT_EQ(lines[i].font, (CanvasFont{"Arial", 8, false, false, kBlack, 0}));
        EXPECT_FALSE(lines[i].text.empty());
        EXPECT_LE(lines[i].args[1] + h, Mm(notice.y2)) << "within the box";
    }
}

// The logo stands in the firm's cell at a size in millimetres, its shape
// kept, and the firm's texts beside it, whatever the printer's resolution.
TEST(TitleBlock, LogoStandsClearOfTheFirmsNameAtASizeInMillimetres) {
    // Page sizes are scaled with each resolution, so millimetre sizes must come out the same at
    // 23, 6 and 48 pixels per mm.
    for (int px : {23, 6, 48}) {
        SCOPED_TRACE(px);
        SheetPage page;
        page.sheet.pixelprmm = px;
        page.sheet.PageWidth = 297 * px;
        page.sheet.PageHeight = 210 * px;
        page.settings().EditFirmanavn = "Verft AS";
        page.SetOption(kLogoVis);
        TestProgram::WriteFile(page.t.work / "logo.bmp", GreyBmp(100, 40));
        page.Draw();
        const auto copies = page.canvas.Calls("CopyBitmap");
        ASSERT_EQ(copies.size(), 1u);
        const auto& a = copies[0].args;
        EXPECT_EQ((a[2] - a[0]) / px, 18) << "18 mm wide";
        // 18 mm wide keeps the 100:40 shape at 7.2 mm high, which integer division gives as 7.
        EXPECT_EQ((a[3] - a[1]) / px, 7) << "as high as its shape gives";
        // The source rectangle is the whole bitmap.
        EXPECT_EQ(std::vector<int>(a.begin() + 4, a.end()), (std::vector<int>{0, 0, 100, 40}));
        EXPECT_EQ(copies[0].brush, kWhite);
        const auto* name = page.canvas.FindText("Verft AS");
        ASSERT_NE(name, nullptr);
        EXPECT_GT(name->args[0], a[2]) << "the name stands beside the logo";
    }
}

TEST(TitleBlock, LogoOnlyWhenWantedAndReadable) {
    const struct {
        bool option;
        const char* file;  // nullptr: no file
        bool warned;
    } cases[] = {{false, "grey", false},
                 {true, nullptr, false},
                 {true, "BMnonsense", true},
                 {true, "", true}};
    // No case draws the logo: with the option off even a readable file is ignored, a missing file
    // passes silently, and a broken or empty file gives a warning naming logo.bmp.
    for (const auto& c : cases) {
        SheetPage page;
        page.SetOption(kLogoVis, c.option);
        if (c.file) {
            // "grey" stands for a readable 4 by 4 bitmap; any other string is written as the
            // file's bytes.
            const std::string bytes = std::string(c.file) == "grey" ? GreyBmp(4, 4) : c.file;
            TestProgram::WriteFile(page.t.work / "logo.bmp", bytes);
        }
        page.Draw();
        EXPECT_TRUE(page.canvas.Calls("CopyBitmap").empty());
        EXPECT_EQ(page.LogHas("ADVARSEL:"), c.warned) << (c.file ? c.file : "(none)");
        if (c.warned) {
            EXPECT_TRUE(page.LogHas("logo.bmp"));
        }
    }
}
