/*
 * Tests the bender chooser form against a catalogue of benders read from XML: listing and sorting
 * short names, selecting a bender to fill its grid and header texts, and the Ok step that copies
 * grid rows into the per-size bender tables of the pipe size tables. Each test gets a fresh test
 * program with the load windows made and the fixture catalogue installed, and reads the results
 * back through the form's fields, its grid cells and the size tables. Later tests feed the same
 * reading with line-break variants, a UTF-8 catalogue, a missing file and damaged bytes.
 */
#include "preview/bender.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/preview/load_support.h"

namespace {

class BenderTest : public ::testing::Test {
  protected:
    // Setup runs in the constructor, so every test starts from the benders.xml fixture installed
    // in its own test program.
    BenderTest() {
        MakeLoadWindows(t);
        InstallCatalogue(t, "xml/benders.xml");
    }
    TBendForm& form() { return *t.p().bendForm; }
    PipeSizeTables& sizes() { return t.p().sizes; }
    // Collects a column's cells from row 1 downward and stops at the first empty cell; row 0 holds
    // the captions.
    std::vector<std::string> Column(int col) {
        std::vector<std::string> out;
        for (int r = 1; !form().GridCell(col, r).empty(); ++r)
            out.push_back(form().GridCell(col, r));
        return out;
    }
    TestProgram t;
};

}  // namespace

TEST_F(BenderTest, FormShowListsTheBendersSortedWithoutEmpty) {
    // Expects the three fixture benders in order, the catalogue file's path in the caption, and
    // each column's caption in row 0.
    form().FormShow();
    EXPECT_EQ(form().BenderList, (std::vector<std::string>{"B1", "B2", "B3"}));
    EXPECT_EQ(form().Caption, "Rørbøyemaskiner   [" + form().BendersFile() + "]");
    for (int c = 0; c < TBendForm::kGridColumns; ++c)
        EXPECT_EQ(form().GridCell(c, 0), TBendForm::GridCaptions()[c]);
}

TEST_F(BenderTest, SortingIgnoresCaseAndKeepsTheSelection) {
    // The names are added in mixed order; adding keeps the list sorted without regard to case.
    for (const char* name : {"b2", "A1", "C3", "a0"}) form().AddToList(name);
    form().ItemIndex = 1;  // "A1"
    // Adding 0x sorts it ahead of A1, moving A1 from index 1 to index 2; the selection follows the
    // entry, so the text still reads A1.
    form().AddToList("0x");
    EXPECT_EQ(form().BenderList, (std::vector<std::string>{"0x", "a0", "A1", "b2", "C3"}));
    EXPECT_EQ(form().BenderListText(), "A1");
}

TEST_F(BenderTest, SelectBenderPutsItsRowsInForceUpToAnEmptyPipe) {
    form().SelectBender("B1");
    EXPECT_EQ(form().BenderListText(), "B1");
    EXPECT_EQ(form().longname, "Bøyemaskin en");
    EXPECT_EQ(form().location, "Plassering: Hall 1");
    EXPECT_EQ(form().remark, "Gammel maskin");
    EXPECT_EQ(form().dims, "Spennvidde: 900");
    // The pipe with an empty text ends the rows: 88.9 and 114.3 are not shown.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"60,30", "63.5", "76.1"}));
    EXPECT_EQ(Column(8), (std::vector<std::string>{"60.3 x 3.6", "63.5 x 2.0", "76.1 x 2.9"}));
    EXPECT_EQ(form().GridCell(0, 1), "50");
    EXPECT_TRUE(form().BenderLoaded);
    // 60,30 fills index 8; 63.5 is no size; 76.1 fills index 9.
    EXPECT_DOUBLE_EQ(sizes().BenderGrip[8], 120);
    EXPECT_DOUBLE_EQ(sizes().BenderGripCC[8], 35);
    EXPECT_DOUBLE_EQ(sizes().BenderRadius[8], 80);
    EXPECT_DOUBLE_EQ(sizes().BenderStretch[8], 1.2);
    EXPECT_DOUBLE_EQ(sizes().BenderRadius[9], 95);
    int filled = 0;
    // Every other size must stay 0, so neither the rows past the empty pipe nor the unmatched 63.5
    // wrote anything.
    for (int k = 0; k < PipeSizeTables::kSizes; ++k) filled += sizes().BenderRadius[k] != 0;
    EXPECT_EQ(filled, 2);
    // 63.5 is no entry of the table: its row is kept by its diameter.
    const auto other = sizes().BenderRowFor(63.5);
    ASSERT_TRUE(other.has_value());
    EXPECT_DOUBLE_EQ(other->grip, 125);
    EXPECT_DOUBLE_EQ(other->radius, 85);
    EXPECT_DOUBLE_EQ(sizes().BenderRowFor(60.3)->radius, 80);
    EXPECT_FALSE(sizes().BenderRowFor(88.9).has_value()) << "past the empty pipe text";
}

