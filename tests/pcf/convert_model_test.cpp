// The values of a converted sheet come from the model: bends and tees from
// their own shape, sizes from their own bores, every row named by the point
// where the walk enters its part, and the same sheet wherever the model stands.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/program.h"
#include "tests/fakes/test_program.h"
#include "tests/pcf/convert_support.h"

namespace {

using Row = std::vector<std::string>;

class ConvertModelTest : public ::testing::Test {
  protected:
    ConvertModelTest() { t.p().reg.Ini().WriteString("TEKNISK", "Avrunding_Lengde", "1"); }

    WrittenSheet Convert(const std::string& lines) {
        TestProgram::WriteFile(pcfPath, lines);
        std::filesystem::remove(ppvPath);
        t.p().pcf.ConvertPcf(pcfPath, ppvPath);
        if (!std::filesystem::exists(ppvPath))
            return {};
        WrittenSheet sheet = SplitSheet(TestProgram::ReadFile(ppvPath));
        EXPECT_TRUE(sheet.wellFormed);
        return sheet;
    }
    int Warnings(const std::string& part) {
        int n = 0;
        for (const auto& line : t.p().pcf.Warnings()) n += line.find(part) != std::string::npos;
        return n;
    }

    TestProgram t;
    std::string pcfPath = (t.work / "in.pcf").string();
    std::string ppvPath = (t.work / "out.ppv").string();
};

std::string Point(const char* keyword, double x, double y, double z, const char* bore = "80") {
    char buf[160];
    std::snprintf(buf, sizeof buf, "    %s %.4f %.4f %.4f %s\n", keyword, x, y, z, bore);
    return buf;
}

// A pipe along x, a bend up, a pipe up, and a bend turning toward (tx, ty):
// the second bend's rotation against the first.
std::string TwoBends(double tx, double ty, double dx = 0, double dy = 0, double dz = 0) {
    return "PIPE\n" + Point("END-POINT", dx, dy, dz) + Point("END-POINT", dx + 1000, dy, dz) +
           "ELBOW\n" + Point("END-POINT", dx + 1000, dy, dz) +
           Point("END-POINT", dx + 1100, dy, dz + 100) + Point("CENTRE-POINT", dx + 1100, dy, dz) +
           "PIPE\n" + Point("END-POINT", dx + 1100, dy, dz + 100) +
           Point("END-POINT", dx + 1100, dy, dz + 1000) + "ELBOW\n" +
           Point("END-POINT", dx + 1100, dy, dz + 1000) +
           Point("END-POINT", dx + 1100 + 100 * tx, dy + 100 * ty, dz + 1100) +
           Point("CENTRE-POINT", dx + 1100, dy, dz + 1100);
}

TEST_F(ConvertModelTest, EachRotationWordFromBendsBuiltForIt) {
    // Going up after a bend out of x, "IN" turns back toward the first leg
    // (a U), and looking along the pipe "H" is to the right (-y).
    const double s = std::sqrt(0.5);
    struct Case {
        double tx, ty;
        const char* angle;
        const char* word;
    };
    const Case cases[] = {
        {-1, 0, "       0.0", "IN"}, {-s, -s, "      45.0", "IN-H"},
        {0, -1, "      90.0", "H"},  {s, -s, "     135.0", "OUT-H"},
        {1, 0, "     180.0", "OUT"}, {s, s, "     225.0", "OUT-V"},
        {0, 1, "     270.0", "V"},   {-s, s, "     315.0", "IN-V"},
    };
    for (const auto& c : cases) {
        WrittenSheet sheet = Convert(TwoBends(c.tx, c.ty));
        ASSERT_EQ(sheet.rows.size(), 5u) << c.word;
        // the first bend of a run names the plane the next turns in
        EXPECT_EQ(sheet.rows[2][4], "       0.0") << c.word;
        EXPECT_EQ(sheet.rows[2][6], "IN") << c.word;
        EXPECT_EQ(sheet.rows[4][3], "      90.0") << c.word;
        EXPECT_EQ(sheet.rows[4][4], c.angle) << c.word;
        EXPECT_EQ(sheet.rows[4][6], c.word) << c.word;
        // the same bends far away
        WrittenSheet far = Convert(TwoBends(c.tx, c.ty, 4469056.0, -9925125.0, 101287.0));
        ASSERT_EQ(far.rows.size(), sheet.rows.size());
        for (std::size_t r = 1; r < sheet.rows.size(); ++r) {
            for (std::size_t i = 0; i < sheet.rows[r].size(); ++i) {
                if (i < 7 || i > 9) {
                    EXPECT_EQ(far.rows[r][i], sheet.rows[r][i]) << c.word << " row " << r;
                }
            }
        }
    }
}

TEST_F(ConvertModelTest, ATeeShowsWhereItsBranchGoesAndItsBranchRunsOnFromIt) {
    WrittenSheet sheet = Convert(
        TwoBends(-1, 0).substr(0, TwoBends(-1, 0).rfind("ELBOW")) + "TEE\n" +
        Point("END-POINT", 1100, 0, 1000) + Point("BRANCH1-POINT", 1100, -150, 1150, "50") +
        Point("END-POINT", 1100, 0, 1300) + Point("CENTRE-POINT", 1100, 0, 1150) + "PIPE\n" +
        Point("END-POINT", 1100, -150, 1150, "50") + Point("END-POINT", 1100, -700, 1150, "50") +
        "ELBOW\n" + Point("END-POINT", 1100, -700, 1150, "50") +
        Point("END-POINT", 1176, -776, 1150, "50") + Point("CENTRE-POINT", 1100, -776, 1150, "50"));
    ASSERT_EQ(sheet.rows.size(), 7u);
    // going up after the bend out of x, the branch goes to the right
    EXPECT_EQ(sheet.rows[4],
              (Row{"4",      "t-rør", "     300.0", "", "      90.0", "",      "H",
                   "1100.0", "0.0",   "1000.0",     "", "FORW",       "SB",    "El",
                   "",       "",      "",           "", "",           " 88.9", " 60.3"}));
    // the branch's run starts at the tee; its first bend turns against the run
    EXPECT_EQ(sheet.rows[5][1], "rør");
    EXPECT_EQ(sheet.rows[6][6], "H");
    EXPECT_EQ(sheet.sections, (Row{"BEGIN RUNS", "5;FRA POS 4", "END RUNS"}));
}

TEST_F(ConvertModelTest, AFlangeWithAContinuationLineBeforeItsEndPoints) {
    WrittenSheet sheet = Convert(
        "UNITS-BORE INCH\nPIPE\n    END-POINT 4468000 9925125 101287 1\n"
        "    END-POINT 4469056 9925125 101287 1\nFLANGE\n    COMPONENT-IDENTIFIER 437\n"
        "    CONTINUATION\n    END-POINT    4469056.000    9925125.000    101287.000     6\n"
        "    END-POINT    4469153.000    9925125.000    101287.000     6    \n"
        "    SKEY    FLWN\n    WELD-REMARK-NUMBER\n    MESSAGE\n");
    ASSERT_EQ(sheet.rows.size(), 3u);
    EXPECT_EQ(sheet.rows[2][1], "flens");
    EXPECT_EQ(sheet.rows[2][2], "      97.0");
    EXPECT_EQ(sheet.rows[2][19], "168.3");
    EXPECT_EQ(sheet.rows[1][19], " 33.7");
}

TEST_F(ConvertModelTest, ATeeWithItsBranchPointBetweenItsEnds) {
    WrittenSheet sheet = Convert(
        "TEE\n    END-POINT 0 0 0 250\n    BRANCH1-POINT 216 150 0 150\n"
        "    END-POINT 432 0 0 250\n    CENTRE-POINT 216 0 0 250\n");
    ASSERT_EQ(sheet.rows.size(), 2u);
    EXPECT_EQ(sheet.rows[1][2], "     432.0");
    EXPECT_EQ(sheet.rows[1][19], "273.0");
    EXPECT_EQ(sheet.rows[1][20], "168.3");
}

TEST_F(ConvertModelTest, UnitsOfTheFile) {
    struct Case {
        const char* header;
        const char* bore;
        const char* length;
        const char* diameter;
    };
    const Case cases[] = {
        {"UNITS-CO-ORDS INCH\nUNITS-BORE INCH\n", "40", "    1016.0", "1016.0"},
        {"units-co-ords inch\nunits-bore inch\n", "30", "    1016.0", "762.0"},
        {"UNITS-CO-ORDS MM\nUNITS-BORE INCH-SIXTEENTH\n", "32", "      40.0", " 60.3"},
        {"UNITS-BORE MM\n", "750", "      40.0", "762.0"},
        {"", "152.4", "      40.0", "168.3"},
        {"", "357.1", "      40.0", "355.6"},
        // no size: as written, never 0.0
        {"", "94.5", "      40.0", " 94.5"},
    };
    for (const auto& c : cases) {
        WrittenSheet sheet = Convert(std::string(c.header) + "PIPE\n    END-POINT 0 0 0 " + c.bore +
                                     "\n    END-POINT 40 0 0 " + c.bore + "\n");
        ASSERT_EQ(sheet.rows.size(), 2u) << c.header << c.bore;
        EXPECT_EQ(sheet.rows[1][2], c.length) << c.header << c.bore;
        EXPECT_EQ(sheet.rows[1][19], c.diameter) << c.header << c.bore;
    }
    EXPECT_EQ(Warnings("Rørdimensjon 94.5 finnes ikke i rørtabellen"), 1);
    // a unit this program does not know refuses the file, and nothing is written
    for (const char* header : {"UNITS-BORE CM\n", "UNITS-CO-ORDS FEET\n", "UNITS-BORE\n"}) {
        WrittenSheet sheet = Convert(std::string(header) +
                                     "PIPE\n    END-POINT 0 0 0 50\n    END-POINT 40 0 0 50\n");
        EXPECT_EQ(t.p().textfil.FeilNr, PcfConverter::kUnknownUnit) << header;
        EXPECT_TRUE(sheet.rows.empty()) << header;
        EXPECT_NE(t.p().pcf.Refusal().find("names a unit"), std::string::npos) << header;
    }
    // other units are passed over
    Convert("UNITS-WEIGHT LBS\nUNITS-BOLT-DIA INCH\nPIPE\n    END-POINT 0 0 0 50\n");
    EXPECT_EQ(t.p().textfil.FeilNr, 0);
}

TEST_F(ConvertModelTest, AFileOfPointsOnlyShowsNothingToMake) {
    Convert(
        "PIPE\n    END-POINT 0 0 0\n    END-POINT 0 0 0\nBEND\n    END-POINT 0 0 0\n"
        "    END-POINT 0 0 0\n    CENTRE-POINT 0 0 0\n    ANGLE 90\n");
    EXPECT_EQ(t.p().textfil.FeilNr, 0);
    EXPECT_EQ(t.p().pcf.PartRowsWritten(), 2);
    EXPECT_EQ(t.p().pcf.NothingToShow(), "no part has a length");
    Convert("SUPPORT\n    CO-ORDS 0 0 0\n");
    EXPECT_EQ(t.p().pcf.NothingToShow(), "no parts");
    Convert(TwoBends(1, 0));
    EXPECT_EQ(t.p().pcf.NothingToShow(), "");
}

TEST_F(ConvertModelTest, BendsWithoutACentrePointAndBendsThatDoNotTurn) {
    t.p().textfil.LogActive = true;
    struct Case {
        std::string lines;
        Row cells;  // kind, length, angle
        const char* warning;
    };
    const Case cases[] = {
        // the file's bend radius
        {"BEND\n    END-POINT 0 0 0 200\n    END-POINT 304.8 0 304.8 200\n    ANGLE 9000\n"
         "    BEND-RADIUS 304.8\n",
         {"bend", "     304.8", "      90.0"},
         nullptr},
        // the standard radius of its size
        {"ELBOW\n    END-POINT 0 0 0 50\n    END-POINT 50 0 20 50\n    ANGLE 4500\n",
         {"bend", "      31.5", "      45.0"},
         nullptr},
        // beyond the size table: 1.5 times its size, with a warning
        {"ELBOW\n    END-POINT 0 0 0 750\n    END-POINT 900 0 900 750\n    ANGLE 9000\n",
         {"bend", "    1125.0", "      90.0"},
         "rørtabellen har ingen bøyeradius for diameter 762.0"},
        // its ends in line with its centre: a straight part
        {"BEND\n    END-POINT 0 0 0 50\n    END-POINT 500 0 0 50\n    CENTRE-POINT 250 0 0 50\n",
         {"rør", "     500.0", ""},
         "endepunktene på linje med senterpunktet"},
        // unless it turns back on itself
        {"BEND\n    END-POINT 0 0 0 50\n    END-POINT 0 500 0 50\n    CENTRE-POINT 0 250 0.0007 "
         "50\n"
         "    ANGLE 18000\n",
         {"bend", "     250.0", "     180.0"},
         nullptr},
    };
    for (const auto& c : cases) {
        WrittenSheet sheet = Convert(c.lines);
        ASSERT_EQ(sheet.rows.size(), 2u) << c.lines;
        EXPECT_EQ((Row{sheet.rows[1][1], sheet.rows[1][2], sheet.rows[1][3]}), c.cells) << c.lines;
        EXPECT_EQ(Warnings(c.warning ? c.warning : "ADVARSEL"), c.warning ? 1 : 0) << c.lines;
    }
}

TEST_F(ConvertModelTest, EntryPointsHaveOneDecimalWhateverTheLengthsHave) {
    for (const char* decimals : {"-1", "0", "3"}) {
        t.p().reg.Ini().WriteString("TEKNISK", "Avrunding_Lengde", decimals);
        WrittenSheet sheet = Convert(
            "PIPE\n    END-POINT 1234567.891 -0.04 5e6 50\n    END-POINT 1234567.891 -0.04 5000300 "
            "50\n");
        ASSERT_EQ(sheet.rows.size(), 2u);
        EXPECT_EQ((Row{sheet.rows[1][7], sheet.rows[1][8], sheet.rows[1][9]}),
                  (Row{"1234567.9", "0.0", "5000000.0"}))
            << decimals;
    }
}

TEST_F(ConvertModelTest, RunsAndPipelinesOfTheSheet) {
    WrittenSheet sheet = Convert(
        "PIPELINE-REFERENCE export 10-ABC-0001\n    PIPING-SPEC CS150\n"
        // written against the flow: the walk enters it at the joint
        "PIPE\n    END-POINT 0 0 0 50\n    END-POINT 1000 0 0 50\n"
        "REDUCER-CONCENTRIC\n    END-POINT 1100 0 0 80\n    END-POINT 1000 0 0 50\n"
        // a part that touches nothing
        "PIPE\n    END-POINT 5000 0 0 50\n    END-POINT 6000 0 0 50\n"
        "PIPELINE-REFERENCE Sample_2\n    PIPING-SPEC S2\n"
        "PIPE\n    END-POINT 6000 0 0 50\n    END-POINT 6000 0 700 50\n");
    ASSERT_EQ(sheet.rows.size(), 5u);
    EXPECT_EQ(sheet.header[6], "export 10-ABC-0001");
    EXPECT_EQ(sheet.header[2], "CS150");
    // along the walk, the reducer widens
    EXPECT_EQ(sheet.rows[2][6], "INC");
    EXPECT_EQ(sheet.rows[2][19], " 60.3");
    EXPECT_EQ(sheet.rows[2][20], " 88.9");
    EXPECT_EQ(sheet.sections, (Row{"BEGIN RUNS", "3;SEPARAT DEL", "4;FRA POS 3", "END RUNS",
                                   "BEGIN PIPELINES", "4;S2;Sample_2", "END PIPELINES"}));
}

TEST_F(ConvertModelTest, APartWrittenTwiceIsARunOfItsOwnWithAWarning) {
    WrittenSheet sheet = Convert(
        "PIPE\n    END-POINT 0 0 0 50\n    END-POINT 1000 0 0 50\n"
        "PIPE\n    END-POINT 1000 0 0 50\n    END-POINT 0 0 0 50\n"
        "FLANGE\n    END-POINT 1000 0 0 50\n    END-POINT 1050 0 0 50\n");
    ASSERT_EQ(sheet.rows.size(), 4u);
    // the pipe and its flange in line; the copy off the pipe it repeats
    EXPECT_EQ(sheet.rows[2][1], "flens");
    EXPECT_EQ(sheet.sections, (Row{"BEGIN RUNS", "3;FRA POS 1", "END RUNS"}));
    EXPECT_EQ(Warnings("PIPE (linje 4) står der linje 1 står: delen er skrevet to ganger"), 1);
}

TEST_F(ConvertModelTest, AFileOfTooManyRowsIsRefusedAndNothingIsWritten) {
    std::string lines;
    for (int i = 0; i <= 20000; ++i)
        lines += "PIPE\n END-POINT 0 0 " + std::to_string(i) + " 50\n END-POINT 0 0 " +
                 std::to_string(i + 1) + " 50\n";
    WrittenSheet sheet = Convert(lines);
    EXPECT_EQ(t.p().textfil.FeilNr, PcfConverter::kTooManyParts);
    EXPECT_TRUE(sheet.rows.empty());
    EXPECT_NE(t.p().pcf.Refusal().find("more than 20000 part rows"), std::string::npos);
    // one row fewer is a sheet
    sheet = Convert(lines.substr(0, lines.rfind("PIPE")));
    EXPECT_EQ(t.p().textfil.FeilNr, 0);
    EXPECT_EQ(sheet.rows.size(), 20001u);
}

}  // namespace
