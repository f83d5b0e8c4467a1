#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "pcf/tessapi.h"
#include "pcf/text_helpers.h"
#include "tests/fakes/generated_pcf.h"
#include "tests/preview/load_support.h"

namespace {

struct BendRow {
    const char* kind;
    const char* length;
    const char* angle;
};

// A sheet of pipe size 60.3 (index 8) with bender B1 of the test catalogue in
// force: radius 80 and grip 120 at that size.
class BendabilityTest : public ::testing::Test {
  protected:
    BendabilityTest() {
        MakeLoadWindows(t);
        InstallCatalogue(t, "xml/benders.xml");
        t.p().bendForm->SelectBender("B1");
        t.p().sizes.PipeSizeIndex = 8;
        t.p().LengthDecimals = 1;
    }
    SheetTable& tab() { return t.p().preview->bTabell; }
    void Fill(const std::vector<BendRow>& rows, int firstRow = 1) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            int r = firstRow + static_cast<int>(i);
            tab().SetCell(1, r, rows[i].kind);
            tab().SetCell(2, r, rows[i].length);
            tab().SetCell(3, r, rows[i].angle);
        }
    }
    std::vector<std::string> Lengths(int from, int to) {
        std::vector<std::string> out;
        for (int r = from; r <= to; ++r) out.push_back(tab().Cell(2, r));
        return out;
    }
    // The operator's pick in the chooser: the named bender, then "O&k".
    void OperatorPicks(const std::string& name) {
        t.dialogs.onBenderChooser = [name](TBendForm& form) {
            form.ItemIndex = -1;
            for (int i = 0; i < static_cast<int>(form.BenderList.size()); ++i)
                if (form.BenderList[i] == name)
                    form.ItemIndex = i;
            form.loadbenderdata(true);
            form.LoadBendersKnappClick(true);
            return true;
        };
    }
    TestProgram t;
};

}  // namespace

TEST_F(BendabilityTest, PipeIntoBendGetsTheBendersGripAndRadius) {
    Fill({{"rør", "1000.0", ""}, {"bend", "76.0", "90.0"}});
    EXPECT_EQ(t.p().preview->TestBending().reason, "");
    EXPECT_EQ(Lengths(1, 2), (std::vector<std::string>{"880.0", "80.0"}));
    EXPECT_EQ(t.dialogs.benderChoosers, 0);
    EXPECT_TRUE(t.p().melding.MeldingListe.empty());
}

TEST_F(BendabilityTest, OnlyPipesThatRunIntoABendChange) {
    // heading row 0, then: bend after the heading, pipe into flange, flange,
    // bend after a flange, pipe at the end, pipe into a 45 degree bend.
    tab().SetCell(1, 0, "rørdel");
    Fill({{"bend", "76.0", "90.0"},
          {"rør", "500.0", ""},
          {"flens", "", ""},
          {"bend", "76.0", "90.0"},
          {"rør", "300.0", ""},
          {"rør", "700.0", ""},
          {"bend", "31.5", "45.0"}});
    t.p().preview->TestBending();
    EXPECT_EQ(Lengths(1, 7),
              (std::vector<std::string>{"76.0", "500.0", "", "76.0", "300.0", "580.0", "33.1"}));
}

TEST_F(BendabilityTest, APipeAndABendPairOnlyWhereTheyJoin) {
    // a pipe, a bend that starts a run of its own, a pipe into a bend of its run
    Fill({{"rør", "1000.0", ""},
          {"bend", "76.0", "90.0"},
          {"rør", "700.0", ""},
          {"bend", "31.5", "45.0"},
          {"rør", "400.0", ""},
          {"bend", "76.0", "90.0"}});
    t.p().preview->Sections.runs = {{2, "SEPARAT DEL"}};
    t.p().preview->Sections.pipelines = {{6, "S2", "SECOND"}};
    EXPECT_EQ(t.p().preview->TestBending().reason, "");
    EXPECT_EQ(Lengths(1, 6),
              (std::vector<std::string>{"1000.0", "76.0", "580.0", "33.1", "400.0", "76.0"}));
}