TEST_F(BenderTest, AWellFormedCatalogueReadsTheSameWhateverItsLineBreaks) {
    const std::string file = TestProgram::ReadFile(TestProgram::Fixture("xml/benders.xml"));
    // The same catalogue on one line; with every tag broken over lines and a
    // comment; with empty elements written short.
    std::string oneLine, spread;
    // Drops every CR and LF, so the whole file becomes a single line.
    for (char ch : file)
        if (ch != '\r' && ch != '\n')
            oneLine += ch;
    for (char ch : file) {
        if (ch == '\r' || ch == '\n')
            continue;
        // Each blank becomes a CRLF followed by indentation, which splits tags between their
        // attributes, and after every '>' a comment holding a bender tag is inserted, which the
        // reader has to skip.
        spread += ch == ' ' ? std::string("\r\n      ") : std::string(1, ch);
        if (ch == '>')
            spread += "\r\n<!-- <bender> -->\r\n";
    }
    std::string shortEmpty = file;
    const std::string empty = "></pipe>";
    // Only the first empty pipe element is rewritten in the short form ending in />.
    shortEmpty.replace(shortEmpty.find(empty), empty.size(), "/>");
    for (const std::string& variant : {oneLine, spread, shortEmpty}) {
        SCOPED_TRACE(variant.substr(0, 120));
        TestProgram::WriteFile(t.p().oppsett->BendersFile, variant);
        form().FormShow();
        EXPECT_EQ(form().BenderList, (std::vector<std::string>{"B1", "B2", "B3"}));
        EXPECT_EQ(form().Caption, "Rørbøyemaskiner   [" + form().BendersFile() + "]");
        EXPECT_EQ(form().SelectBender("B1"), 0);
        EXPECT_EQ(form().longname, "Bøyemaskin en");
        EXPECT_EQ(form().location, "Plassering: Hall 1");
        EXPECT_EQ(Column(1), (std::vector<std::string>{"60,30", "63.5", "76.1"}));
        EXPECT_EQ(Column(8), (std::vector<std::string>{"60.3 x 3.6", "63.5 x 2.0", "76.1 x 2.9"}));
        EXPECT_DOUBLE_EQ(sizes().BenderRadius[9], 95);
        form().SelectBender("B3");
        EXPECT_EQ(form().dims, "Spennvidde: 700");
        // SizeIndex maps 33.7 to the slot that B3's single row fills.
        EXPECT_DOUBLE_EQ(sizes().BenderGrip[PipeSizeTables::SizeIndex(33.7)], 90);
    }
}

TEST_F(BenderTest, OkStepMatchesDiametersExactly) {
    // index is the size slot the diameter must fill, or -1 when it fills none; decimal commas and
    // surrounding blanks are accepted, while 63.5 and text match nothing. Column 4 is set to 77,
    // so exactly that slot must receive a radius of 77.
    const struct {
        const char* diameter;
        int index;  // -1: no size
    } cases[] = {{"60.3", 8}, {"60,30", 8}, {"63.5", -1}, {" 21.3 ", 0}, {"610", 24}, {"x", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.diameter);
        form().SetGridCell(1, 1, c.diameter);
        form().SetGridCell(4, 1, "77");
        form().LoadBendersKnappClick(true);
        for (int k = 0; k < PipeSizeTables::kSizes; ++k)
            EXPECT_DOUBLE_EQ(sizes().BenderRadius[k], k == c.index ? 77 : 0) << k;
    }
    // A later row for the same size replaces an earlier one.
    form().SetGridCell(1, 1, "60.3");
    // Rows 1 and 2 now both name 60.3; row 2 is copied later, so its 99 is the value that stays.
    form().SetGridCell(1, 2, "60.3");
    form().SetGridCell(4, 2, "99");
    form().LoadBendersKnappClick(true);
    EXPECT_DOUBLE_EQ(sizes().BenderRadius[8], 99);
}

