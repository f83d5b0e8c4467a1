// The drawn pages are read as a fitter reads them: every word of a PDF page,
// with the box a PDF text extractor gives it (pdftotext -bbox: the
// axis-parallel box around each word, turned words included). No word may
// stand on another (an overlap of more than a third of the smaller box) nor
// run off its page, over the shared PCF files and over test sheets that
// stress the pages, in both views and with the options that add or take
// away drawings.

#include <gtest/gtest.h>

#include <QProcess>
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "gui/sheet_export.h"
#include "pcf/text_helpers.h"
#include "preview/oppsett.h"
#include "preview/preview.h"
#include "tests/fakes/generated_pcf.h"
#include "tests/fakes/test_program.h"
#include "tests/gui/qt_test_app.h"

namespace {

namespace fs = std::filesystem;

struct Word {
    double x1, y1, x2, y2;
    std::string text;
};

struct Page {
    double width = 0, height = 0;
    std::vector<Word> words;
};

double Attribute(const std::string& tag, const std::string& name) {
    const auto at = tag.find(name + "=\"");
    return at == std::string::npos ? 0 : std::stod(tag.substr(at + name.size() + 2));
}

// The pages of a PDF with their words, as pdftotext -bbox gives them.
std::vector<Page> ReadPages(const fs::path& pdf) {
    QProcess p;
    p.start("pdftotext", {"-bbox", QString::fromStdString(pdf.string()), "-"});
    if (!p.waitForFinished(120000))
        return {};
    const std::string out = p.readAllStandardOutput().toStdString();
    std::vector<Page> pages;
    for (std::size_t at = out.find("<page "); at != std::string::npos;
         at = out.find("<page ", at + 1)) {
        Page page;
        const std::string tag = out.substr(at, out.find('>', at) - at);
        page.width = Attribute(tag, "width");
        page.height = Attribute(tag, "height");
        const std::size_t end = out.find("</page>", at);
        for (std::size_t w = out.find("<word ", at); w != std::string::npos && w < end;
             w = out.find("<word ", w + 1)) {
            const std::size_t close = out.find('>', w);
            const std::string word = out.substr(w, close - w);
            const std::size_t textEnd = out.find("</word>", close);
            page.words.push_back({Attribute(word, "xMin"), Attribute(word, "yMin"),
                                  Attribute(word, "xMax"), Attribute(word, "yMax"),
                                  out.substr(close + 1, textEnd - close - 1)});
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

// Every fault of the pages: a word on another, a word off its page.
std::vector<std::string> Faults(const std::vector<Page>& pages) {
    std::vector<std::string> faults;
    for (std::size_t n = 0; n < pages.size(); ++n) {
        const Page& page = pages[n];
        const std::string where = "page " + std::to_string(n + 1) + ": ";
        for (std::size_t i = 0; i < page.words.size(); ++i) {
            const Word& a = page.words[i];
            if (a.x1 < 0 || a.y1 < 0 || a.x2 > page.width || a.y2 > page.height)
                faults.push_back(where + "'" + a.text + "' off the page at " +
                                 std::to_string(a.x1) + "," + std::to_string(a.y1));
            for (std::size_t j = i + 1; j < page.words.size(); ++j) {
                const Word& b = page.words[j];
                const double w = std::min(a.x2, b.x2) - std::max(a.x1, b.x1);
                const double h = std::min(a.y2, b.y2) - std::max(a.y1, b.y1);
                if (w <= 0 || h <= 0)
                    continue;
                const double smaller =
                    std::min((a.x2 - a.x1) * (a.y2 - a.y1), (b.x2 - b.x1) * (b.y2 - b.y1));
                if (w * h > smaller / 3)
                    faults.push_back(where + "'" + a.text + "' on '" + b.text + "' at " +
                                     std::to_string(a.x1) + "," + std::to_string(a.y1));
            }
        }
    }
    return faults;
}

// The options a page is drawn with.
struct Options {
    const char* name;
    bool bending;
    std::vector<const char*> on;  // TEKNISK keys set to 1
    bool logo = false;
};

class SheetTextBoxes : public ::testing::Test {
  protected:
    void SetUp() override { EnsureQtApp(); }

    // Exports the PCF with the options into a PDF and gives its faults; the
    // number of pages in `pages`.
    std::vector<std::string> Check(const fs::path& pcf, const Options& options, int& pages) {
        TestProgram t;
        t.dialogs.unattended = true;
        t.p().Start({});
        auto& ini = t.p().reg.Ini();
        ini.WriteString("TEKNISK", "Avrunding_Lengde", "0");
        for (const char* key : options.on) ini.WriteString("TEKNISK", key, "1");
        if (options.logo) {
            ini.WriteString("STANDARD", "Logo_Vis", "1");
            ini.WriteString("STANDARD", "Firma_Navn", "Vestlandets Rørverksted AS");
            ini.WriteString("STANDARD", "Firma_PostAdresse", "Kaiveien 12");
            TestProgram::WriteFile(t.work / "logo.bmp", GreyBmp(120, 60));
        }
        fs::copy_file(pcf, t.work / pcf.filename());
        std::string error;
        std::string source = pcf.filename().string();
        // The part-building export converts the PCF; a bending sheet names a
        // bender of every size it has, with no grip.
        EXPECT_EQ(ExportSheet(t.p(), source, (t.work / "part.pdf").string(), error), 0)
            << pcf.filename() << error;
        if (options.bending) {
            const std::string sheet = TPreviewForm::SheetPathFor((t.work / source).string());
            const std::string bytes = TestProgram::ReadFile(sheet);
            TestProgram::WriteFile(t.work / "bending.ppv", generated_pcf::NamingBenderAll(bytes));
            TestProgram::WriteFile(t.p().oppsett->BendersFile,
                                   generated_pcf::CatalogueForSheet(bytes));
            ini.WriteString("TEKNISK", "BendPipe", "1");
            source = "bending.ppv";
        }
        const fs::path pdf = t.work / "sheet.pdf";
        if (ExportSheet(t.p(), source, pdf.string(), error) != 0) {
            // A pipe of no size (a bore the tables do not know) has no
            // bender row: its bending sheet is refused, never drawn.
            EXPECT_TRUE(options.bending) << error;
            EXPECT_NE(t.p().preview->LastLoadError.find("for pipe size 0.0"), std::string::npos)
                << t.p().preview->LastLoadError;
            pages = -1;
            return {};
        }
        const std::vector<Page> read = ReadPages(pdf);
        pages = static_cast<int>(read.size());
        return Faults(read);
    }

    // A bottom-up 24-bit bitmap, every pixel grey.
    static std::string GreyBmp(int width, int height) {
        const int stride = (width * 3 + 3) / 4 * 4;
        std::string out = "BM";
        auto u32 = [&out](unsigned v) {
            for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        u32(54 + stride * height), u32(0), u32(54), u32(40), u32(width), u32(height);
        out += std::string("\x01\x00\x18\x00", 4);
        u32(0), u32(stride * height), u32(0), u32(0), u32(0), u32(0);
        out += std::string(static_cast<std::size_t>(stride * height), '\x80');
        return out;
    }

    // The shared PCF files, and the stress sheets written into `folder`.
    static std::vector<fs::path> Sheets(const fs::path& folder, bool corpus) {
        std::vector<fs::path> out;
        fs::create_directories(folder);
        for (const auto& [name, text] : generated_pcf::StressSheets()) {
            TestProgram::WriteFile(folder / name, text);
            out.push_back(folder / name);
        }
        if (corpus && fs::is_directory(VIMO_CORPUS_DIR))
            for (const auto& entry : fs::directory_iterator(VIMO_CORPUS_DIR))
                if (entry.path().extension() == ".pcf")
                    out.push_back(entry.path());
        std::sort(out.begin(), out.end());
        return out;
    }

    void ExpectNoFaults(const Options& options, bool corpus) {
        TestProgram scratch;
        int checked = 0;
        for (const fs::path& pcf : Sheets(scratch.work / "sheets", corpus)) {
            SCOPED_TRACE(pcf.filename().string() + ", " + options.name);
            int pages = 0;
            const std::vector<std::string> faults = Check(pcf, options, pages);
            if (pages < 0)
                continue;
            EXPECT_GT(pages, 0);
            std::ostringstream list;
            for (std::size_t i = 0; i < faults.size() && i < 10; ++i) list << faults[i] << "\n";
            EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << list.str();
            ++checked;
        }
        EXPECT_GE(checked, 3);
    }
};

TEST_F(SheetTextBoxes, NoWordOnAnotherNorOffThePageInThePartBuildingView) {
    ExpectNoFaults({"part-building view", false, {}}, true);
}

TEST_F(SheetTextBoxes, NoWordOnAnotherNorOffThePageInTheBendingView) {
    ExpectNoFaults({"bending view", true, {}}, true);
}

// Without the material list a page holds more of the sketch: spools that
// would wrap over each other are placed apart.
TEST_F(SheetTextBoxes, NoWordOnAnotherWithoutTheMaterialList) {
    ExpectNoFaults({"without the material list", false, {"HideMaterials"}}, false);
    ExpectNoFaults({"bending, without the material list", true, {"HideMaterials"}}, false);
}

TEST_F(SheetTextBoxes, NoWordOnAnotherWithEverythingShownOrHidden) {
    ExpectNoFaults({"everything shown", true, {"ShowCompass", "PrintBIGINFO"}, true}, false);
    ExpectNoFaults({"everything hidden",
                    true,
                    {"HidePosition", "HideMaterials", "HideRefs", "HideBendTotalLine",
                     "HideFlangeInfo", "HideVimoMetric", "AutoHideFlangeSize"}},
                   false);
    ExpectNoFaults(
        {"part-building, everything shown", false, {"ShowCompass", "PrintBIGINFO"}, true}, false);
}

}  // namespace