TEST_F(BendabilityTest, LengthDecimalsChooseTheTextForm) {
    const struct {
        int decimals;
        const char* pipe;
        const char* bend;
    } cases[] = {{1, "880.0", "80.0"}, {0, "880", "80"}, {2, "880.00", "80.00"}, {-1, "880", "80"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decimals);
        t.p().LengthDecimals = c.decimals;
        Fill({{"rør", "1000.0", ""}, {"bend", "76.0", "90.0"}});
        t.p().preview->TestBending();
        EXPECT_EQ(Lengths(1, 2), (std::vector<std::string>{c.pipe, c.bend}));
    }
    // No rounding keeps the fraction a value really has, up to three decimals.
    t.p().LengthDecimals = -1;
    for (const auto& [grip, pipe] :
         {std::pair{120.25, "879.75"}, std::pair{120.12345, "879.877"}, std::pair{120.0, "880"}}) {
        t.p().sizes.BenderGrip[8] = grip;
        Fill({{"rør", "1000.0", ""}, {"bend", "76.0", "90.0"}});
        t.p().preview->TestBending();
        EXPECT_EQ(tab().Cell(2, 1), pipe);
    }
}

// Each pipe and bend is bent with the bender's row for its own size, not the
// size of the sheet's last pipe. B1: 76.1 grip 140 radius 95, 60.3 grip 120
// radius 80.
TEST_F(BendabilityTest, EachRowGetsTheBendersRowForItsOwnSize) {
    Fill({{"rør", "1000.0", ""},
          {"bend", "76.0", "90.0"},
          {"flens", "10", ""},
          {"rør", "1000.0", ""},
          {"bend", "76.0", "90.0"}});
    Fill({{"rør", "1000.0", ""}, {"bend", "76.0", "90.0"}}, 6);
    for (int r : {1, 2}) tab().SetCell(19, r, "76.1");
    for (int r : {3, 4, 5}) tab().SetCell(19, r, "60.3");
    // A size outside the table's 25 entries, which the bender has a row for.
    for (int r : {6, 7}) tab().SetCell(19, r, "762.0");
    t.p().sizes.BenderOtherSizes.push_back({762.0, 300, 0, 1143, 0});
    t.p().sizes.PipeSizeIndex = 8;  // the last pipe row's size, as the loader leaves it
    EXPECT_EQ(t.p().preview->TestBending().error, 0);
    EXPECT_EQ(Lengths(1, 7), (std::vector<std::string>{"860.0", "95.0", "10", "880.0", "80.0",
                                                       "700.0", "1143.0"}));
}

TEST_F(BendabilityTest, APipeOrBendOfASizeTheBenderLacksFailsNamingTheSize) {
    t.dialogs.unattended = true;
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> rows;  // kind, diameter
        const char* reason;
    } cases[] = {
        {"a pipe",
         {{"rør", "114.3"}, {"bend", "60.3"}},
         "bender B1 has no row for pipe size 114.3"},
        {"a bend and a pipe",
         {{"bend", "88.9"}, {"rør", "114.3"}, {"rør", "88.9"}},
         "bender B1 has no row for pipe sizes 88.9, 114.3"},
        {"a diameter of no size of the table",
         {{"rør", "70.0"}},
         "bender B1 has no row for pipe size 70.0"},
        {"flanges and reducers need none",
         {{"flens", "114.3"}, {"reduksjon", "88.9"}, {"rør", "60.3"}},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tab().Clear();
        int r = 1;
        for (const auto& [kind, diameter] : c.rows) {
            tab().SetCell(1, r, kind);
            tab().SetCell(2, r, "1000.0");
            tab().SetCell(3, r, "90.0");
            tab().SetCell(19, r++, diameter);
        }
        const auto outcome = t.p().preview->TestBending();
        EXPECT_EQ(outcome.reason, c.reason);
        EXPECT_EQ(outcome.error, *c.reason ? TPreviewForm::kNoBender : 0);
    }
}

