/*
 * Tests loading preview sheet files into the preview form through HentVisning. Each test writes a
 * sheet's bytes into the work folder, points SheetFileName at them and then reads the results: the
 * header fields, the cell table bTabell, the pipe-size index, the bender chosen and the error
 * number in textfil.FeilNr. Many tests load twice on one fixture, to check what a second load
 * keeps, replaces or empties. A fuzz loop feeds truncated and garbled sheets and catalogues and
 * checks that each load ends with one of a few known error numbers. Helpers build sheets line by
 * line with CRLF endings, converted to CP1252.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "env/cp1252.h"
#include "pcf/ppv_reader.h"
#include "tests/pcf/convert_support.h"
#include "tests/preview/load_support.h"

namespace {

class SheetLoaderTest : public ::testing::Test {
  protected:
    SheetLoaderTest() { MakeLoadWindows(t); }

    TPreviewForm& preview() { return *t.p().preview; }
    // The error number left by the last load or conversion; the clean loads in this file expect 0
    // here.
    int FeilNr() { return t.p().textfil.FeilNr; }

    // Loads a fixture sheet (copied into the working folder).
    void LoadFixture(const std::string& name) {
        LoadBytes(TestProgram::ReadFile(TestProgram::Fixture("ppv/" + name)), name);
    }
    // The name matters as well as the bytes, because load errors and log lines quote it
    // ("bending.ppv", "huge.ppv").
    void LoadBytes(const std::string& bytes, const std::string& name = "sheet.ppv") {
        preview().SheetFileName = WorkFile(t, name, bytes);
        preview().HentVisning();
    }
    // A fixture sheet with one header line (1-based) replaced.
    std::string WithLine(const std::string& fixture, int lineNumber, const std::string& text) {
        std::string bytes = TestProgram::ReadFile(TestProgram::Fixture("ppv/" + fixture));
        std::size_t start = 0;
        // For lineNumber 1 the loop does not run and start stays 0.
        for (int i = 1; i < lineNumber; ++i) start = bytes.find("\r\n", start) + 2;
        std::size_t end = bytes.find("\r\n", start);
        return bytes.substr(0, start) + Utf8ToCp1252(text) + bytes.substr(end);
    }
    void SetIni(const std::string& section, const std::string& key, const std::string& value) {
        t.p().reg.Ini().WriteString(section, key, value);
    }

    TestProgram t;
};

}  // namespace

TEST_F(SheetLoaderTest, ConvertedSheetFillsFieldsAndTable) {
    LoadFixture("sheet8.ppv");
    EXPECT_EQ(FeilNr(), 0);
    EXPECT_EQ(preview().SourceText, "C:/spool/P-8.pcf");
    EXPECT_EQ(preview().SpecText, "CS-10");
    EXPECT_EQ(preview().Prosjekt, "Prosjekt");
    EXPECT_EQ(preview().SFI, "SFI");
    EXPECT_EQ(preview().ror, "P-8");
    EXPECT_TRUE(preview().Din2605);
    EXPECT_FALSE(preview().Boying);  // line 9 = 1: part-building view
    EXPECT_DOUBLE_EQ(preview().sveisegap, 3.0);
    EXPECT_DOUBLE_EQ(preview().FlensFremtrekk, 10.0);
    EXPECT_EQ(t.p().bendForm->BenderName, "NO BENDER SELECTED");
    const SheetTable& tab = preview().bTabell;
    // Cell takes (column, row); row 0 holds the headings and part rows start at 1.
    EXPECT_EQ(tab.Cell(1, 0), "rørdel");
    EXPECT_EQ(tab.Cell(21, 0), "radius");
    EXPECT_EQ(tab.Cell(22, 0), "");  // beyond C = 21
    EXPECT_EQ(tab.Cell(1, 4), "rør");
    EXPECT_EQ(tab.Cell(2, 4), "1000.0");  // trimmed
    EXPECT_EQ(tab.Cell(19, 4), "60.3");
    EXPECT_EQ(tab.Cell(10, 8), "E8");
    // The pipe rows' diameter decides the index, not line 13.
    EXPECT_EQ(t.p().sizes.PipeSizeIndex, 8);
    // A clean load puts up no message box.
    EXPECT_TRUE(t.dialogs.boxes.empty());
}

// sheet5 holds five part rows and sheet8 more, so rows 6 to 8 filled by the first load must read
// empty after the second. The hand-set cells lie outside any layout and must be gone too.
TEST_F(SheetLoaderTest, ASheetAfterALongerOneHoldsOnlyItsOwnCells) {
    LoadFixture("sheet8.ppv");
    // Cells no sheet file of this layout sets: beyond its columns and far below.
    preview().bTabell.SetCell(23, 3, "materiale");
    preview().bTabell.SetCell(2, 150, "999.0");
    LoadFixture("sheet5.ppv");
    const SheetTable& tab = preview().bTabell;
    // Column 10 carries "N1" to "N5" in sheet5, where sheet8 has "E1" and onwards.
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(tab.Cell(10, r), "N" + std::to_string(r)) << r;
    for (int r = 6; r <= 8; ++r)
        for (int c = 0; c < SheetTable::kColumns; ++c)
            EXPECT_EQ(tab.Cell(c, r), "") << c << "," << r;
    EXPECT_EQ(tab.Cell(23, 3), "");
    EXPECT_EQ(tab.Cell(2, 150), "");
    EXPECT_EQ(tab.Cell(1, 0), "rørdel") << "the headings are the new file's";
    EXPECT_EQ(preview().ror, "P-5");
}

TEST_F(SheetLoaderTest, WrongVersionKeepsThePreviousSheet) {
    // The same check runs with the version dialog off and then on. Clearing boxes first makes the
    // box count apply to this pass only.
    for (bool dialog : {false, true}) {
        SCOPED_TRACE(dialog);
        t.dialogs.boxes.clear();
        LoadFixture("sheet8.ppv");
        preview().ShowVersionDialog = dialog;
        LoadFixture("wrong_version.ppv");
        // 99001 is the wrong-version number, and the previous sheet's header and cells are left as
        // they were.
        EXPECT_EQ(FeilNr(), 99001);
        EXPECT_EQ(preview().ror, "P-8");
        EXPECT_EQ(preview().bTabell.Cell(10, 6), "E6");
        EXPECT_EQ(preview().bTabell.Cell(10, 1), "E1");
        if (dialog) {
            ASSERT_EQ(t.dialogs.boxes.size(), 1u);
            EXPECT_EQ(t.dialogs.boxes[0].title, "FEIL");
            EXPECT_EQ(t.dialogs.boxes[0].text, "Feil versjon av filen");
        } else {
            EXPECT_TRUE(t.dialogs.boxes.empty());
        }
    }
}

TEST_F(SheetLoaderTest, MissingFileChangesNothing) {
    LoadFixture("sheet8.ppv");
    preview().SheetFileName = (t.work / "none.ppv").string();
    preview().HentVisning();
    // A file that cannot be opened gives error 2 and leaves the last sheet loaded.
    EXPECT_EQ(FeilNr(), 2);
    EXPECT_EQ(preview().ror, "P-8");
    EXPECT_EQ(preview().bTabell.Cell(10, 1), "E1");
}

TEST(SheetLoaderViewTest, ViewFollowsLine9AndTheBendPipeOption) {
    const struct {
        const char* line9;
        const char* bendPipe;
        bool boying;
    } cases[] = {{"1", "0", false}, {"0", "0", true}, {"1", "1", true}, {"7", "true", false}};
    const std::string sheet = TestProgram::ReadFile(TestProgram::Fixture("ppv/sheet5.ppv"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line9) + "/" + c.bendPipe);
        // A fresh program for each case, so the ini option and the chooser count do not carry over
        // from the case before.
        TestProgram t;
        MakeLoadWindows(t);
        InstallCatalogue(t, "xml/benders.xml");
        t.p().reg.Ini().WriteString("TEKNISK", "BendPipe", c.bendPipe);
        std::string bytes = sheet;
        bytes.replace(bytes.find("\r\n1\r\n1\r\n") + 5, 1, c.line9);  // line 9
        t.p().preview->SheetFileName = WorkFile(t, "s.ppv", bytes);
        t.p().preview->HentVisning();
        EXPECT_EQ(t.p().preview->Boying, c.boying);
        // Only the bending view looks for a bender; the sheet names none of the
        // catalogue, so the chooser is asked.
        EXPECT_EQ(t.dialogs.benderChoosers, c.boying ? 1 : 0);
    }
}

// sheet5's pipe rows are 60.3 mm, which is table entry 8.
TEST_F(SheetLoaderTest, PipeSizeIndexComesFromTheLastPipeRowElseLine13) {
    LoadFixture("sheet5.ppv");
    EXPECT_EQ(t.p().sizes.PipeSizeIndex, 8);
    // Without pipe rows the header's index stays.
    std::string noPipes = CrLf({"Vimo Preview 1.5",
                                "s",
                                "p",
                                "PARTS",
                                "A",
                                "B",
                                "C",
                                "1",
                                "1",
                                "NO BENDER SELECTED",
                                "0",
                                "10",
                                "5",
                                "0",
                                "0",
                                "0",
                                "0",
                                "21",
                                "100",
                                "BEGIN TABLE",
                                "BEGIN ROW 0",
                                "posnr.",
                                "END ROW",
                                "",
                                "BEGIN ROW 1",
                                "1",
                                "flens",
                                "END ROW",
                                "",
                                "END TABLE"});
    LoadBytes(noPipes);
    EXPECT_EQ(t.p().sizes.PipeSizeIndex, 5);
    // An index outside the tables keeps the one in force.
    t.p().sizes.PipeSizeIndex = 4;
    std::string outside = noPipes;
    outside.replace(outside.find("\r\n5\r\n"), 5, "\r\n99\r\n");
    LoadBytes(outside);
    EXPECT_EQ(t.p().sizes.PipeSizeIndex, 4);
}

TEST_F(SheetLoaderTest, LongBenderNameKeeps63Characters) {
    std::string name(80, 'x');
    // Letters cycle A to Z, so each cut position is told apart from its neighbours.
    for (int i = 0; i < 80; ++i) name[i] = static_cast<char>('A' + i % 26);
    LoadBytes(WithLine("sheet5.ppv", 10, name));
    EXPECT_EQ(t.p().bendForm->BenderName, name.substr(0, 63));
}

TEST_F(SheetLoaderTest, MalformedHeaderNumberIsReportedAndLoadingGoesOn) {
    LoadBytes(WithLine("sheet5.ppv", 12, "ten"));
    EXPECT_EQ(FeilNr(), PpvReader::kInvalidNumericFormat);
    EXPECT_DOUBLE_EQ(preview().FlensFremtrekk, 0.0);
    EXPECT_EQ(preview().bTabell.Cell(10, 5), "N5");
    ASSERT_EQ(t.dialogs.boxes.size(), 1u);
    EXPECT_EQ(t.dialogs.boxes[0].text, "Lesefeil i tekstfil ");
}

// bending.ppv names B1, which is in the installed catalogue. Its converted 1000.0 and 76.0 (see
// the missing-catalogue test) read 880.0 and 80.0 after the load. A second load must give the same
// numbers, so the adjustment starts again from the file's values.
TEST_F(SheetLoaderTest, BendingSheetIsAdjustedForItsBenderAndReloadsAlike) {
    InstallCatalogue(t, "xml/benders.xml");
    SetIni("TEKNISK", "Avrunding_Lengde", "1");
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        LoadFixture("bending.ppv");
        EXPECT_EQ(FeilNr(), 0);
        EXPECT_TRUE(preview().Boying);
        EXPECT_EQ(t.p().bendForm->BenderListText(), "B1");
        EXPECT_EQ(t.p().sizes.PipeSizeIndex, 8);
        EXPECT_EQ(preview().bTabell.Cell(2, 1), "880.0");
        EXPECT_EQ(preview().bTabell.Cell(2, 2), "80.0");
    }
    // The sheet's own bender is found on both loads, so the chooser is never opened.
    EXPECT_EQ(t.dialogs.benderChoosers, 0);
}

TEST_F(SheetLoaderTest, SettingChangedInIniTakesEffectAtTheNextLoad) {
    InstallCatalogue(t, "xml/benders.xml");
    LoadFixture("sheet5.ppv");
    EXPECT_FALSE(preview().Boying);
    // The ini is read again at each load, so the changed option applies without a restart.
    SetIni("TEKNISK", "BendPipe", "1");
    LoadFixture("sheet5.ppv");
    EXPECT_TRUE(preview().Boying);
}

namespace {

// A small deterministic generator for the garbling below.
struct Lcg {
    std::uint32_t state;
    std::uint32_t Next() {
        // uint32 arithmetic wraps modulo 2^32, so the sequence is fixed by the seed alone. Next
        // drops the low 8 bits and returns the upper 24.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

// Makes 1 to 6 random edits, each at a random position: overwrite one byte, erase 1 to 40 bytes,
// insert one of kPieces, or repeat a stretch of up to 60 bytes in place. The same seed gives the
// same output, so a failing variant can be rebuilt from its seed. Erase and substr stop at the end
// of the string. Editing stops early if the text becomes empty.
std::string Garble(const std::string& bytes, std::uint32_t seed) {
    // The pieces are sheet keywords, line breaks, quotes, number fragments and bender-catalogue
    // tags, so the edits hit the syntax that both readers parse.
    static const std::string kPieces[] = {
        "\r\n",      "END ROW", "BEGIN ROW 1", "END TABLE", " ",    "\"", "=\"",      "<pipe>",
        "</bender>", "E+",      "-",           "99999",     "\xF8", "\t", "<bender>", ""};
    Lcg rng{seed};
    std::string out = bytes;
    int edits = 1 + static_cast<int>(rng.Next() % 6);
    for (int i = 0; i < edits && !out.empty(); ++i) {
        std::size_t at = rng.Next() % out.size();
        switch (rng.Next() % 4) {
            case 0:
                out[at] = static_cast<char>(rng.Next() % 256);
                break;
            case 1:
                out.erase(at, 1 + rng.Next() % 40);
                break;
            case 2:
                out.insert(at, kPieces[rng.Next() % std::size(kPieces)]);
                break;
            default: {  // a stretch repeated
                std::size_t len = 1 + rng.Next() % 60;
                out.insert(at, out.substr(at, len));
            }
        }
    }
    return out;
}

}  // namespace

// Each fixture gives its prefixes, cut every 13 bytes from the empty string up, plus 150 garbled
// copies. Each variant is loaded, and the error number is checked against the version its first
// line shows.
TEST_F(SheetLoaderTest, TruncatedAndGarbledFilesAlwaysEndTheLoad) {
    InstallCatalogue(t, "xml/benders.xml");
    SetIni("TEKNISK", "BendPipe", "1");  // every load runs the bender steps too
    const std::string catalogue = TestProgram::ReadFile(t.p().oppsett->BendersFile);
    int loads = 0;
    for (const char* name : {"sheet8.ppv", "bending.ppv"}) {
        const std::string good =
            TestProgram::ReadFile(TestProgram::Fixture(std::string("ppv/") + name));
        std::vector<std::string> variants;
        for (std::size_t cut = 0; cut < good.size(); cut += 13)
            variants.push_back(good.substr(0, cut));
        for (std::uint32_t seed = 1; seed <= 150; ++seed) variants.push_back(Garble(good, seed));
        for (std::size_t i = 0; i < variants.size(); ++i) {
            SCOPED_TRACE(std::string(name) + " variant " + std::to_string(i));
            const std::string& bytes = variants[i];
            // Every third load also meets a damaged catalogue.
            TestProgram::WriteFile(t.p().oppsett->BendersFile,
                                   i % 3 == 0 ? Garble(catalogue, 1000 + i) : catalogue);
            LoadBytes(bytes);
            ++loads;
            // With no '\n', find gives npos and the whole text is taken. The empty prefix gives an
            // empty first line, which is expected to be refused.
            std::string firstLine = bytes.substr(0, bytes.find('\n'));
            if (!firstLine.empty() && firstLine.back() == '\r')
                firstLine.pop_back();
            if (!PpvReader::IsAcceptedVersion(Cp1252ToUtf8(firstLine))) {
                EXPECT_EQ(FeilNr(), 99001);
            } else {
                // A garbled angle may read as many turns: no cut length.
                EXPECT_TRUE(FeilNr() == 0 || FeilNr() == PpvReader::kInvalidNumericFormat ||
                            FeilNr() == TPreviewForm::kNoBender ||
                            FeilNr() == TPreviewForm::kPipeTooShort)
                    << FeilNr();
            }
            // Whatever the load did, the pipe-size index must stay a valid table entry.
            EXPECT_GE(t.p().sizes.PipeSizeIndex, 0);
            EXPECT_LT(t.p().sizes.PipeSizeIndex, PipeSizeTables::kSizes);
        }
    }
    // 2 fixtures times 150 garbled copies is 300, and each also adds at least the empty prefix. A
    // count of 300 or less means the loops did not run as built.
    EXPECT_GT(loads, 300);
}

// The converter's own output must load cleanly in the part view.
TEST_F(SheetLoaderTest, SheetWrittenByTheConverterLoadsRowForRow) {
    const std::string ppv = (t.work / "temp.ppv").string();
    t.p().pcf.ConvertPcf(TestProgram::Fixture("pcf/ten_lines.pcf").string(), ppv);
    ASSERT_EQ(FeilNr(), 0);
    preview().SheetFileName = ppv;
    preview().HentVisning();
    EXPECT_EQ(FeilNr(), 0);
    EXPECT_FALSE(preview().Boying);
    const SheetTable& tab = preview().bTabell;
    EXPECT_EQ(tab.Cell(0, 0), "posnr.");
    EXPECT_EQ(tab.Cell(0, 1), "1");
    // Part rows are numbered in order up to the emptied row after the last.
    int r = 1;
    while (!tab.Cell(0, r).empty()) {
        EXPECT_EQ(tab.Cell(0, r), std::to_string(r));
        ++r;
    }
    EXPECT_GT(r, 1);
    for (int c = 0; c <= 21; ++c) EXPECT_EQ(tab.Cell(c, r), "") << c;
}

TEST_F(SheetLoaderTest, MissingCatalogueIsTheOutcomeOfABendingLoad) {
    SetIni("TEKNISK", "Avrunding_Lengde", "1");
    // The bending view needs the catalogue. Reading it fails with 2, and that number, not a bender
    // number, is what the load reports.
    LoadFixture("bending.ppv");  // no "benders.xml" installed
    EXPECT_EQ(FeilNr(), 2) << "the catalogue's failure comes first";
    // Nothing to choose from: the operator is not asked.
    EXPECT_EQ(t.dialogs.benderChoosers, 0);
    EXPECT_EQ(preview().LastLoadError,
              "Ingen bøyemaskin for bending.ppv (P-B): the bender "
              "catalogue " +
                  t.p().oppsett->BendersFile + " cannot be read (error 2)");
    // With no bender, the converted lengths are kept unadjusted.
    EXPECT_EQ(preview().bTabell.Cell(2, 1), "1000.0");
    EXPECT_EQ(preview().bTabell.Cell(2, 2), "76.0");
}

// Nobody can answer the chooser (headless, -export): a bending sheet without
// its bender is a failed load of its own number, and says why.
TEST_F(SheetLoaderTest, BendingSheetWithoutItsBenderUnattendedIsAFailedLoad) {
    InstallCatalogue(t, "xml/benders.xml");
    SetIni("TEKNISK", "Avrunding_Lengde", "1");
    t.dialogs.unattended = true;
    // The three reasons are: a bender missing from the catalogue, a bender with no row for 60.3,
    // and no bender named. A fresh program for each case means no bender is in force from an
    // earlier load, which the third reason depends on.
    const struct {
        const char* bender;
        const char* reason;
    } cases[] = {
        {"B9", "bender B9 is not in the bender catalogue"},
        {"B3", "bender B3 has no row for pipe size 60.3"},
        {"NO BENDER SELECTED", "no bender named and none in force"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bender);
        TestProgram fresh;
        MakeLoadWindows(fresh);
        InstallCatalogue(fresh, "xml/benders.xml");
        fresh.dialogs.unattended = true;
        fresh.p().textfil.LogActive = true;
        TPreviewForm& form = *fresh.p().preview;
        form.SheetFileName = WorkFile(fresh, "bending.ppv", WithLine("bending.ppv", 10, c.bender));
        form.HentVisning();
        EXPECT_EQ(fresh.p().textfil.FeilNr, TPreviewForm::kNoBender);
        EXPECT_EQ(TPreviewForm::kNoBender, 99002);
        const std::string line =
            std::string("FEIL: Ingen bøyemaskin for bending.ppv (P-B): ") + c.reason;
        // LastLoadError has no "FEIL: " prefix; the log line adds one.
        EXPECT_EQ("FEIL: " + form.LastLoadError, line);
        ASSERT_FALSE(fresh.p().textfil.LogList.empty());
        EXPECT_NE(fresh.p().textfil.LogList.back().find(line), std::string::npos);
        EXPECT_EQ(fresh.dialogs.benderChoosers, 0);
        EXPECT_EQ(form.bTabell.Cell(2, 1), "1000.0") << "lengths stay as converted";
    }
    // The bender the sheet names makes the same sheet a clean load.
    LoadBytes(WithLine("bending.ppv", 10, "B1"), "bending.ppv");
    EXPECT_EQ(FeilNr(), 0);
    EXPECT_EQ(preview().LastLoadError, "");
    EXPECT_EQ(preview().bTabell.Cell(2, 1), "880.0");
}

// A pipe shorter than the bender's grip would get a negative cut length: the
// load fails with its own number, naming the pipe, in the log and for the
// caller (the spool cycle's line, standard error).
TEST_F(SheetLoaderTest, APipeShorterThanTheGripIsAFailedLoadThatSaysWhich) {
    InstallCatalogue(t, "xml/benders.xml");
    SetIni("TEKNISK", "Avrunding_Lengde", "1");
    t.p().textfil.LogActive = true;
    std::string bytes = WithLine("bending.ppv", 10, "B1");
    // The first pipe length is padded to a width of 10, and the replacement keeps that width. At
    // 100 mm it is below B1's 120 mm grip for 60.3.
    const std::string pipe = "\r\n    1000.0\r\n";
    ASSERT_NE(bytes.find(pipe), std::string::npos);
    bytes.replace(bytes.find(pipe), pipe.size(), "\r\n     100.0\r\n");
    LoadBytes(bytes, "bending.ppv");
    EXPECT_EQ(FeilNr(), TPreviewForm::kPipeTooShort);
    EXPECT_EQ(TPreviewForm::kPipeTooShort, 99004);
    const std::string line =
        "FEIL: Umulig kappelengde for bøyemaskinen i bending.ppv (P-B): the pipe at position 1 is "
        "100 mm long, shorter than the grip of 120 mm of bender B1 for pipe size 60.3";
    EXPECT_EQ("FEIL: " + preview().LastLoadError, line);
    ASSERT_FALSE(t.p().textfil.LogList.empty());
    EXPECT_NE(t.p().textfil.LogList.back().find(line), std::string::npos);
    EXPECT_EQ(preview().bTabell.Cell(2, 1), "100.0") << "never a negative length";
}

TEST_F(SheetLoaderTest, SheetOfAnyFileNameLoads) {
    // a name with a line break, a tab, an escape and a delete character
    const std::string name = "b\nFAKE: ALL JOBS DELETED\t\x1B[2J\x7F.pcf";
    const std::string pcf = (t.work / name).string();
    TestProgram::WriteFile(pcf, TestProgram::ReadFile(TestProgram::Fixture("pcf/ten_lines.pcf")));
    const std::string ppv = (t.work / "temp.ppv").string();
    t.p().pcf.ConvertPcf(pcf, ppv);
    ASSERT_EQ(FeilNr(), 0);
    const std::string shown = (t.work / "b?FAKE: ALL JOBS DELETED??[2J?.pcf").string();
    WrittenSheet sheet = SplitSheet(TestProgram::ReadFile(ppv));
    EXPECT_TRUE(sheet.wellFormed);
    EXPECT_EQ(sheet.header[1], shown);
    EXPECT_EQ(sheet.rows.size(), 3u);
    // the file itself keeps its name
    EXPECT_TRUE(std::filesystem::exists(pcf));

    preview().SheetFileName = ppv;
    preview().HentVisning();
    EXPECT_EQ(FeilNr(), 0);
    EXPECT_EQ(preview().SourceText, shown);
    EXPECT_EQ(preview().SpecText, "A1");
    EXPECT_EQ(preview().ror, "P-1001");
    EXPECT_EQ(preview().bTabell.Cell(1, 2), "bend");
}

namespace {

// A sheet file of part-building rows: the header announces lastRow, the table
// holds `parts` part rows (pipes of 60.3 mm) after the heading row.
std::string LongSheet(int lastRow, int parts) {
    std::vector<std::string> lines = {"Vimo Preview 1.5",
                                      "C:/spool/long.pcf",
                                      "CS-10",
                                      "PARTS",
                                      "Prosjekt",
                                      "SFI",
                                      "P-LONG",
                                      "1",
                                      "1",
                                      "NO BENDER SELECTED",
                                      " 3.00000000000000E+0000",
                                      "10",
                                      "8",
                                      "0",
                                      " 0.00000000000000E+0000",
                                      " 0.00000000000000E+0000",
                                      " 0.00000000000000E+0000",
                                      "21",
                                      std::to_string(lastRow),
                                      "BEGIN TABLE"};
    std::string out;
    for (const auto& line : lines) out += line + "\r\n";
    for (int r = 0; r <= parts; ++r) {
        out += "BEGIN ROW " + std::to_string(r) + "\r\n";
        out += (r == 0 ? std::string("posnr.") : std::to_string(r)) + "\r\n";
        out += std::string(r == 0 ? "rørdel" : (r % 2 ? "rør" : "bend")) + "\r\n";
        out += "     100.0\r\nEND ROW\r\n\r\n";
    }
    // Converted because "rørdel" and "rør" hold a character outside ASCII.
    return Utf8ToCp1252(out + "END TABLE\r\n");
}

}  // namespace

TEST_F(SheetLoaderTest, EveryRowTheFileHoldsIsLoadedUpToTheLimit) {
    const struct {
        const char* what;
        int lastRow;
        int parts;
        int loadedRows;  // last row of the table after the load
    } cases[] = {
        {"250 parts announced", 250, 250, 250},
        {"a row count beyond 16 bits", 70000, 300, 300},
        {"more announced than held costs only what is held", 30000, 5, 5},
        {"exactly the limit", SheetTable::kMaxPartRows, SheetTable::kMaxPartRows,
         SheetTable::kMaxPartRows},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadBytes(LongSheet(c.lastRow, c.parts), "long.ppv");
        EXPECT_EQ(FeilNr(), 0);
        EXPECT_EQ(preview().LastLoadError, "");
        const SheetTable& tab = preview().bTabell;
        EXPECT_EQ(tab.LastRow(), c.loadedRows);
        EXPECT_EQ(tab.Cell(0, c.parts), std::to_string(c.parts));
        EXPECT_EQ(tab.Cell(1, c.parts), c.parts % 2 ? "rør" : "bend");
        EXPECT_EQ(tab.Cell(2, c.parts), "100.0");
    }
}

TEST_F(SheetLoaderTest, AFileOfMoreRowsThanASheetMayHoldIsAFailedLoadThatSaysWhy) {
    bool logged = false;
    // Sees each line as it is logged, and records whether any line names the refused sheet.
    t.p().textfil.LogWatcher = [&](const std::string& line) {
        logged = logged || line.find("FEIL: Arket huge.ppv") != std::string::npos;
    };
    // One row past kMaxPartRows is refused with kTooManyRows, and no cell of it is stored.
    LoadBytes(LongSheet(SheetTable::kMaxPartRows + 1, SheetTable::kMaxPartRows + 1), "huge.ppv");
    EXPECT_EQ(FeilNr(), TPreviewForm::kTooManyRows);
    EXPECT_NE(preview().LastLoadError.find("flere enn 20000 deler"), std::string::npos)
        << preview().LastLoadError;
    EXPECT_NE(preview().LastLoadError.find("huge.ppv"), std::string::npos);
    EXPECT_EQ(preview().bTabell.StoredCells(), 0u) << "nothing of a refused sheet is kept";
    EXPECT_TRUE(logged);
}

// runs.ppv's table ends at row 11, and section lines follow it. A second load of sheet5, which has
// no sections, must empty them again.
TEST_F(SheetLoaderTest, SectionsAfterTheTableAreReadAndEmptiedAtEachLoad) {
    LoadFixture("runs.ppv");
    EXPECT_EQ(FeilNr(), 0);
    const TPreviewForm& p = preview();
    // The lines after the table are never cells of the row after the last.
    EXPECT_EQ(p.bTabell.LastRow(), 11);
    ASSERT_EQ(p.Sections.runs.size(), 3u);
    EXPECT_EQ(p.RunMarkAt(6), "FRA POS 3");
    EXPECT_EQ(p.RunMarkAt(9), "FRA POS 5");
    EXPECT_EQ(p.RunMarkAt(7), "");
    EXPECT_TRUE(p.GoesOnFromRowBefore(7));
    EXPECT_FALSE(p.GoesOnFromRowBefore(8));
    EXPECT_FALSE(p.GoesOnFromRowBefore(1));
    EXPECT_EQ(p.PipelineOfRow(8), 0);
    EXPECT_EQ(p.PipelineOfRow(9), 1);
    EXPECT_EQ(p.PipelineName(0), "P-10 A");
    EXPECT_EQ(p.PipelineName(1), "P-20 B");
    EXPECT_EQ(p.PipelineSpec(1), "SS-316");

    LoadFixture("sheet5.ppv");
    // With no sections the sheet counts as one pipeline, and row 5 goes on from row 4.
    EXPECT_TRUE(p.Sections.Empty());
    EXPECT_EQ(p.PipelineCount(), 1);
    EXPECT_TRUE(p.GoesOnFromRowBefore(5));
}

// Items come back sorted by row: runs[0] is row 2 although row 4's item comes first in the file.
// The NOTES section is skipped without counting. Only "x;FRA POS 9" is rejected, and it is
// reported in the log, not in a box.
TEST_F(SheetLoaderTest, SectionsAreReadWhateverTheRowCountAndUnreadableItemsAreNamed) {
    // Items out of row order, a section this program does not know, an item
    // it cannot read; and a row count (line 19) that stops the table early.
    const std::string sections = CrLf({"BEGIN RUNS", "4;SEPARAT DEL", "2;FRA POS 1", "x;FRA POS 9",
                                       "END RUNS", "BEGIN NOTES", "anything", "END NOTES"});
    t.p().textfil.LogActive = true;
    for (const std::string rowCount : {"100", "2"}) {
        SCOPED_TRACE(rowCount);
        LoadBytes(WithLine("sheet5.ppv", 19, rowCount) + sections);
        EXPECT_EQ(FeilNr(), 0);
        ASSERT_EQ(preview().Sections.runs.size(), 2u);
        EXPECT_EQ(preview().Sections.runs[0].row, 2);
        EXPECT_EQ(preview().RunMarkAt(4), "SEPARAT DEL");
        EXPECT_TRUE(t.dialogs.boxes.empty());
        bool named = false;
        for (const auto& line : t.p().textfil.LogList)
            named = named || line.find("1 linjer etter tabellen") != std::string::npos;
        EXPECT_TRUE(named);
    }
}
