/*
 * Checks how ConvertPcf turns a pcf text into a sheet file, by comparing the written bytes, the
 * header, rows and sections, the program's error number, its dialogs and its log lines. Each case
 * either builds pcf text or names a fixture. The ConvertTest helpers convert it into the working
 * folder and read the result back through SplitSheet, while also checking the CR LF layout, the
 * closing END TABLE and the heading row. PartRow assembles the expected cells of a part row from
 * their groups, so each case spells out only what differs. The fixture's constructor sets one
 * length decimal before any conversion, so cases needing another setting build their own
 * TestProgram.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "app/program.h"
#include "tests/fakes/small_tmpfs.h"
#include "tests/fakes/test_program.h"
#include "tests/pcf/convert_support.h"

namespace {

// The 24 cells of row 0 that every sheet with rows must carry. Their order also fixes the cell
// indexes used below: 2 for the length, 3 for the angle, 6 for DEC, INC or IN, 10 for the tag and
// 19 for the diameter. The file holds them as CP1252 bytes, and SplitSheet turns those into UTF-8
// so they match these literals.
const std::vector<std::string> kHeadingCells = {
    "posnr.",         "rørdel",     "lengd",      "kappvinkel",  "VIMOvinkel",  "stigning",
    "roteringspunkt", "x",          "y",          "z",           "tag",         "ref text 1",
    "ref text 2",     "ref text 3", "ref text 4", "ref verdi 1", "ref verdi 2", "ref verdi 3",
    "ref verdi 4",    "diameter",   "diameter2",  "radius",      "materiale",   "beskrivelse"};

using Row = std::vector<std::string>;

// The cells of a part row from its first seven, its entry point, its tag, its
// eight next-component cells, its diameter and its second diameter.
Row PartRow(Row head, const Row& at, const std::string& tag, const Row& next,
            const std::string& diameter, const std::string& diameter2 = {}) {
    // Pads or cuts the leading group to seven cells. A caller may therefore give only number, name
    // and length, as {"1", "rør", "    2000.0"}, and the remaining four cells come out empty.
    head.resize(7);
    // Appended in this order, a row of one size has 7 + 3 + 1 + 8 + 1 = 20 cells: entry point at
    // cells 7 to 9, tag at 10, next-component group at 11 to 18 and diameter at 19, as in the
    // ten-line sheet.
    head.insert(head.end(), at.begin(), at.end());
    head.push_back(tag);
    head.insert(head.end(), next.begin(), next.end());
    head.push_back(diameter);
    // A part of one size writes no cell after its diameter, so an empty second size must add
    // nothing and the row stays at 20 cells. When given, the second size fills cell 20, headed
    // diameter2.
    if (!diameter2.empty())
        head.push_back(diameter2);
    return head;
}

// Entry cells of a part entered at the origin, with the one decimal that the fixture's setting
// gives.
const Row kAtOrigin = {"0.0", "0.0", "0.0"};

// The eight next-component cells that most expected rows share: three filled and five empty, so
// the diameter still falls at cell 19.
const Row kFixedNext = {"FORW", "SB", "El", "", "", "", "", ""};

// gtest builds a new fixture for each TEST_F, so each case starts with its own TestProgram, work
// folder and settings. Loops inside one case reuse them and overwrite in.pcf and temp.ppv on every
// round.
class ConvertTest : public ::testing::Test {
  protected:
    // Sets the length decimals before the first conversion. With 1, lengths come out as "
    // 1000.0", ten characters wide, and LengthDecimals reads 1 afterwards.
    ConvertTest() { t.p().reg.Ini().WriteString("TEKNISK", "Avrunding_Lengde", "1"); }

    // Converts a fixture of tests/fixtures/pcf into the working folder.
    WrittenSheet ConvertFixture(const std::string& name) {
        pcfPath = TestProgram::Fixture("pcf/" + name).string();
        return Convert();
    }
    WrittenSheet ConvertText(const std::string& lines) {
        // Every call writes the same in.pcf, so a loop of cases replaces the text each round
        // instead of piling up files.
        pcfPath = (t.work / "in.pcf").string();
        TestProgram::WriteFile(pcfPath, lines);
        return Convert();
    }
    WrittenSheet Convert() {
        // Converts pcfPath into the fixed ppvPath, then reads the bytes back and splits them on CR
        // LF, turning CP1252 into UTF-8.
        t.p().pcf.ConvertPcf(pcfPath, ppvPath);
        WrittenSheet sheet = SplitSheet(TestProgram::ReadFile(ppvPath));
        // EXPECT rather than ASSERT: a broken layout is reported, but the sheet is still returned
        // so the caller's own checks run and show what went wrong.
        EXPECT_TRUE(sheet.wellFormed);
        EXPECT_TRUE(sheet.endTable);
        // Even an empty pcf gives the heading row, so rows is normally filled; the guard only
        // keeps rows[0] from being read when no row was written.
        if (!sheet.rows.empty()) {
            EXPECT_EQ(sheet.rows[0], kHeadingCells);
        }
        return sheet;
    }

    // The program log lines that end with this text.
    int LogLines(const std::string& text) {
        int n = 0;
        // Matches only the end of each line, so whatever precedes a message does not matter. The
        // size check must come first: otherwise line.size() - text.size() would wrap around for a
        // shorter line and compare would throw out_of_range.
        for (const auto& line : t.p().textfil.LogList)
            if (line.size() >= text.size() &&
                line.compare(line.size() - text.size(), text.size(), text) == 0)
                ++n;
        return n;
    }

    TestProgram t;
    std::string pcfPath;
    // Initialized after t because members are built in declaration order and this initializer
    // reads t.work; moving t below this field would use it before it exists.
    std::string ppvPath = (t.work / "temp.ppv").string();
};

TEST_F(ConvertTest, TenLineExampleIsWrittenByteForByte) {
    // Calls ConvertPcf directly, bypassing Convert, because the raw bytes are what gets compared.
    pcfPath = TestProgram::Fixture("pcf/ten_lines.pcf").string();
    t.p().pcf.ConvertPcf(pcfPath, ppvPath);
    EXPECT_EQ(t.p().textfil.FeilNr, 0);
    EXPECT_EQ(t.p().LengthDecimals, 1);
    // Lengths are right-aligned in ten characters and the diameter in five. The bend is entered at
    // x 1000.0, where the 1000 mm pipe from the origin ends. Rows stop after their diameter, and
    // an empty line follows each END ROW.
    std::string expected =
        "Vimo Preview 1.5\r\n" + pcfPath +
        "\r\nA1\r\nPARTS\r\nProsjekt\r\nSFI\r\nP-1001\r\n1\r\n1\r\nNO BENDER SELECTED\r\n"
        " 0.00000000000000E+0000\r\n10\r\n0\r\n0\r\n"
        " 0.00000000000000E+0000\r\n 0.00000000000000E+0000\r\n 0.00000000000000E+0000\r\n"
        "21\r\n100\r\nBEGIN TABLE\r\n"
        "BEGIN ROW 0\r\nposnr.\r\nr\xF8rdel\r\nlengd\r\nkappvinkel\r\nVIMOvinkel\r\nstigning\r\n"
        "roteringspunkt\r\nx\r\ny\r\nz\r\ntag\r\nref text 1\r\nref text 2\r\nref text 3\r\n"
        "ref text 4\r\nref verdi 1\r\nref verdi 2\r\nref verdi 3\r\nref verdi 4\r\ndiameter\r\n"
        "diameter2\r\nradius\r\nmateriale\r\nbeskrivelse\r\nEND ROW\r\n\r\n"
        "BEGIN ROW 1\r\n1\r\nr\xF8r\r\n    1000.0\r\n\r\n\r\n\r\n\r\n0.0\r\n0.0\r\n0.0\r\n\r\n"
        "FORW\r\nSB\r\nEl\r\n\r\n\r\n\r\n\r\n\r\n 60.3\r\nEND ROW\r\n\r\n"
        "BEGIN ROW 2\r\n2\r\nbend\r\n      76.0\r\n      90.0\r\n       0.0\r\n       0.0\r\n"
        "IN\r\n1000.0\r\n0.0\r\n0.0\r\n\r\nFOR\r\nPS\r\nUP\r\n\r\n    1076\r\n       0\r\n     "
        "500\r\n\r\n"
        " 60.3\r\nEND ROW\r\n\r\nEND TABLE\r\n";
    EXPECT_EQ(TestProgram::ReadFile(ppvPath), expected);
    // A clean conversion raises no dialog and leaves the message list empty.
    EXPECT_TRUE(t.dialogs.boxes.empty());
    EXPECT_TRUE(t.p().melding.MeldingListe.empty());
}

TEST_F(ConvertTest, AWeldGivesTheGapButNeverASize) {
    // The fixture's welds get no rows, so three rows are the heading and two parts. The welds'
    // gaps move the flange's entry to z 2007, past the pipe's end at 2000.
    WrittenSheet sheet = ConvertFixture("welds_between.pcf");
    ASSERT_EQ(sheet.rows.size(), 3u);
    EXPECT_EQ(sheet.header[2], "B2");
    EXPECT_EQ(sheet.header[6], "W-2");
    // the first weld of the file
    EXPECT_EQ(sheet.header[10], " 3.00000000000000E+0000");
    // each part shows its own bore, not that of the welds after it
    EXPECT_EQ(sheet.rows[1],
              PartRow({"1", "rør", "    2000.0"}, kAtOrigin, "", kFixedNext, "114.3"));
    EXPECT_EQ(sheet.rows[2], PartRow({"2", "flens", "      93.0"}, {"0.0", "0.0", "2007.0"}, "",
                                     kFixedNext, " 88.9"));
    // the welds join the two: no run starts between them; each is numbered,
    // the second (between the pipe's weld and the flange) too, and the one
    // after the flange touches nothing beyond it
    EXPECT_EQ(sheet.sections,
              (Row{"BEGIN WELDS", "S1;1;2;114.3;VERKSTED;0.0;0.0;2000.0;",
                   "S2;1;2;88.9;VERKSTED;0.0;0.0;2003.0;", "S3;2;0;88.9;VERKSTED;0.0;0.0;2100.0;",
                   "END WELDS", "BEGIN SPOOLS", "1;W-2-1", "END SPOOLS", "BEGIN ENDS", "1;;BW",
                   "2;BW;BW", "END ENDS"}));
}

TEST_F(ConvertTest, TagsComeFromTheComponentsOwnLines) {
    // Cell 10 is the tag. Each part reads its tag only from lines that belong to it, wherever
    // among them that line stands.
    WrittenSheet sheet = ConvertFixture("tags.pcf");
    ASSERT_EQ(sheet.rows.size(), 4u);
    EXPECT_EQ(sheet.rows[1][10], "");       // TAG VIMO
    EXPECT_EQ(sheet.rows[2][10], "P-101");  // TAG-NO below other lines
    EXPECT_EQ(sheet.rows[3][10], "P-102");  // right after the end points
    EXPECT_EQ(sheet.rows[2][1], "ventil");
    EXPECT_EQ(sheet.rows[3], PartRow({"3", "rør", "     400.0"}, {"800.0", "0.0", "0.0"}, "P-102",
                                     kFixedNext, " 60.3"));
}

TEST_F(ConvertTest, ReducersWidenOrNarrowByTheirOwnEndsAndShowBoth) {
    // Cell 6 reads DEC for the reducer whose size goes from 114.3 down to 88.9, and INC for the
    // one going from 88.9 up to 168.3. Cells 19 and 20 hold its entry size and its exit size.
    WrittenSheet sheet = ConvertFixture("reducer.pcf");
    ASSERT_EQ(sheet.rows.size(), 3u);
    EXPECT_EQ(sheet.header[10], " 0.00000000000000E+0000");  // the first weld has no gap
    EXPECT_EQ(sheet.rows[1], PartRow({"1", "reduksjon", "     150.0", "", "", "", "DEC"}, kAtOrigin,
                                     "", kFixedNext, "114.3", " 88.9"));
    // The second reducer is entered at z -150.0, which is the first one's 150 mm length below the
    // origin.
    EXPECT_EQ(sheet.rows[2], PartRow({"2", "reduksjon", "     200.0", "", "", "", "INC"},
                                     {"0.0", "0.0", "-150.0"}, "", kFixedNext, " 88.9", "168.3"));
}

TEST_F(ConvertTest, TeeWithAnOpenEnd) {
    // Cell 19 holds the run size 219.1 and cell 20 the branch size 168.3. Unlike those of straight
    // parts, the next-component cells here carry numbers.
    WrittenSheet sheet = ConvertFixture("tee_open_end.pcf");
    ASSERT_EQ(sheet.rows.size(), 2u);
    // the first branch of its run names the plane: IN; the branch's size is the second
    EXPECT_EQ(
        sheet.rows[1],
        PartRow({"1", "t-rør", "     400.0", "", "       0.0", "", "IN"}, {"-1000.0", "0.0", "0.0"},
                "", {"AFT", "SB", "UP", "", "    1200", "     350", "      10", ""}, "219.1",
                "168.3"));
}

TEST_F(ConvertTest, HeaderNamesTheLastRowOfALongTable) {
    struct Case {
        int parts;
        const char* lastRow;
    };
    const Case cases[] = {{0, "100"}, {100, "100"}, {101, "101"}, {250, "250"}};
    for (const auto& c : cases) {
        std::string lines = "X END\n";
        // Each pipe runs 1 mm up the z axis from where the previous one ended, so the parts join
        // end to end.
        for (int i = 0; i < c.parts; ++i)
            lines += "PIPE\n END-POINT 0 0 " + std::to_string(i) + " 50\n END-POINT 0 0 " +
                     std::to_string(i + 1) + " 50\n";
        // GASKET is added as the last line because a component keyword on the last line makes no
        // row. It closes the final PIPE without adding a row of its own.
        WrittenSheet sheet = ConvertText(lines + "GASKET\n");
        EXPECT_EQ(sheet.header[18], c.lastRow) << c.parts;
        ASSERT_EQ(sheet.rows.size(), c.parts + 1u);
        // With no parts only the heading row remains, and its first cell is its title.
        EXPECT_EQ(sheet.rows.back()[0], c.parts ? std::to_string(c.parts) : "posnr.");
    }
}

TEST_F(ConvertTest, FileWithoutRowComponentsGivesHeadingsOnly) {
    WrittenSheet sheet = ConvertFixture("no_rows.pcf");
    EXPECT_EQ(t.p().textfil.FeilNr, 0);
    ASSERT_EQ(sheet.header.size(), 20u);
    EXPECT_EQ(sheet.header[6], "EMPTY-1");
    EXPECT_EQ(sheet.header[10], " 5.00000000000000E+0000");
    EXPECT_EQ(sheet.rows.size(), 1u);
}

TEST_F(ConvertTest, FileFromAnotherSystem) {
    // Logging is switched on before converting because the warnings below are counted from
    // LogList.
    t.p().textfil.LogActive = true;
    WrittenSheet sheet = ConvertFixture("other_system.pcf");
    EXPECT_EQ(t.p().textfil.FeilNr, 0);
    EXPECT_EQ(sheet.header[6], "OTHER-7");
    ASSERT_EQ(sheet.rows.size(), 4u);
    // a pipe without end points keeps its row, of no length, and does not
    // swallow the elbow
    EXPECT_EQ(sheet.rows[1][2], "       0.0");
    // The warning names the file and the PIPE's line in it, and it appears once.
    EXPECT_EQ(LogLines("ADVARSEL: " + pcfPath + ": PIPE (linje 4) har ingen END-POINT"), 1);
    // an elbow without ANGLE takes the angle of its geometry
    EXPECT_EQ(sheet.rows[2],
              PartRow({"2", "bend", "      76.0", "      90.0", "       0.0", "       0.0", "IN"},
                      kAtOrigin, "", kFixedNext, " 60.3"));
    // a bore of no size: the bore as written, and a warning naming it
    EXPECT_EQ(sheet.rows[3], PartRow({"3", "rør", "     500.0"}, {"76.0", "0.0", "76.0"}, "",
                                     kFixedNext, " 11.0"));
    // A bore that matches no size is written as read, 11.0, and is named once in the log together
    // with the file.
    EXPECT_EQ(LogLines("ADVARSEL: Rørdimensjon 11 finnes ikke i rørtabellen (" + pcfPath + ")"), 1);
}

TEST_F(ConvertTest, PartsOfOtherDesignSystemsGetRows) {
    t.p().textfil.LogActive = true;
    WrittenSheet sheet = ConvertFixture("dialect_parts.pcf");
    EXPECT_EQ(t.p().textfil.FeilNr, 0);
    // Seven rows are the heading plus six parts, which agrees with PartRowsWritten; the COUPLING
    // and the VALVE-ANGLE get none.
    ASSERT_EQ(sheet.rows.size(), 7u);
    EXPECT_EQ(t.p().pcf.PartRowsWritten(), 6);
    EXPECT_EQ(sheet.rows[1],
              PartRow({"1", "rør", "    1000.0"}, kAtOrigin, "", kFixedNext, "114.3"));
    // The flange follows the 1000 mm pipe and is entered at that pipe's end, x 1000.0.
    EXPECT_EQ(sheet.rows[2], PartRow({"2", "flens", "      30.0"}, {"1000.0", "0.0", "0.0"}, "",
                                     kFixedNext, "114.3"));
    // a bend whose ANGLE is written in degrees
    EXPECT_EQ(sheet.rows[3],
              PartRow({"3", "bend", "     152.5", "      90.0", "       0.0", "       0.0", "IN"},
                      {"1030.0", "0.0", "0.0"}, "", kFixedNext, "114.3"));
    // A bend's length cell is its leg: the bend is entered at x 1030 with 152.5, so the reducer
    // after it starts at x 1030 + 152.5 = 1182.5 and z 152.5.
    EXPECT_EQ(sheet.rows[4], PartRow({"4", "reduksjon", "     150.0", "", "", "", "DEC"},
                                     {"1182.5", "0.0", "152.5"}, "", kFixedNext, "114.3", " 88.9"));
    // a cap of one end point, past the angle valve the sheet has no symbol for
    EXPECT_EQ(sheet.rows[5], PartRow({"5", "lokk", "       0.0"}, {"1182.5", "100.0", "402.5"}, "",
                                     kFixedNext, " 88.9"));
    // the olet adds no length and is entered at its centre, in a run of its
    // own off the pipe it stands on; its size is that of its branch, the
    // header's its second, and it says what it is
    Row olet = PartRow({"6", "sadel", "       0.0"}, {"500.0", "0.0", "0.0"}, "", kFixedNext,
                       " 60.3", "114.3");
    // Cells 21 and 22 stay empty so that the description lands in cell 23, headed beskrivelse.
    olet.insert(olet.end(), {"", "", "WELDOLET (O-1)"});
    EXPECT_EQ(sheet.rows[6], olet);
    // The olet's own run shows in BEGIN RUNS and points to part 1. Weld S4 ties the olet to that
    // pipe at x 500, the midpoint of its 1000 mm. The spool list gives the olet part 1's spool
    // name, while the cap starts a second spool.
    EXPECT_EQ(sheet.sections, (Row{"BEGIN RUNS",
                                   "6;FRA POS 1",
                                   "END RUNS",
                                   "BEGIN WELDS",
                                   "S1;1;2;114.3;VERKSTED;1000.0;0.0;0.0;",
                                   "S2;2;3;114.3;VERKSTED;1030.0;0.0;0.0;",
                                   "S3;3;4;114.3;VERKSTED;1182.5;0.0;152.5;",
                                   "S4;1;6;114.3;VERKSTED;500.0;0.0;0.0;",
                                   "END WELDS",
                                   "BEGIN SPOOLS",
                                   "1;DIALECT-1-1",
                                   "5;DIALECT-1-2",
                                   "6;DIALECT-1-1",
                                   "END SPOOLS",
                                   "BEGIN ENDS",
                                   "1;;BW",
                                   "2;BW;BW",
                                   "3;BW;BW",
                                   "4;BW;",
                                   "6;BW;",
                                   "END ENDS"}));
    // parts without a symbol are named once per keyword; others pass in silence
    EXPECT_EQ(LogLines("HINT: " + pcfPath + ": 1 COUPLING passed over"), 1);
    EXPECT_EQ(LogLines("HINT: " + pcfPath + ": 1 VALVE-ANGLE passed over"), 1);
    // Counts HINT anywhere in a line, so exactly two means no other part raised one.
    int hints = 0;
    for (const auto& line : t.p().textfil.LogList)
        hints += line.find("HINT: ") != std::string::npos;
    EXPECT_EQ(hints, 2);
}

TEST_F(ConvertTest, BoresInMillimetresOfInchSizesAndOutsideDiameters) {
    t.p().textfil.LogActive = true;
    struct Case {
        std::string lines;
        const char* length;
        const char* diameter;
    };
    // Bores are mapped to listed outside diameters. 152.4, that is 6 × 25.4, becomes 168.3, and a
    // bore already equal to an outside diameter stays as it is. 168.0 lies 0.3 below 168.3, about
    // 0.18 %, so it is taken as that size.
    const Case cases[] = {
        // 6" times 25.4: the outside diameter and bend radius of 150
        {"PIPE\n END-POINT 0 0 0 152.4000\n END-POINT 0 0 1000 152.4000\n", "    1000.0", "168.3"},
        {"ELBOW\n END-POINT 0 0 1000 152.4\n END-POINT 0 228.5 1228.5 152.4\n ANGLE 9000\n",
         "     228.5", "168.3"},
        // an outside diameter that only its own entry has: its own radius too
        {"PIPE\n END-POINT 0 0 0 57.0\n END-POINT 0 0 500 57.0\n", "     500.0", " 57.0"},
        {"ELBOW\n END-POINT 0 0 0 57.0\n END-POINT 0 72 72 57.0\n ANGLE 9000\n", "      72.0",
         " 57.0"},
        // a measured outside diameter within 1 % of a size stands for it
        {"PIPE\n END-POINT 0 0 0 168.0\n END-POINT 0 0 500 168.0\n", "     500.0", "168.3"},
    };
    for (const auto& c : cases) {
        WrittenSheet sheet = ConvertText("X END\n" + c.lines + "GASKET\n");
        ASSERT_EQ(sheet.rows.size(), 2u) << c.lines;
        // Cell 2 is the length and cell 19 the size; no case may log that its size is missing from
        // the table.
        EXPECT_EQ(sheet.rows[1][2], c.length) << c.lines;
        EXPECT_EQ(sheet.rows[1][19], c.diameter) << c.lines;
        EXPECT_EQ(LogLines("finnes ikke i rørtabellen (" + pcfPath + ")"), 0) << c.lines;
    }
}

TEST_F(ConvertTest, BendAnglesAreCheckedAgainstTheirGeometry) {
    t.p().textfil.LogActive = true;
    // end points and corner of a 90 and a 45 degree bend
    const std::string right =
        " END-POINT 0 0 0 50\n END-POINT 76 0 76 50\n CENTRE-POINT 76 0 0 50\n";
    // The geometry's angle is 180° less the angle at the corner point. For half, the legs from
    // (100,0,0) point along (-100,0,0) and (70.7,0,70.7), 135° apart, which gives 45°; for right
    // they are 90° apart, which gives 90°.
    const std::string half =
        " END-POINT 0 0 0 50\n END-POINT 170.7107 0 70.7107 50\n CENTRE-POINT 100 0 0 50\n";
    struct Case {
        std::string lines;
        const char* angle;
        const char* warning;
    };
    // ANGLE is accepted when either reading fits the geometry, in hundredths such as 9000 or in
    // degrees such as 90.
    const Case cases[] = {
        {"BEND\n" + right + " ANGLE 9000\n", "      90.0", nullptr},
        {"BEND\n" + right + " ANGLE 90\n", "      90.0", nullptr},
        {"ELBOW\n" + half + " ANGLE 4500\n", "      45.0", nullptr},
        {"BEND\n" + half + " ANGLE 45.0000\n", "      45.0", nullptr},
        {"BEND\n" + half + " ANGLE 4530\n", "      45.3", nullptr},
        // neither reading fits: the geometry's angle, with a warning
        {"BEND\n" + half + " ANGLE 13500\n", "      45.0",
         "vinkel 13500 stemmer ikke med geometrien (45.0)"},
        // no ANGLE, or no value: the geometry's angle
        {"ELBOW\n" + half, "      45.0", nullptr},
        {"ELBOW\n" + half + " ANGLE\n", "      45.0", nullptr},
        // end points in line with the centre: the value alone
        {"BEND\n END-POINT 0 0 0 50\n END-POINT 0 500 0 50\n CENTRE-POINT 0 250 0.0007\n"
         " ANGLE 18000\n",
         "     180.0", nullptr},
        // no centre point of its own: the value alone, not an earlier bend's centre
        {"ELBOW\n" + half +
             " ANGLE 4500\nBEND\n END-POINT 0 0 0 50\n END-POINT 76 0 76 50\n"
             " ANGLE 9000\n",
         "      90.0", nullptr},
    };
    for (const auto& c : cases) {
        // LogList is cleared each round so that the warning count belongs to this case alone.
        t.p().textfil.LogList.clear();
        WrittenSheet sheet = ConvertText("X END\n" + c.lines + "GASKET\n");
        ASSERT_GE(sheet.rows.size(), 2u) << c.lines;
        // The last row is the bend even in the case with two bends, and cell 3 holds its angle.
        EXPECT_EQ(sheet.rows.back()[3], c.angle) << c.lines;
        int warnings = 0;
        for (const auto& line : t.p().textfil.LogList)
            warnings += line.find("stemmer ikke med geometrien") != std::string::npos;
        EXPECT_EQ(warnings, c.warning ? 1 : 0) << c.lines;
        if (c.warning) {
            EXPECT_EQ(LogLines("ADVARSEL: " + pcfPath + ": " + c.warning), 1);
        }
    }
}

TEST_F(ConvertTest, StraightPartsAreAsLongAsTheDistanceOfTheirEndPoints) {
    struct Case {
        const char* keyword;
        const char* from;
        const char* to;
        const char* length;
    };
    // Lengths are the straight 3D distance rounded to one decimal. A 4000 run with a fall of 8
    // gives √(4000² + 8²) = 4000.008, so 4000.0, and 108.894 along two axes gives 153.9996, so
    // 154.0.
    const Case cases[] = {
        // a pipe of 4 m with a fall of 8 mm
        {"PIPE", "0 0 8", "4000 0 0", "    4000.0"},
        // 289 mm whose ends differ by 0.2 mm in height
        {"PIPE", "0 0 0", "289 0 0.2", "     289.0"},
        // diagonal in a plane and across three axes
        {"PIPE", "0 0 0", "108.894 108.894 0", "     154.0"},
        {"PIPE-FIXED", "10 20 30", "30 50 90", "      70.0"},
        {"FLANGE", "0 0 0", "30 0 40", "      50.0"},
        {"VALVE", "0 0 0", "0 -300 400", "     500.0"},
        {"TEE", "0 0 0", "-120 0 -160", "     200.0"},
        // along one axis, as before
        {"PIPE", "1000 0 0", "1500 0 0", "     500.0"},
        // coinciding end points: no length, never a cut of 1 mm
        {"PIPE", "7 7 7", "7 7 7", "       0.0"},
    };
    for (const auto& c : cases) {
        WrittenSheet sheet = ConvertText(std::string("X END\n") + c.keyword + "\n END-POINT " +
                                         c.from + " 50\n END-POINT " + c.to + " 50\nGASKET\n");
        ASSERT_EQ(sheet.rows.size(), 2u) << c.keyword << " " << c.to;
        EXPECT_EQ(sheet.rows[1][2], c.length) << c.keyword << " " << c.to;
    }
    WrittenSheet reducer = ConvertText(
        "X END\nREDUCER-CONCENTRIC\n END-POINT 0 0 0 80\n END-POINT 60 80 0 50\nGASKET\n");
    // Reducers measure the same way: (60, 80, 0) from the origin is 100 mm, whatever their two
    // sizes.
    EXPECT_EQ(reducer.rows[1][2], "     100.0");
    // the weld gap of the header is the distance too
    WrittenSheet weld = ConvertText(
        "X END\nWELD\n END-POINT 0 0 0 50\n END-POINT 3 0 4 50\nPIPE\n END-POINT 0 0 0 50\n"
        " END-POINT 0 0 1 50\nGASKET\n");
    // The gap from (0,0,0) to (3,0,4) is √(9 + 16) = 5.
    EXPECT_EQ(weld.header[10], " 5.00000000000000E+0000");
}

TEST_F(ConvertTest, NumbersThatAreNotFiniteCountAsMissing) {
    t.p().textfil.LogActive = true;
    // Five values are not finite: 1e999, nan and inf in the first pipe, -1E400 in the second, and
    // the bend's ANGLE 1e999. Each reads as 0, so the first pipe runs from the origin to x 1000
    // and the second has no length. The SUPPORT's three values are not counted.
    WrittenSheet sheet = ConvertText(
        "X END\nPIPE\n END-POINT 1e999 0 0 50\n END-POINT 1000 nan inf 50\n"
        // a support only marks a place: its numbers are not read, nor counted
        "SUPPORT\n CO-ORDS nan inf 1e999 50\n"
        "PIPE\n END-POINT 0 0 0 50\n END-POINT 0 0 -1E400 50\n"
        "BEND\n END-POINT 0 0 0 50\n END-POINT 76 0 76 50\n ANGLE 1e999\nGASKET\n");
    ASSERT_EQ(sheet.rows.size(), 4u);
    EXPECT_EQ(sheet.rows[1][2], "    1000.0");
    EXPECT_EQ(sheet.rows[2][2], "       0.0");
    // The bend has no centre point, so its angle is the value alone, here read as 0.
    EXPECT_EQ(sheet.rows[3][3], "       0.0");
    std::string file = TestProgram::ReadFile(ppvPath);
    // No value that is not finite reaches the sheet's text.
    EXPECT_EQ(file.find("INF"), std::string::npos);
    EXPECT_EQ(file.find("NAN"), std::string::npos);
    // one warning for the file
    EXPECT_EQ(LogLines("ADVARSEL: " + pcfPath + ": 5 tall uten endelig verdi lest som 0"), 1);
    // The count belongs to one conversion: a clean file converted afterwards logs no such warning.
    t.p().textfil.LogList.clear();
    ConvertFixture("ten_lines.pcf");
    EXPECT_EQ(LogLines("tall uten endelig verdi lest som 0"), 0);
}

TEST_F(ConvertTest, ElbowOfNoSizeTakesItsTangentFromItsPoints) {
    // A bore of 7 matches no size, yet the leg still comes from the points: the corner at (76,0,0)
    // lies 76 from each end point. The size is written as read, in five characters.
    WrittenSheet sheet = ConvertText(
        "X END\nELBOW\n END-POINT 0 0 0 7\n END-POINT 76 0 76 7\n CENTRE-POINT 76 0 0 7\n"
        " ANGLE 9000\nGASKET\n");
    ASSERT_EQ(sheet.rows.size(), 2u);
    EXPECT_EQ(sheet.rows[1][2], "      76.0");
    EXPECT_EQ(sheet.rows[1][3], "      90.0");
    EXPECT_EQ(sheet.rows[1][19], "  7.0");
}

TEST_F(ConvertTest, EdgesOfTheComponentList) {
    struct Case {
        const char* lines;
        std::size_t rows;
    };
    // Row counts include the heading. In the fifth case PIPE, OLET, BEND and PIPE make four rows,
    // while neither SUPPORT nor the closing END-CONNECTION-PIPELINE adds one. No case may set an
    // error number.
    const Case cases[] = {
        // the last component keyword is the last line: no row
        {"X END\nPIPE\n E 0\nFLANGE", 2},
        // a file that ends with a weld ends normally
        {"X END\nPIPE\n END-POINT 0 0 0 50\n END-POINT 0 0 9 50\nWELD\n END-POINT 0 0 9 50\n"
         " END-POINT 0 0 9 50\n",
         2},
        // header only
        {"PIPELINE-REFERENCE X\n", 1},
        {"", 1},
        // the parts of other design systems get rows, other components none
        {"SUPPORT\nPIPE\nOLET\n END-POINT 0 0 0 50\nBEND\nPIPE\nEND-CONNECTION-PIPELINE\n", 5},
        {"X END\nSUPPORT\nCAP\nFILTER\nPIPE\nMESSAGE-CIRCLE\nINSTRUMENT\nGASKET\n", 3},
    };
    for (const auto& c : cases) {
        WrittenSheet sheet = ConvertText(c.lines);
        EXPECT_EQ(sheet.rows.size(), c.rows) << c.lines;
        EXPECT_EQ(t.p().textfil.FeilNr, 0);
    }
    WrittenSheet weldAtEnd = ConvertText(
        "X END\nPIPE\n END-POINT 0 0 0 50\n END-POINT 0 0 9 50\nWELD\n END-POINT 0 0 9 50\n"
        " END-POINT 0 0 9 50\n");
    // A trailing WELD, even one without a gap, leaves the pipe before it at its full 9 mm.
    EXPECT_EQ(weldAtEnd.rows[1],
              PartRow({"1", "rør", "       9.0"}, kAtOrigin, "", kFixedNext, " 60.3"));
}

TEST_F(ConvertTest, HeaderWeldGapIsThatOfTheFirstWeldWithEndPoints) {
    struct Case {
        const char* lines;
        const char* gap;
    };
    // A WELD without end points, like the first one here with only SKEY, is passed over. The gap
    // comes from the first weld that has end points: 2.5, even though it runs down the z axis, and
    // later welds do not change it. Without any weld the gap is 0.
    const Case cases[] = {
        {"X END\nWELD\n SKEY WW\nWELD\n END-POINT 0 0 0 50\n END-POINT 0 0 -2.5 50\n"
         "WELD\n END-POINT 0 0 0 50\n END-POINT 0 0 6 50\n",
         " 2.50000000000000E+0000"},
        {"X END\nPIPE\n END-POINT 0 0 0 50\n END-POINT 0 0 9 50\nWELD\n END-POINT 0 0 9 50\n"
         " END-POINT 0 0 9 50\n",
         " 0.00000000000000E+0000"},
        {"WELD\n END-POINT 0 0 0 50\n END-POINT 0 1 0 50\nPIPE\n", " 1.00000000000000E+0000"},
        {"X END\nPIPE\n", " 0.00000000000000E+0000"},
    };
    for (const auto& c : cases) EXPECT_EQ(ConvertText(c.lines).header[10], c.gap) << c.lines;
}

TEST_F(ConvertTest, EachConversionStandsAlone) {
    const std::string first =
        "PIPELINE-REFERENCE FIRST\nPIPING-SPEC S1\nUNITS-BORE INCH\nUNITS-CO-ORDS INCH\n"
        "WELD\n END-POINT 0 0 0 6\n END-POINT 0 0 4 6\nPIPE\n END-POINT 0 0 0 6\n"
        " END-POINT 40 0 0 6\nELBOW\n END-POINT 40 0 0 6\n END-POINT 43 0 3 6\n"
        " CENTRE-POINT 43 0 0 6\nPIPE\n END-POINT 43 0 3 6\n END-POINT 43 0 30 6\n"
        "ELBOW\n END-POINT 43 0 30 6\n END-POINT 43 3 33 6\n CENTRE-POINT 43 0 33 6\n";
    const std::string second =
        "REDUCER-CONCENTRIC\n END-POINT 0 0 0 150\n END-POINT 0 0 9 100\n"
        "ELBOW\n END-POINT 1000 0 0 50\n END-POINT 1076 0 76 50\n CENTRE-POINT 1076 0 0 50\n"
        "PIPE\n END-POINT 1076 0 76 50\n END-POINT 1076 0 600 50\n";
    // The second text is converted alone, then a file full of other units, names, welds and bends,
    // then the second text again. Every row and section must match, so nothing may carry over
    // between calls to ConvertPcf on one program.
    WrittenSheet alone = ConvertText(second);
    ConvertText(first);
    WrittenSheet after = ConvertText(second);
    // the header names nothing: no pipeline and no spec, none of the earlier file's
    EXPECT_EQ(after.header[2], "");
    EXPECT_EQ(after.header[6], "");
    // nothing of the earlier file's units, welds, bends or sizes
    EXPECT_EQ(after.header[10], " 0.00000000000000E+0000");
    EXPECT_EQ(after.header[12], "0");
    EXPECT_EQ(after.rows, alone.rows);
    EXPECT_EQ(after.sections, alone.sections);
    // The reducer's bores go from 150 to 100, so row 1 reads DEC; the elbow is row 2 and reads IN.
    EXPECT_EQ(after.rows[1][6], "DEC");
    EXPECT_EQ(after.rows[2][6], "IN");
    EXPECT_EQ(after.rows[1][0], "1");
}

TEST_F(ConvertTest, LengthDecimalsComeFromTheSetting) {
    struct Case {
        const char* setting;
        int decimals;
        const char* length;
        bool warned;
    };
    // A negative integer is kept but writes no decimals. Text that is not an integer gives 0 and a
    // warning. Anything above 255, even past the range of a 64-bit integer, is capped at 255
    // without a warning.
    const Case cases[] = {
        {"0", 0, "      1000", false},
        {"3", 3, "  1000.000", false},
        {"5", 5, "1000.00000", false},
        {"-1", -1, "      1000", false},
        {"abc", 0, "      1000", true},
        {"1.5", 0, "      1000", true},
        {"", 0, "      1000", true},
        {"999", 255, nullptr, false},
        {"99999999999999999999", 255, nullptr, false},
    };
    for (const auto& c : cases) {
        // Each case uses its own TestProgram, since the fixture's program already holds a setting
        // of 1.
        TestProgram fresh;
        fresh.p().textfil.LogActive = true;
        fresh.p().reg.Ini().WriteString("TEKNISK", "Avrunding_Lengde", c.setting);
        std::string pcf = (fresh.work / "in.pcf").string();
        std::string ppv = (fresh.work / "out.ppv").string();
        TestProgram::WriteFile(
            pcf, "X END\nPIPE\n END-POINT 0 0 0 50\n END-POINT 1000 0 0 50\nGASKET\n");
        fresh.p().pcf.ConvertPcf(pcf, ppv);
        EXPECT_EQ(fresh.p().textfil.FeilNr, 0) << c.setting;
        EXPECT_EQ(fresh.p().LengthDecimals, c.decimals) << c.setting;
        WrittenSheet sheet = SplitSheet(TestProgram::ReadFile(ppv));
        ASSERT_EQ(sheet.rows.size(), 2u) << c.setting;
        if (c.length) {
            EXPECT_EQ(sheet.rows[1][2], c.length) << c.setting;
        }
        if (!c.length) {
            // With 255 decimals the number is far wider than the usual ten characters and is
            // written whole.
            EXPECT_EQ(sheet.rows[1][2], "1000." + std::string(255, '0'));
        }
        bool warned = false;
        for (const auto& line : fresh.p().textfil.LogList)
            warned = warned || line.find("ADVARSEL: Avrunding_Lengde er ikke et heltall") !=
                                   std::string::npos;
        EXPECT_EQ(warned, c.warned) << c.setting;
    }
}

TEST_F(ConvertTest, MissingKeyMeansNoDecimals) {
    // This program's settings never get the key; the pcf has no parts because only LengthDecimals
    // is checked.
    TestProgram fresh;
    std::string pcf = (fresh.work / "in.pcf").string();
    TestProgram::WriteFile(pcf, "X END\n");
    fresh.p().pcf.ConvertPcf(pcf, (fresh.work / "out.ppv").string());
    EXPECT_EQ(fresh.p().LengthDecimals, 0);
}

TEST_F(ConvertTest, PcfThatCannotBeOpenedWritesNothing) {
    pcfPath = (t.work / "missing.pcf").string();
    // When the pcf cannot be opened, the error number is 2, no sheet is created, and one dialog
    // names the file and the number.
    t.p().pcf.ConvertPcf(pcfPath, ppvPath);
    EXPECT_EQ(t.p().textfil.FeilNr, 2);
    EXPECT_FALSE(std::filesystem::exists(ppvPath));
    ASSERT_EQ(t.dialogs.boxes.size(), 1u);
    EXPECT_EQ(t.dialogs.boxes[0].text, "Feil under åpning av " + pcfPath + "  (FEILNR.: 2)");
}

TEST_F(ConvertTest, PpvThatCannotBeCreatedFailsTheConversion) {
    pcfPath = TestProgram::Fixture("pcf/ten_lines.pcf").string();
    struct Case {
        std::string ppv;
        int error;
    };
    // Created beforehand so that the second case names an existing folder as the sheet. The other
    // case's folder does not exist, and each case fails with its own number and a dialog.
    std::filesystem::create_directories(t.work / "a-folder");
    const Case cases[] = {
        {(t.work / "no-folder" / "temp.ppv").string(), 2},
        {(t.work / "a-folder").string(), 21},
    };
    for (const auto& c : cases) {
        // Boxes are cleared each round so that boxes[0] is this case's dialog.
        t.dialogs.boxes.clear();
        t.p().pcf.ConvertPcf(pcfPath, c.ppv);
        EXPECT_EQ(t.p().textfil.FeilNr, c.error) << c.ppv;
        ASSERT_GE(t.dialogs.boxes.size(), 1u);
        EXPECT_EQ(t.dialogs.boxes[0].text, "Feil under oppretting av ny fil: " + c.ppv + "  (" +
                                               std::to_string(c.error) + ")");
    }
    // the next conversion in the run succeeds again
    t.p().pcf.ConvertPcf(pcfPath, ppvPath);
    // A failure leaves no error number behind: the next good conversion sets it back to 0.
    EXPECT_EQ(t.p().textfil.FeilNr, 0);
}

TEST_F(ConvertTest, ReadAndWriteFailuresFailTheConversion) {
    // a folder opens but cannot be read
    std::filesystem::create_directories(t.work / "folder.pcf");
    // A folder passes the open but fails on reading, which gives EISDIR as the error number.
    t.p().pcf.ConvertPcf((t.work / "folder.pcf").string(), ppvPath);
    EXPECT_EQ(t.p().textfil.FeilNr, EISDIR);
    // A sheet is a new file: a pipe at its name is neither written nor removed.
    const std::string pipe = (t.work / "pipe.ppv").string();
    // mkfifo returns 0 on success and leaves a pipe at the sheet's name.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    pcfPath = TestProgram::Fixture("pcf/ten_lines.pcf").string();
    t.p().pcf.ConvertPcf(pcfPath, pipe);
    // Because the sheet must be a new file, the existing pipe makes the conversion fail with
    // EEXIST, and the pipe is left in place.
    EXPECT_EQ(t.p().textfil.FeilNr, EEXIST);
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

TEST_F(ConvertTest, AFullDiskFailsTheConversionOnceAndLeavesAPrefix) {
    // A 16k disk; the case is skipped where it cannot be mounted.
    SmallTmpfs disk(t.root / "disk", "16k");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    std::string lines = "X END\n";
    // Each part row takes on the order of 100 bytes, so 500 of them pass 16k several times over.
    for (int i = 0; i < 500; ++i)
        lines += "PIPE\n END-POINT 0 0 " + std::to_string(i) + " 50\n END-POINT 0 0 " +
                 std::to_string(i + 1) + " 50\n";
    pcfPath = (t.work / "long.pcf").string();
    TestProgram::WriteFile(pcfPath, lines);
    t.p().pcf.ConvertPcf(pcfPath, ppvPath);
    // A first conversion into the normal folder gives the whole sheet to compare against.
    ASSERT_EQ(t.p().textfil.FeilNr, 0);
    const std::string whole = TestProgram::ReadFile(ppvPath);

    const std::string full = (disk.Folder() / "temp.ppv").string();
    // ErrorCount is reset so the check below sees only this conversion's errors: exactly one, and
    // no dialog.
    t.p().textfil.ErrorCount = 0;
    t.p().pcf.ConvertPcf(pcfPath, full);
    EXPECT_EQ(t.p().textfil.FeilNr, ENOSPC);
    EXPECT_EQ(t.p().textfil.ErrorCount, 1);
    EXPECT_TRUE(t.dialogs.boxes.empty());
    const std::string onDisk = TestProgram::ReadFile(full);
    EXPECT_LT(onDisk.size(), whole.size());
    // What did reach the disk must be the start of the whole sheet, with nothing skipped or
    // written twice.
    EXPECT_EQ(whole.compare(0, onDisk.size(), onDisk), 0) << "the file holds a gap";
}

TEST_F(ConvertTest, LinesLongerThanAReadBlock) {
    // Each DESCRIPTION line holds 300000 characters, longer than a read block, and the input uses
    // CR LF. The part must still be read whole, keeping its length of 700 and the TAG-NO that
    // follows the second long line.
    std::string longLine = "    DESCRIPTION " + std::string(300000, 'x') + "\r\n";
    WrittenSheet sheet = ConvertText("X END\r\nPIPE\r\n" + longLine +
                                     "    END-POINT 0 0 0 50\r\n    END-POINT 0 0 700 50\r\n" +
                                     longLine + "    TAG-NO L-1\r\nGASKET\r\n");
    ASSERT_EQ(sheet.rows.size(), 2u);
    EXPECT_EQ(sheet.rows[1],
              PartRow({"1", "rør", "     700.0"}, kAtOrigin, "L-1", kFixedNext, " 60.3"));
}

}  // namespace
