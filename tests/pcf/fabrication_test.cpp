// What the sheet tells the shop: a row for every welded part, the parts that
// are there already, what each part is, every weld with its number, the
// spools between field welds, and how each end is prepared.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/program.h"
#include "tests/fakes/test_program.h"
#include "tests/pcf/convert_support.h"

namespace {

using Lines = std::vector<std::string>;

class FabricationTest : public ::testing::Test {
  protected:
    FabricationTest() { t.p().reg.Ini().WriteString("TEKNISK", "Avrunding_Lengde", "1"); }

    WrittenSheet Convert(const std::string& bytes) {
        TestProgram::WriteFile(pcfPath, bytes);
        std::filesystem::remove(ppvPath);
        t.p().pcf.ConvertPcf(pcfPath, ppvPath);
        EXPECT_EQ(t.p().textfil.FeilNr, 0);
        WrittenSheet sheet = SplitSheet(TestProgram::ReadFile(ppvPath));
        EXPECT_TRUE(sheet.wellFormed);
        return sheet;
    }

    // The items of one section of the sheet.
    static Lines Section(const WrittenSheet& sheet, const std::string& name) {
        Lines items;
        bool in = false;
        for (const std::string& line : sheet.sections) {
            if (line == "BEGIN " + name || line == "END " + name)
                in = line == "BEGIN " + name;
            else if (in)
                items.push_back(line);
        }
        return items;
    }

    static Lines Kinds(const WrittenSheet& sheet) {
        Lines kinds;
        for (std::size_t r = 1; r < sheet.rows.size(); ++r) kinds.push_back(sheet.rows[r][1]);
        return kinds;
    }

    static std::string Cell(const WrittenSheet& sheet, int row, int col) {
        const auto& cells = sheet.rows[row];
        return col < static_cast<int>(cells.size()) ? cells[col] : std::string();
    }