TEST_F(BendabilityTest, APipeShorterThanTheGripFailsNamingItsPositionAndLength) {
    Fill({{"rør", "1000.0", ""},
          {"bend", "76.0", "90.0"},
          {"rør", "100.0", ""},
          {"bend", "76.0", "90.0"},
          {"rør", "120.0", ""},
          {"bend", "76.0", "90.0"}});
    for (int r = 1; r <= 6; ++r) tab().SetCell(0, r, std::to_string(r));
    const auto outcome = t.p().preview->TestBending();
    EXPECT_EQ(outcome.error, TPreviewForm::kPipeTooShort);
    EXPECT_EQ(outcome.reason,
              "the pipe at position 3 is 100 mm long, shorter than the grip of 120 mm of bender "
              "B1 for pipe size 60.3");
    // Nothing is rewritten: no cut length is ever printed negative.
    EXPECT_EQ(Lengths(1, 6),
              (std::vector<std::string>{"1000.0", "76.0", "100.0", "76.0", "120.0", "76.0"}));
    // A bend of half a turn after a pipe has no tangent length.
    tab().SetCell(2, 3, "150.0");
    tab().SetCell(3, 4, "180.0");
    const auto uturn = t.p().preview->TestBending();
    EXPECT_EQ(uturn.error, TPreviewForm::kPipeTooShort);
    EXPECT_EQ(uturn.reason,
              "the bend at position 4 turns 180.0 degrees, which has no tangent length for bender "
              "B1");
    tab().SetCell(3, 4, "90.0");
    // A pipe as long as the grip is cut to nothing before its bend.
    EXPECT_EQ(t.p().preview->TestBending().error, 0);
    EXPECT_EQ(Lengths(5, 5), (std::vector<std::string>{"0.0"}));
}

// Every row of the sheet is printed, so every row is adjusted: also those
// past the 50 that the window's grid shows, up to the sheet's last row.
TEST_F(BendabilityTest, EveryRowUpToTheSheetsLastIsAdjusted) {
    std::vector<BendRow> rows;
    std::vector<std::string> expected;
    // Pipe, bend, flange over and over: pipes in rows 49 and 52 run into the
    // bends in rows 50 and 53, across the grid's last row.
    for (int i = 0; i < 20; ++i) {
        rows.insert(rows.end(),
                    {{"rør", "1000.0", ""}, {"bend", "76.0", "90.0"}, {"flens", "", ""}});
        expected.insert(expected.end(), {"880.0", "80.0", ""});
    }
    // The last pipe before a bend, in row 61, then a pipe that ends the sheet.
    rows.insert(rows.end(), {{"rør", "350.0", ""}, {"bend", "31.5", "45.0"}, {"rør", "500.0", ""}});
    expected.insert(expected.end(), {"230.0", "33.1", "500.0"});
    Fill(rows);
    ASSERT_EQ(tab().LastRow(), 63);
    EXPECT_EQ(t.p().preview->TestBending().reason, "");
    for (int r = 1; r <= 63; ++r) EXPECT_EQ(tab().Cell(2, r), expected[r - 1]) << "row " << r;
}