TEST_F(BenderTest, OkStepWithAnEmptyGridClearsTheColumns) {
    // Blanking every cell and then pressing Ok with the flag false still marks the bender as
    // loaded and zeroes all four tables.
    form().SelectBender("B1");
    for (int r = 1; r <= TBendForm::kGridRows; ++r)
        for (int c = 0; c < TBendForm::kGridColumns; ++c) form().SetGridCell(c, r, "");
    form().BenderLoaded = false;
    form().LoadBendersKnappClick(false);
    EXPECT_TRUE(form().BenderLoaded);
    for (int k = 0; k < PipeSizeTables::kSizes; ++k) {
        EXPECT_EQ(sizes().BenderGrip[k], 0);
        EXPECT_EQ(sizes().BenderRadius[k], 0);
        EXPECT_EQ(sizes().BenderStretch[k], 0);
        EXPECT_EQ(sizes().BenderGripCC[k], 0);
    }
}

// The bender in force: a sheet that names a bender of the catalogue gets it,
// also before the chooser has listed the catalogue; a sheet that names none,
// or one the catalogue lacks, keeps the one in force.
TEST_F(BenderTest, ASheetGetsTheBenderItNamesElseTheOneInForceStays) {
    // The steps run in order on the same form, so each one expects the state the previous step
    // left behind: once B2 is in force, the no-bender marker, an unknown name and an empty name
    // all leave it in force with its radius of 90.
    const struct {
        const char* sheet;
        const char* listed;  // the list's text afterwards
        double radius;       // at 60.3, while a bender is in force
        const char* inForce;
    } steps[] = {
        {"NO BENDER SELECTED", "", 0, ""},      {"B1", "B1", 80, "B1"}, {"B2", "B2", 90, "B2"},
        {"NO BENDER SELECTED", "B2", 90, "B2"}, {"B9", "B2", 90, "B2"}, {"", "B2", 90, "B2"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.sheet);
        EXPECT_EQ(form().SelectBender(step.sheet), 0);
        EXPECT_EQ(form().BenderListText(), step.listed);
        EXPECT_EQ(form().BenderInForce(), step.inForce);
        if (*step.inForce) {
            EXPECT_DOUBLE_EQ(sizes().BenderRadius[8], step.radius);
        }
        // A sheet counts as naming a bender when its text is neither empty nor the no-bender
        // marker, including a name the catalogue lacks, such as B9.
        EXPECT_EQ(form().SheetNamesBender(),
                  std::string(step.sheet) != "NO BENDER SELECTED" && *step.sheet);
    }
    // The chooser lists the catalogue; the sheets' benders stay selectable.
    EXPECT_FALSE(form().ShowModal());
    form().SelectBender("B1");
    EXPECT_EQ(form().BenderListText(), "B1");
    EXPECT_EQ(form().BenderList, (std::vector<std::string>{"B1", "B2", "B3"}));
}

TEST_F(BenderTest, NothingSelectedReadsTheFirstBenderOfTheCatalogue) {
    form().FormShow();  // "NO BENDER SELECTED" is not listed: no selection
    EXPECT_EQ(form().BenderListText(), "");
    // With no item selected, the first bender in file order is read; in this fixture that is not
    // B1, whose location is Hall 1.
    EXPECT_EQ(form().location, "Plassering: Hall 2");
    EXPECT_EQ(Column(1), (std::vector<std::string>{"60.3"}));
}

TEST_F(BenderTest, BenderWithoutLocationShowsItEmpty) {
    form().FormShow();
    form().SelectBender("B3");
    EXPECT_EQ(form().location, "Plassering: ");
    EXPECT_EQ(form().remark, "");
    EXPECT_EQ(form().dims, "Spennvidde: 700");
    EXPECT_EQ(Column(1), (std::vector<std::string>{"33.7"}));
    EXPECT_DOUBLE_EQ(sizes().BenderRadius[2], 50);
}

TEST_F(BenderTest, ChooserClosedWithoutChoiceKeepsTheColumns) {
    form().SelectBender("B1");
    // The chooser stub loads B2 into the header texts and then returns false, so the location
    // shows B2's while the size tables keep B1's 80, since only the Ok step writes them.
    t.dialogs.onBenderChooser = [](TBendForm& f) {
        f.ItemIndex = 1;  // looks at B2, but never presses "O&k"
        f.loadbenderdata(true);
        return false;
    };
    EXPECT_FALSE(form().ShowModal());
    EXPECT_EQ(t.dialogs.benderChoosers, 1);
    EXPECT_EQ(form().location, "Plassering: Hall 2");
    EXPECT_DOUBLE_EQ(sizes().BenderRadius[8], 80);
}

