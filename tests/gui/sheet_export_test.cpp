/*
 * Drives ExportSheet end to end on a TestProgram whose working folder holds a copy of a demo PCF,
 * and checks the PDF and PNG files it writes. PDF contents are read back through the pdftotext
 * tool and compared, blanks removed, against the texts a RecordingCanvas catches when the preview
 * prints the same sheet. PNG files are checked for size and ink with QImage. What a several-page
 * PNG export prints is caught by swapping std::cout's buffer. The failure cases check the status,
 * the error text and that no output file is left behind.
 */
#include "gui/sheet_export.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>

#include "preview/oppsett.h"
#include "preview/preview.h"
#include "tests/fakes/test_program.h"
#include "tests/gui/qt_test_app.h"

namespace {

// One of the demo spools: flanges, pipes, a bend, a tee and an open end.
const char* kExamplePcf = "examples/cooling-sw205-sp03.pcf";

// Each test gets its own TestProgram. SetUp makes the Qt application before anything paints,
// copies the demo spool in as Line1.PCF and starts the program with no arguments, so a test need
// only name the file.
class SheetExport : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureQtApp();
        std::filesystem::copy_file(std::filesystem::path(VIMO_SOURCE_DIR) / kExamplePcf,
                                   t.work / "Line1.PCF");
        t.p().Start({});
    }
    // Every output goes into the working folder, and the checks look for it there under the same
    // path.
    std::string Out(const std::string& name) { return (t.work / name).string(); }
    TestProgram t;
};

// Runs pdftotext with -raw and "-" as the output, so the text comes on standard output in
// content-stream order. It gives an empty string if the tool has not finished within 60 seconds,
// which makes the find checks fail rather than hang.
std::string PdfText(const std::string& path) {
    QProcess p;
    p.start("pdftotext", {"-raw", QString::fromStdString(path), "-"});
    if (!p.waitForFinished(60000))
        return {};
    return p.readAllStandardOutput().toStdString();
}

// Blanks are dropped on both sides of each comparison because the extractor may split or join
// words differently from the drawing calls. The cast to unsigned char keeps isspace defined for
// bytes above 127, such as those of UTF-8 letters.
std::string WithoutBlanks(std::string s) {
    std::erase_if(s, [](unsigned char c) { return std::isspace(c); });
    return s;
}

TEST_F(SheetExport, PdfHoldsTheLevelTextsThePageDraws) {
    std::string error;
    // ExportSheet returns 0 on success and fills error otherwise. Exporting a PCF also leaves
    // Line1.ppv beside it, which the next line checks.
    ASSERT_EQ(ExportSheet(t.p(), "Line1.PCF", Out("line1.pdf"), error), 0) << error;
    EXPECT_TRUE(std::filesystem::exists(t.work / "Line1.ppv"));

    // The texts the same sheet draws, taken from a recording of it.
    RecordingCanvas recording;
    // Prints the sheet the preview now holds into a recording, so the expected texts come from the
    // same drawing code as the PDF.
    t.p().preview->CanvasPrint(recording);
    // Only level texts (escapement 0) with at least 3 non-blank characters are kept, because
    // turned texts and short marks may come out of the extractor split or reordered. The SOURCE:
    // line is fitted to its cell, so it is left out here and checked on its own below.
    std::set<std::string> level;
    // The source line is fitted to its cell by the real font's widths: it
    // holds the file's name, with as much of its folder as fits.
    for (const auto& call : recording.Texts())
        if (call.font.escapement == 0 && WithoutBlanks(call.text).size() >= 3 &&
            call.text.rfind("SOURCE: ", 0) != 0)
            level.insert(WithoutBlanks(call.text));
    // Without this check an empty set would let the loop below pass while checking nothing.
    ASSERT_FALSE(level.empty());

    const std::string text = WithoutBlanks(PdfText(Out("line1.pdf")));
    for (const auto& expected : level)
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    // Only the label and the path's tail are checked, because how much of the folder comes before
    // /work/Line1.PCF depends on the font's widths.
    EXPECT_NE(text.find("SOURCE:"), std::string::npos);
    EXPECT_NE(text.find("/work/Line1.PCF"), std::string::npos);
    // The export must not have raised any message box through the test's dialogs.
    EXPECT_TRUE(t.dialogs.boxes.empty());
}