// Unattended, nobody can answer the chooser: a sheet without a usable bender
// says why and keeps its converted lengths.
TEST_F(BendabilityTest, WithoutAUsableBenderUnattendedTheReasonIsGivenAndNothingChanges) {
    const struct {
        const char* name;
        const char* sheetBender;  // nullptr: no bender selected since the start
        bool catalogue;
        const char* reason;
    } cases[] = {
        {"converted sheet on a fresh program", nullptr, true, "no bender named and none in force"},
        {"bender missing from the catalogue", "B9", true,
         "bender B9 is not in the bender catalogue"},
        {"bender without the sheet's size", "B3", true, "bender B3 has no row for pipe size 60.3"},
        {"no catalogue", "B1", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgram fresh;
        MakeLoadWindows(fresh);
        fresh.dialogs.unattended = true;
        if (c.catalogue)
            InstallCatalogue(fresh, "xml/benders.xml");
        TBendForm& form = *fresh.p().bendForm;
        fresh.p().sizes.PipeSizeIndex = 8;
        form.SelectBender(c.sheetBender ? c.sheetBender : TBendForm::kNoBenderSelected);
        SheetTable& table = fresh.p().preview->bTabell;
        table.SetCell(1, 1, "rør");
        table.SetCell(2, 1, "1000.0");
        table.SetCell(1, 2, "bend");
        table.SetCell(2, 2, "76.0");
        table.SetCell(3, 2, "90.0");

        const std::string reason = fresh.p().preview->TestBending().reason;
        if (c.catalogue) {
            EXPECT_EQ(reason, c.reason);
        } else {
            EXPECT_EQ(reason,
                      "the bender catalogue " + form.BendersFile() + " cannot be read (error 2)");
        }
        EXPECT_EQ(fresh.dialogs.benderChoosers, 0);
        EXPECT_EQ(table.Cell(2, 1), "1000.0");
        EXPECT_EQ(table.Cell(2, 2), "76.0");
    }
}

TEST_F(BendabilityTest, ABenderLeftInForceServesASheetThatNamesNone) {
    t.dialogs.unattended = true;
    t.p().bendForm->SelectBender(TBendForm::kNoBenderSelected);
    Fill({{"rør", "1000.0", ""}, {"bend", "76.0", "90.0"}});
    EXPECT_EQ(t.p().preview->TestBending().reason, "");
    EXPECT_EQ(t.p().bendForm->BenderListText(), "B1");
    EXPECT_EQ(Lengths(1, 2), (std::vector<std::string>{"880.0", "80.0"}));
    // A sheet that names another bender gets that one, not the one in force.
    t.p().bendForm->SelectBender("B2");
    Fill({{"rør", "1000.0", ""}, {"bend", "76.0", "90.0"}});
    EXPECT_EQ(t.p().preview->TestBending().reason, "");
    EXPECT_EQ(Lengths(1, 2), (std::vector<std::string>{"850.0", "90.0"}));
}

// On a desktop the operator is asked; the answer decides.
TEST_F(BendabilityTest, TheOperatorsAnswerToTheChooserDecides) {
    const struct {
        const char* name;
        const char* pick;  // nullptr: the chooser is closed without "O&k"
        const char* reason;
        const char* pipe;
        const char* bend;
    } cases[] = {
        {"closed", nullptr, "no bender chosen", "1000.0", "76.0"},
        {"B2 chosen", "B2", "", "850.0", "90.0"},
        {"a bender without the size", "B3", "bender B3 has no row for pipe size 60.3", "1000.0",
         "76.0"},
        {"ok with nothing selected", "", "no bender chosen", "1000.0", "76.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        t.dialogs.benderChoosers = 0;
        t.p().melding.MeldingListe.clear();
        t.dialogs.onBenderChooser = nullptr;
        if (c.pick)
            OperatorPicks(c.pick);
        t.p().bendForm->SelectBender("B9");  // not in the catalogue
        t.p().sizes.BenderRadius[8] = 0;     // and nothing for the size in force
        Fill({{"rør", "1000.0", ""}, {"bend", "76.0", "90.0"}});
        EXPECT_EQ(t.p().preview->TestBending().reason, c.reason);
        EXPECT_EQ(t.dialogs.benderChoosers, 1);
        ASSERT_EQ(t.p().melding.MeldingListe.size(), 1u);
        EXPECT_EQ(t.p().melding.MeldingListe[0], "FEIL: VELG EN BØYE FOR 60.3");
        EXPECT_EQ(Lengths(1, 2), (std::vector<std::string>{c.pipe, c.bend}));
    }
}

TEST_F(BendabilityTest, SheetWithoutPipesIsUnchangedButStillChecked) {
    t.p().bendForm->SelectBender("B3");  // nothing at 60.3
    Fill({{"flens", "", ""}, {"bend", "76.0", "90.0"}});
    EXPECT_EQ(t.p().preview->TestBending().reason, "no bender chosen");
    EXPECT_EQ(t.dialogs.benderChoosers, 1);
    EXPECT_EQ(Lengths(1, 2), (std::vector<std::string>{"", "76.0"}));
}

// The pipeline where rows past 50 were seen printing unshortened pipes: every
// pipe that runs into a bend loses the grip, to the last one of the sheet.
TEST(BendingSheetOfARealPipeline, EveryPipeIntoABendIsShortenedToTheLastRow) {
    const std::filesystem::path pcf = std::filesystem::path(VIMO_CORPUS_DIR) / "opps__teste2.pcf";
    if (!std::filesystem::exists(pcf))
        GTEST_SKIP() << "no collection of real PCF files at " << pcf.parent_path();
    TestProgram t;
    MakeLoadWindows(t);
    t.dialogs.unattended = true;
    t.p().reg.Ini().WriteString("TEKNISK", "Avrunding_Lengde", "1");
    const std::string path = (t.work / "teste2.ppv").string();
    t.p().pcf.ConvertPcf(pcf.string(), path);
    ASSERT_EQ(t.p().textfil.FeilNr, 0);
    std::string bytes = TestProgram::ReadFile(path);
    const std::string line = "\r\nNO BENDER SELECTED\r\n";
    ASSERT_NE(bytes.find(line), std::string::npos);
    bytes.replace(bytes.find(line), line.size(), "\r\nALL\r\n");
    // A test bender with grip 0.5 (a pipe of the file into a bend is 0.7 mm)
    // and radius 200 at every size of the sheet, its 30" pipe too.
    ASSERT_LE(generated_pcf::SheetDiameters(bytes).size(), 25u)
        << "the bender chooser's grid holds 25 rows";
    TestProgram::WriteFile(t.p().oppsett->BendersFile,
                           generated_pcf::CatalogueForSheet(bytes, 0.5, 200));
    TestProgram::WriteFile(path, bytes);

    TPreviewForm& form = *t.p().preview;
    form.SheetFileName = path;
    form.HentVisning();  // part-building view: the lengths as converted
    ASSERT_EQ(t.p().textfil.FeilNr, 0);
    ASSERT_FALSE(form.Boying);
    const SheetTable converted = form.bTabell;
    t.p().reg.Ini().WriteString("TEKNISK", "BendPipe", "1");
    form.HentVisning();
    ASSERT_EQ(t.p().textfil.FeilNr, 0) << form.LastLoadError;
    ASSERT_TRUE(form.Boying);

    const int last = converted.LastRow();
    ASSERT_GT(last, 50);
    ASSERT_EQ(form.bTabell.LastRow(), last);
    int lastPipeIntoBend = 0;
    for (int r = 1; r <= last; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        const std::string& kind = converted.Cell(1, r);
        const double before = TextToNum(converted.Cell(2, r));
        const double after = TextToNum(form.bTabell.Cell(2, r));
        // pairs along the pipe only: no run starts between them
        if (kind == "rør" && converted.Cell(1, r + 1) == "bend" &&
            form.GoesOnFromRowBefore(r + 1)) {
            EXPECT_NEAR(after, before - 0.5, 0.051);
            lastPipeIntoBend = r;
        } else if (kind == "bend" && converted.Cell(1, r - 1) == "rør" &&
                   form.GoesOnFromRowBefore(r)) {
            const double angle = TextToNum(converted.Cell(3, r));
            EXPECT_NEAR(after, 200 * std::tan(angle / 2 * std::numbers::pi / 180), 0.051);
        } else {
            EXPECT_EQ(form.bTabell.Cell(2, r), converted.Cell(2, r));
        }
    }
    EXPECT_GT(lastPipeIntoBend, 50);
}