TEST_F(BenderTest, LongShortnameIsListedCutAndNeverMatches) {
    // A 70-character short name is listed cut to its first 59 characters; the cut name matches no
    // catalogue entry, so loading it fills no row and the radius at 60.3 stays 0.
    const std::string longName(70, 'L');
    TestProgram::WriteFile(
        form().BendersFile(),
        CrLf({"<benders title=\"T\">", "<bender>", "<shortname>" + longName + "</shortname>",
              "<pipe diameter=\"60.3\" x=\"1\">p</pipe>", "</bender>", "</benders>"}));
    form().FormShow();
    ASSERT_EQ(form().BenderList.size(), 1u);
    EXPECT_EQ(form().BenderList[0], longName.substr(0, 59));
    form().ItemIndex = 0;
    form().loadbenderdata(true);
    form().LoadBendersKnappClick(true);
    EXPECT_EQ(sizes().BenderRadius[8], 0);
}

TEST_F(BenderTest, MissingCatalogueLeavesNoBenderData) {
    // Without the file, selecting returns 2, the same code CatalogueError reports; the form still
    // counts as loaded, with no bender in force, an error number set and a message box shown.
    std::filesystem::remove(form().BendersFile());
    EXPECT_EQ(form().SelectBender("B1"), 2);
    EXPECT_EQ(form().CatalogueError(), 2);
    EXPECT_EQ(form().BenderInForce(), "");
    EXPECT_TRUE(form().BenderLoaded);
    EXPECT_TRUE(form().BenderList.empty()) << "the list holds benders of the catalogue only";
    EXPECT_EQ(sizes().BenderRadius[8], 0);
    EXPECT_NE(t.p().textfil.FeilNr, 0);
    ASSERT_FALSE(t.dialogs.boxes.empty());
}

TEST_F(BenderTest, Utf8CatalogueListsRepairedNames) {
    // Replaces the installed catalogue with the UTF-8 fixture; names and texts must come out as
    // the expected letters.
    InstallCatalogue(t, "xml/benders_utf8.xml");
    form().FormShow();
    EXPECT_EQ(form().BenderList, (std::vector<std::string>{"BØ1"}));
    form().SelectBender("BØ1");
    EXPECT_EQ(form().remark, "Bøyemaskin øst, ÆØÅ æøå");
    EXPECT_EQ(form().GridCell(8, 1), "rør 60.3");
    EXPECT_DOUBLE_EQ(sizes().BenderRadius[8], 70);
}

TEST_F(BenderTest, TruncatedAndGarbledCataloguesAlwaysEnd) {
    const std::string good = TestProgram::ReadFile(TestProgram::Fixture("xml/benders.xml"));
    std::vector<std::string> variants;
    // Every prefix at 11-byte steps, starting with the empty file, gives one truncated catalogue.
    for (std::size_t cut = 0; cut < good.size(); cut += 11) variants.push_back(good.substr(0, cut));
    // Deterministic damage: quotes, tags and line ends dropped or doubled.
    std::uint32_t state = 7;
    // A fixed-seed linear congruential generator whose output drops the low 8 bits, so every run
    // damages the bytes in exactly the same way.
    auto next = [&state] { return (state = state * 1664525u + 1013904223u) >> 8; };
    for (int v = 0; v < 150; ++v) {
        std::string bytes = good;
        // Variant v gets 1 to 5 edits, each one of: erasing up to 30 bytes, inserting one of eight
        // markup characters, or duplicating up to 80 bytes in place.
        for (int e = 0; e < 1 + v % 5; ++e) {
            std::size_t at = next() % bytes.size();
            switch (next() % 3) {
                case 0:
                    bytes.erase(at, 1 + next() % 30);
                    break;
                case 1:
                    bytes.insert(at, std::string(1, "\"=<>/\r\n "[next() % 8]));
                    break;
                default:
                    bytes.insert(at, bytes.substr(at, 1 + next() % 80));
            }
        }
        variants.push_back(bytes);
    }
    // Every variant must finish without hanging, leave the reader closed and the loaded flag set,
    // and list at most 8 names; odd-numbered variants select B1 and even-numbered ones B3.
    for (std::size_t i = 0; i < variants.size(); ++i) {
        SCOPED_TRACE(i);
        TestProgram::WriteFile(form().BendersFile(), variants[i]);
        form().FormShow();
        form().SelectBender(i % 2 ? "B1" : "B3");
        EXPECT_TRUE(form().BenderLoaded);
        EXPECT_FALSE(t.p().xml.IsOpen());  // every reading ends with the file closed
        EXPECT_LE(form().BenderList.size(), 8u);
    }
}