TEST_F(SheetExport, PngIsALandscapeA4PageAt150DotsPerInchOnWhite) {
    std::string error;
    ASSERT_EQ(ExportSheet(t.p(), "Line1.PCF", Out("line1.png"), error), 0) << error;
    QImage img(QString::fromStdString(Out("line1.png")));
    ASSERT_FALSE(img.isNull());
    // 1754 x 1240 pixels is landscape A4 (297 x 210 mm) at 150 dots per inch: 297 / 25.4 * 150 ≈
    // 1753.9 and 210 / 25.4 * 150 ≈ 1240.2.
    EXPECT_EQ(img.width(), 1754);
    EXPECT_EQ(img.height(), 1240);
    EXPECT_EQ(t.p().preview->pixelprmm, 6);
    // Every second pixel in each direction is sampled, giving 877 x 620 = 543,740 samples. More
    // than 1000 samples with grey below 128 count as a drawn sheet, and more than three quarters
    // pure white count as a white page.
    int dark = 0, white = 0, samples = 0;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2, ++samples) {
            dark += qGray(img.pixel(x, y)) < 128 ? 1 : 0;
            white += img.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
        }
    EXPECT_GT(dark, 1000) << "the sheet is drawn";
    EXPECT_GT(white, samples * 3 / 4) << "on a white page";
}

// A straight run of 40 pipes: more parts than one page's material list holds.
std::string LongPipelinePcf() {
    // Each of the 40 pipes runs 500 mm along x, starting where the previous one ended, with 50 as
    // the fourth end-point value. Pipe 0 runs from 0 to 500 and pipe 39 from 19500 to 20000. Lines
    // end in CR LF.
    std::string pcf =
        "ISOGEN-FILES ISOGEN.FLS\r\nUNITS-BORE MM\r\nUNITS-CO-ORDS MM\r\n"
        "PIPELINE-REFERENCE LONG-1\r\nPIPING-SPEC A1\r\n";
    for (int i = 0; i < 40; ++i)
        pcf += "PIPE\r\n    END-POINT " + std::to_string(500 * i) + " 0 0 50\r\n    END-POINT " +
               std::to_string(500 * (i + 1)) + " 0 0 50\r\n";
    return pcf;
}

// What ExportSheet writes on standard output.
std::string ExportOutput(TestProgram& t, const std::string& file, const std::string& out,
                         int& code) {
    // The old buffer is put back before returning, because captured dies at return and std::cout
    // must not be left writing into it.
    std::ostringstream captured;
    std::streambuf* saved = std::cout.rdbuf(captured.rdbuf());
    std::string error;
    code = ExportSheet(t.p(), file, out, error);
    std::cout.rdbuf(saved);
    // The status is also handed back so that the caller can ASSERT on it, since an EXPECT here
    // does not stop the test.
    EXPECT_EQ(code, 0) << error;
    return captured.str();
}

// A one-page sheet is written under exactly the given name, with no page number, and nothing is
// printed.
TEST_F(SheetExport, PngOfAOnePageSheetIsTheNamedFileAndSaysNothing) {
    int code = -1;
    EXPECT_EQ(ExportOutput(t, "Line1.PCF", Out("one.png"), code), "");
    EXPECT_TRUE(std::filesystem::exists(Out("one.png")));
    EXPECT_FALSE(std::filesystem::exists(Out("one-1.png")));
}

// A sheet of several pages gives long-1.png, long-2.png and so on, and no file of the bare name.
// The pages are counted by probing numbers from 1 until one is missing, and the printed line must
// name that count together with the first and the last file.
TEST_F(SheetExport, PngOfASheetOfSeveralPagesIsOneNumberedFilePerPage) {
    TestProgram::WriteFile(t.work / "Long.pcf", LongPipelinePcf());
    int code = -1;
    const std::string said = ExportOutput(t, "Long.pcf", Out("long.png"), code);
    ASSERT_EQ(code, 0);
    EXPECT_FALSE(std::filesystem::exists(Out("long.png"))) << "no file of the bare name";
    int pages = 0;
    while (std::filesystem::exists(Out("long-" + std::to_string(pages + 1) + ".png"))) ++pages;
    ASSERT_GT(pages, 1);
    for (int n = 1; n <= pages; ++n) {
        QImage img(QString::fromStdString(Out("long-" + std::to_string(n) + ".png")));
        EXPECT_EQ(img.size(), QSize(1754, 1240)) << "page " << n;
    }
    EXPECT_EQ(said, "arket har " + std::to_string(pages) + " sider: " + Out("long-1.png") +
                        " til " + Out("long-" + std::to_string(pages) + ".png") + "\n");

    // The PDF of the same sheet has as many pages.
    std::string error;
    ASSERT_EQ(ExportSheet(t.p(), "Long.pcf", Out("long.pdf"), error), 0) << error;
    const std::string text = PdfText(Out("long.pdf"));
    // The PDF must contain the string built with the PNG count n in both places, and no "AV "
    // followed by n + 1, so both exports agree on the number of pages.
    const std::string last = "ARK " + std::to_string(pages) + " AV " + std::to_string(pages);
    EXPECT_NE(text.find(last), std::string::npos) << last;
    EXPECT_EQ(text.find("AV " + std::to_string(pages + 1)), std::string::npos);
}