    TestProgram t;
    std::string pcfPath = (t.work / "in.pcf").string();
    std::string ppvPath = (t.work / "out.ppv").string();
};

// A component with two end points (and more lines).
std::string Part(const std::string& keyword, const std::string& from, const std::string& to,
                 const std::string& more = "") {
    return keyword + "\n    END-POINT " + from + "\n    END-POINT " + to + "\n" + more;
}

TEST_F(FabricationTest, EveryWeldedPartGetsARowInThePipeOrder) {
    WrittenSheet sheet = Convert(
        "PIPELINE-REFERENCE L-1\n" + Part("PIPE", "0 0 0 100", "1000 0 0 100") +
        // a stub-in branch standing on the pipe, and its branch
        "TEE-STUB\n    CENTRE-POINT 500 0 0 100\n    BRANCH1-POINT 500 0 200 50\n" +
        Part("PIPE", "500 0 200 50", "500 0 800 50") +
        Part("CAP", "1000 0 0 100", "1060 0 0 100", "    SKEY KABW\n") +
        Part("INSTRUMENT", "500 0 800 50", "500 0 900 50", "    FABRICATION-ITEM\n") +
        // fitted at erection: it only joins the pipes on either side
        Part("INSTRUMENT", "500 0 900 50", "500 0 1000 50", "    ERECTION-ITEM\n") +
        Part("PIPE", "500 0 1000 50", "500 0 1500 50") +
        Part("MISC-COMPONENT", "500 0 1500 50", "500 0 1520 50", "    CATEGORY FABRICATION\n") +
        // a set-on branch, a teed bend and a Y-piece
        "TEE-SET-ON\n    CENTRE-POINT 200 0 0 100\n    BRANCH1-POINT 200 100 0 25\n" +
        Part("PIPE", "200 100 0 25", "200 400 0 25") +
        Part("BEND-TEED", "500 0 1520 50", "576 0 1596 50",
             "    CENTRE-POINT 500 0 1596\n    BRANCH1-POINT 500 0 1650 25\n") +
        Part("PIPE", "576 0 1596 50", "1000 0 1596 50") +
        "Y-PIECE-FITTING\n    END-POINT 1000 0 1596 50\n    CENTRE-POINT 1100 0 1596\n"
        "    BRANCH1-POINT 1150 0 1646 50\n    BRANCH2-POINT 1150 0 1546 50\n" +
        Part("PIPE", "1150 0 1646 50", "1500 0 1646 50"));
    EXPECT_EQ(Kinds(sheet), (Lines{"rør", "lokk", "påsats", "rør", "stuss", "rør", "instrument",
                                   "rør", "spesialdel", "t-bend", "rør", "y-rør", "rør"}));
    // the cap closes the pipe's end; it is as deep as its ends lie apart
    EXPECT_EQ(Cell(sheet, 2, 2), "      60.0");
    // parts on a header are entered at their centre, add no length and show
    // their branch's size before the header's
    for (int row : {3, 5}) {
        EXPECT_EQ(Cell(sheet, row, 2), "       0.0") << row;
        EXPECT_EQ(Cell(sheet, row, 20), "114.3") << row;
    }
    EXPECT_EQ(Cell(sheet, 3, 19), " 33.7");
    EXPECT_EQ(Cell(sheet, 5, 7) + " " + Cell(sheet, 5, 9), "500.0 0.0");
    // a teed bend is a bend with its branch's size beside its own
    EXPECT_EQ(Cell(sheet, 10, 2), "      76.0");
    EXPECT_EQ(Cell(sheet, 10, 3), "      90.0");
    EXPECT_EQ(Cell(sheet, 10, 19) + "/" + Cell(sheet, 10, 20), " 60.3/ 33.7");
    // a Y-piece is as long as the way through it, by its centre
    EXPECT_EQ(Cell(sheet, 12, 2), "     170.7");
    EXPECT_EQ(Section(sheet, "RUNS"), (Lines{"3;FRA POS 1", "5;FRA POS 1"}));
}

TEST_F(FabricationTest, ExistingPartsKeepTheirRowsAndAreListed) {
    WrittenSheet sheet =
        Convert("PIPELINE-REFERENCE TP-1\n" +
                Part("PIPE", "0 0 0 80", "1000 0 0 80", "    STATUS DOTTED-UNDIMENSIONED\n") +
                Part("PIPE", "1000 0 0 80", "1500 0 0 80", "    MATERIAL-LIST EXCLUDE\n") +
                Part("CAP", "1500 0 0 80", "1510 0 0 80", "    CATEGORY FABRICATION\n"));
    EXPECT_EQ(Kinds(sheet), (Lines{"rør", "rør", "lokk"}));
    EXPECT_EQ(Section(sheet, "EXISTING"), (Lines{"1", "2"}));
    // every joint has its weld; one with a part that is there already is
    // made in the field, and the only spool is the new part
    EXPECT_EQ(Section(sheet, "WELDS"), (Lines{"S1;1;2;88.9;MONTASJE;1000.0;0.0;0.0;",
                                              "S2;2;3;88.9;MONTASJE;1500.0;0.0;0.0;"}));
    EXPECT_EQ(Section(sheet, "SPOOLS"), (Lines{"3;TP-1-1"}));
}

TEST_F(FabricationTest, EachPartSaysWhatItIsInTheSheetsOwnCodePage) {
    // A UTF-8 file: its letters come out right, and what Windows-1252 has no
    // letter for becomes "?".
    WrittenSheet sheet =
        Convert("PIPELINE-REFERENCE Rør-1\n" +
                Part("PIPE", "0 0 0 50", "1000 0 0 50",
                     "    ITEM-CODE R-1\n    ITEM-DESCRIPTION Rør 60,3 ø ß 90° 테스트\n") +
                Part("FLANGE", "1000 0 0 50", "1050 0 0 50", "    MATERIAL-IDENTIFIER 2\n") +
                Part("PIPE", "1050 0 0 50", "1100 0 0 50", "    ITEM-CODE E-9\n") +
                Part("PIPE", "1100 0 0 50", "1200 0 0 50", "    ITEM-CODE X-1\n") +
                Part("PIPE", "1200 0 0 50", "1300 0 0 50",
                     "    ITEM-DESCRIPTION STOP AT END ROW 4\n    MATERIAL S235\n") +
                "MATERIALS\nMATERIAL-IDENTIFIER 2\n    ITEM-CODE F-2\n    DESCRIPTION Flens PN16\n"
                "    MATERIAL P265GH\nITEM-CODE E-9\n    DESCRIPTION Rør 1/2\" kort\n");
    ASSERT_EQ(sheet.rows.size(), 6u);
    EXPECT_EQ(sheet.header[6], "Rør-1");
    // the header names the last column a part row fills, so that both are read
    EXPECT_EQ(sheet.header[17], "23");
    EXPECT_EQ(Cell(sheet, 1, 23), "Rør 60,3 ø ß 90° ??? (R-1)");
    EXPECT_EQ(Cell(sheet, 1, 22), "");
    // from the MATERIALS section: under its identifier, or its item code
    EXPECT_EQ(Cell(sheet, 2, 22), "P265GH");
    EXPECT_EQ(Cell(sheet, 2, 23), "Flens PN16 (F-2)");
    EXPECT_EQ(Cell(sheet, 3, 23), "Rør 1/2\" kort (E-9)");
    EXPECT_EQ(Cell(sheet, 4, 23), "(X-1)");
    // a description never ends its row when the sheet is read
    EXPECT_EQ(Cell(sheet, 5, 22), "S235");
    EXPECT_EQ(Cell(sheet, 5, 23), "STOP AT END-ROW 4");
    const std::string bytes = TestProgram::ReadFile(ppvPath);
    EXPECT_NE(bytes.find("R\xF8r 60,3 \xF8 \xDF 90\xB0 ??? (R-1)"), std::string::npos);

    // A file in Windows-1252 (or Latin-1) reads as such.
    sheet =
        Convert("PIPELINE-REFERENCE P\n" + Part("PIPE", "0 0 0 50", "1000 0 0 50",
                                                "    ITEM-DESCRIPTION Bogen 90\xB0 P\xF6rner\n"));
    EXPECT_EQ(Cell(sheet, 1, 23), "Bogen 90° Pörner");

    // A sheet of parts that say nothing of themselves names column 21, as always.
    sheet = Convert("PIPELINE-REFERENCE P\n" + Part("PIPE", "0 0 0 50", "1000 0 0 50"));
    EXPECT_EQ(sheet.header[17], "21");
}

TEST_F(FabricationTest, WeldsAreNumberedAlongThePipeAndKnowWhoMakesThem) {
    // Written out of order: the numbers follow the pipe, not the file.
    WrittenSheet sheet = Convert(
        "PIPELINE-REFERENCE W-1\n" + Part("PIPE", "1000 0 0 100", "2000 0 0 100") +
        Part("WELD", "1000 0 0 100", "1000 0 0 100",
             "    SKEY WW\n    REPEAT-WELD-IDENTIFIER 7\n") +
        Part("PIPE", "0 0 0 100", "1000 0 0 100", "    SPOOL-IDENTIFIER NO SPOOL FOUND\n") +
        Part("WELD", "2000 0 0 100", "2000 0 0 100",
             "    SKEY WS\n    REPEAT-WELD-IDENTIFIER 0\n") +
        Part("ELBOW", "2000 0 0 100", "2152.5 0 152.5 100", "    CENTRE-POINT 2152.5 0 0\n") +
        Part("WELD", "2152.5 0 152.5 100", "2152.5 0 152.5 100", "    SKEY WF\n") +
        Part("PIPE", "2152.5 0 152.5 100", "2152.5 0 1000 100") +
        // welded to the pipe without a WELD of its own, bolted to the next
        Part("FLANGE", "2152.5 0 1000 100", "2152.5 0 1100 100") +
        Part("FLANGE", "2152.5 0 1100 100", "2152.5 0 1200 100 SW") +
        // a plain end in a socket is welded
        Part("PIPE", "2152.5 0 1200 100 PL", "2152.5 0 1700 100") +
        Part("WELD", "2152.5 0 1700 100", "2152.5 0 1700 100", "    CATEGORY ERECTION\n") +
        Part("PIPE", "2152.5 0 1700 100", "2152.5 0 2000 100", "    SPOOL-IDENTIFIER SP-99\n"));
    ASSERT_EQ(sheet.rows.size(), 9u);
    EXPECT_EQ(Cell(sheet, 1, 7), "0.0");  // the walk starts at the free end
    EXPECT_EQ(Section(sheet, "WELDS"), (Lines{"S1;1;2;114.3;VERKSTED;1000.0;0.0;0.0;7",
                                              "S2;2;3;114.3;MONTASJE;2000.0;0.0;0.0;",
                                              "S3;3;4;114.3;MONTASJE;2152.5;0.0;152.5;",
                                              "S4;4;5;114.3;VERKSTED;2152.5;0.0;1000.0;",
                                              "S5;6;7;114.3;VERKSTED;2152.5;0.0;1200.0;",
                                              "S6;7;8;114.3;MONTASJE;2152.5;0.0;1700.0;"}));
    // shop welds hold a spool together; field welds and the bolted joint
    // part them; a spool the file names keeps its name
    EXPECT_EQ(Section(sheet, "SPOOLS"),
              (Lines{"1;W-1-1", "3;W-1-2", "4;W-1-3", "6;W-1-4", "8;SP-99"}));
    // an end's own type, else the type of the end it meets, else a weld's
    EXPECT_EQ(Section(sheet, "ENDS"), (Lines{"1;;BW", "2;BW;BW", "3;BW;BW", "4;BW;BW", "5;BW;",
                                             "6;;SW", "7;PL;BW", "8;BW;"}));
}

TEST_F(FabricationTest, TheWeldThatClosesALoopJoinsItsFirstAndLastRowsInEveryLoop) {
    // Four square loops of welded pipes, side by side: each loop's last weld
    // is met where the walk began, with no row after it. The rows it joins
    // are looked up anew for each loop: the first few by looking at every
    // row, the later ones in the rows filed by place; all must agree.
    std::string file = "PIPELINE-REFERENCE L\n";
    for (int loop = 0; loop < 4; ++loop) {
        const int x = loop * 5000;
        const std::string corners[] = {
            std::to_string(x) + " 0 0 100", std::to_string(x + 1000) + " 0 0 100",
            std::to_string(x + 1000) + " 1000 0 100", std::to_string(x) + " 1000 0 100"};
        for (int side = 0; side < 4; ++side) {
            file += Part("PIPE", corners[side], corners[(side + 1) % 4]);
            file += Part("WELD", corners[(side + 1) % 4], corners[(side + 1) % 4]);
        }
    }
    WrittenSheet sheet = Convert(file);
    ASSERT_EQ(sheet.rows.size(), 17u);
    Lines closing;
    for (const std::string& weld : Section(sheet, "WELDS")) {
        // S<n>;<row before>;<row after>;...
        const std::size_t a = weld.find(';'), b = weld.find(';', a + 1), c = weld.find(';', b + 1);
        const int before = std::stoi(weld.substr(a + 1, b - a - 1));
        const int after = std::stoi(weld.substr(b + 1, c - b - 1));
        if (after != before + 1)
            closing.push_back(std::to_string(before) + "-" + std::to_string(after));
    }
    EXPECT_EQ(closing, (Lines{"1-4", "5-8", "9-12", "13-16"}));
    EXPECT_EQ(Section(sheet, "WELDS").size(), 16u);
}

TEST_F(FabricationTest, ABranchIsWeldedToItsTeeAndBelongsToItsSpool) {
    WrittenSheet sheet = Convert("PIPELINE-REFERENCE T\n" +
                                 Part("PIPE", "0 0 0 100", "1000 0 0 100", "    SKEY PIBW\n") +
                                 "TEE\n    END-POINT 1000 0 0 100\n    END-POINT 1200 0 0 100\n"
                                 "    CENTRE-POINT 1100 0 0\n    BRANCH1-POINT 1100 0 150 50\n" +
                                 Part("PIPE", "1200 0 0 100", "2000 0 0 100") +
                                 Part("PIPE", "1100 0 150 50", "1100 0 600 50") +
                                 // a blind flange bolted on alone is no spool
                                 Part("FLANGE-BLIND", "1100 0 600 50 FL", "1100 0 620 50"));
    EXPECT_EQ(Section(sheet, "RUNS"), (Lines{"4;FRA POS 2"}));
    EXPECT_EQ(Section(sheet, "WELDS"), (Lines{"S1;1;2;114.3;VERKSTED;1000.0;0.0;0.0;",
                                              "S2;2;3;114.3;VERKSTED;1200.0;0.0;0.0;",
                                              "S3;2;4;60.3;VERKSTED;1100.0;0.0;150.0;"}));
    // the branch's run names its spool again; the blind flange has none
    EXPECT_EQ(Section(sheet, "SPOOLS"), (Lines{"1;T-1", "4;T-1", "5;"}));
    EXPECT_EQ(Section(sheet, "ENDS"), (Lines{"1;;BW", "2;BW;BW", "3;BW;", "4;BW;FL", "5;FL;"}));
}

}  // namespace
