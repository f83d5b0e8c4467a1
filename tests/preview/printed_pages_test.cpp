// Every page printed of the shared PCF files and of sheets that stress the
// pages, in both views: every part has its position number on the sketch,
// once, unless the positions are hidden, and no text is smaller than the
// smallest readable lettering.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "sheet/sheet_painter.h"
#include "tests/fakes/generated_pcf.h"
#include "tests/preview/load_support.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Sheets(const fs::path& folder) {
    std::vector<fs::path> out;
    fs::create_directories(folder);
    for (const auto& [name, text] : generated_pcf::StressSheets()) {
        TestProgram::WriteFile(folder / name, text);
        out.push_back(folder / name);
    }
    if (fs::is_directory(VIMO_CORPUS_DIR))
        for (const auto& entry : fs::directory_iterator(VIMO_CORPUS_DIR))
            if (entry.path().extension() == ".pcf")
                out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

bool IsWhole(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The part kinds that draw a symbol on the sketch.
bool DrawsASymbol(const std::string& kind) {
    static const char* kinds[] = {"rør",    "bend",  "flens",      "ventil",    "reduksjon",
                                  "t-rør",  "sadel", "t-bend",     "y-rør",     "stuss",
                                  "påsats", "lokk",  "instrument", "spesialdel"};
    return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

struct Printed {
    bool loaded = false;
    std::map<std::string, int> partNumbers;    // position numbers of parts with a symbol
    std::map<std::string, int> markerNumbers;  // position markers on the pages
    int smallestText = 1000;
    std::string smallest;
};

Printed PrintSheet(const fs::path& pcf, bool bending, bool hidePositions) {
    TestProgram t;
    MakeLoadWindows(t);
    t.dialogs.unattended = true;
    auto& ini = t.p().reg.Ini();
    ini.WriteString("TEKNISK", "Avrunding_Lengde", "0");
    if (hidePositions)
        ini.WriteString("TEKNISK", "HidePosition", "1");
    TPreviewForm& form = *t.p().preview;
    const std::string sheet = (t.work / "sheet.ppv").string();
    t.p().textfil.FeilNr = 0;
    t.p().pcf.ConvertPcf(pcf.string(), sheet);
    EXPECT_EQ(t.p().textfil.FeilNr, 0);
    if (bending) {
        const std::string bytes = TestProgram::ReadFile(sheet);
        TestProgram::WriteFile(sheet, generated_pcf::NamingBenderAll(bytes));
        TestProgram::WriteFile(t.p().oppsett->BendersFile, generated_pcf::CatalogueForSheet(bytes));
        ini.WriteString("TEKNISK", "BendPipe", "1");
    }
    form.SheetFileName = sheet;
    form.UnattendedPrint = true;
    form.HentVisning();
    Printed printed;
    // A bending sheet with a pipe of no size is refused (no bender has its row).
    if (t.p().textfil.FeilNr != 0) {
        EXPECT_TRUE(bending);
        EXPECT_NE(form.LastLoadError.find("pipe size 0.0"), std::string::npos)
            << form.LastLoadError;
        return printed;
    }
    printed.loaded = true;
    EXPECT_TRUE(form.Skriv1Click());
    for (int r = 1; r <= form.bTabell.LastRow(); ++r)
        if (DrawsASymbol(form.bTabell.Cell(1, r)) && IsWhole(form.bTabell.Cell(0, r)))
            ++printed.partNumbers[form.bTabell.Cell(0, r)];
    for (const auto& page : t.printer.pages)
        for (const auto& call : page->Texts()) {
            if (call.font.escapement == SheetPainter::kFallingEscapement && IsWhole(call.text))
                ++printed.markerNumbers[call.text];
            if (!call.text.empty() && call.font.size < printed.smallestText) {
                printed.smallestText = call.font.size;
                printed.smallest = call.text;
            }
        }
    return printed;
}

TEST(PrintedPages, EveryPartHasItsNumberOnTheSketchAndNoTextIsTooSmall) {
    TestProgram scratch;
    int loaded = 0;
    for (const fs::path& pcf : Sheets(scratch.work / "sheets")) {
        for (bool bending : {false, true}) {
            SCOPED_TRACE(pcf.filename().string() + (bending ? ", bending view" : ", part view"));
            const Printed printed = PrintSheet(pcf, bending, false);
            if (!printed.loaded)
                continue;
            ++loaded;
            EXPECT_FALSE(printed.partNumbers.empty());
            // Each part's number once on the sketch: valves, reducers, tees
            // and saddles, and in the bending view too.
            EXPECT_EQ(printed.markerNumbers, printed.partNumbers);
            EXPECT_GE(printed.smallestText, SheetPainter::kSmallestText) << printed.smallest;
        }
    }
    EXPECT_GE(loaded, 6);
}

TEST(PrintedPages, HiddenPositionsShowNoNumbers) {
    const std::string text = generated_pcf::BackToBackSpools(3);
    TestProgram scratch;
    TestProgram::WriteFile(scratch.work / "b2b.pcf", text);
    for (bool bending : {false, true}) {
        const Printed printed = PrintSheet(scratch.work / "b2b.pcf", bending, true);
        ASSERT_TRUE(printed.loaded);
        EXPECT_FALSE(printed.partNumbers.empty());
        EXPECT_TRUE(printed.markerNumbers.empty());
    }
}

}  // namespace