// The PNG export lays a sheet out as the PDF does: the real pipeline that gave
// 3 PNG pages against 4 PDF pages when its texts were measured at another
// resolution than they were drawn.
TEST_F(SheetExport, PngPagesAreThePdfsPages) {
    // VIMO_CORPUS_DIR is a folder of real PCF files that need not exist; without this file the
    // test is skipped, not failed.
    const auto pcf = std::filesystem::path(VIMO_CORPUS_DIR) / "glbconv__BM_CII_SISO.pcf";
    if (!std::filesystem::exists(pcf))
        GTEST_SKIP() << "no collection of real PCF files at " << pcf.parent_path();
    std::filesystem::copy_file(pcf, t.work / "siso.pcf");
    int code = -1;
    ExportOutput(t, "siso.pcf", Out("siso.png"), code);
    ASSERT_EQ(code, 0);
    int pngs = 0;
    while (std::filesystem::exists(Out("siso-" + std::to_string(pngs + 1) + ".png"))) ++pngs;
    std::string error;
    ASSERT_EQ(ExportSheet(t.p(), "siso.pcf", Out("siso.pdf"), error), 0) << error;
    const std::string text = PdfText(Out("siso.pdf"));
    ASSERT_GT(pngs, 1);
    const std::string last = "ARK " + std::to_string(pngs) + " AV " + std::to_string(pngs);
    EXPECT_NE(text.find(last), std::string::npos) << last;
}

// The cases run one after another in a single fixture, so a file a case writes stays in the folder
// for the cases after it.
struct FailureCase {
    const char* name;
    const char* sheet;  // written into the working folder when not empty
    const char* file;
    const char* out;
    int code;  // expected status, -1 for any non-zero
};

TEST_F(SheetExport, FailuresGiveANonZeroStatusAReasonAndNoOutputFile) {
    // A .ppv whose first line names another version is refused with status 1 as a PDF and with
    // some non-zero status as a PNG. A missing PCF gives 2. An output in a folder that does not
    // exist, or with the .svg extension, must fail too.
    const FailureCase cases[] = {
        {"wrong version", "Vimo Preview 0.9\r\nx\r\n", "Old.ppv", "old.pdf", 1},
        {"wrong version png", "Vimo Preview 0.9\r\nx\r\n", "Old.ppv", "old.png", -1},
        {"missing pcf", "", "Missing.pcf", "missing.pdf", 2},
        {"unwritable output", "", "Line1.PCF", "no/such/folder/line1.pdf", -1},
        {"unknown output kind", "", "Line1.PCF", "line1.svg", -1},
    };
    for (const auto& c : cases) {
        if (*c.sheet)
            TestProgram::WriteFile(t.work / c.file, c.sheet);
        std::string error;
        int code = ExportSheet(t.p(), c.file, Out(c.out), error);
        if (c.code < 0)
            EXPECT_NE(code, 0) << c.name;
        else
            EXPECT_EQ(code, c.code) << c.name;
        // Every failure must fill error and leave no output file, whatever its status.
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_FALSE(std::filesystem::exists(Out(c.out))) << c.name;
    }
    // Only the missing PCF may raise a message box, and it must be the first one; every other case
    // reports through error alone.
    EXPECT_TRUE(t.dialogs.boxes.empty() ||
                t.dialogs.boxes.front().text.find("Missing") != std::string::npos)
        << "only the failed opening of the missing file reports itself";
}

// Unattended, as -export always is: a bending sheet whose bender is not in
// force is not drawn.
TEST_F(SheetExport, ABendingSheetWithoutItsBenderWritesNothing) {
    // Unattended dialogs stand for the -export run, and BendPipe 1 under TEKNISK asks for the
    // bending sheet. CreateWindows runs first, then the benders catalogue from the fixture is
    // written to the path oppsett names.
    t.dialogs.unattended = true;
    t.p().reg.Ini().WriteString("TEKNISK", "BendPipe", "1");
    ASSERT_EQ(t.p().CreateWindows(), 0);
    TestProgram::WriteFile(t.p().oppsett->BendersFile,
                           TestProgram::ReadFile(TestProgram::Fixture("xml/benders.xml")));
    std::string error;
    // The load fails with status 1 and writes nothing. The error holds 99002, the preview keeps
    // the reason in LastLoadError, and no bender chooser is counted.
    EXPECT_EQ(ExportSheet(t.p(), "Line1.PCF", Out("line1.pdf"), error), 1);
    EXPECT_FALSE(std::filesystem::exists(Out("line1.pdf")));
    EXPECT_NE(error.find("99002"), std::string::npos) << error;
    EXPECT_EQ(t.p().preview->LastLoadError,
              "Ingen bøyemaskin for Line1.PCF (SW205-SP03): no bender named and none in "
              "force");
    EXPECT_EQ(t.dialogs.benderChoosers, 0);
}

}  // namespace
