#include <gtest/gtest.h>

#include "pcf/pcfdebug_reader.h"
#include "tests/fakes/test_program.h"

namespace {

// A reader on a PCF of these lines in the test's working folder.
class ReaderTest : public ::testing::Test {
  protected:
    PcfReader& Open(const std::string& lines) {
        std::string path = (t.work / "in.pcf").string();
        TestProgram::WriteFile(path, lines);
        EXPECT_TRUE(reader.OpenPcf(path));
        return reader;
    }
    void TearDown() override { reader.ClosePcf(); }

    TestProgram t;
    PcfReader reader{t.p().textfil};
};

TEST(PickWord, CountsBlankSeparatedWords) {
    struct Case {
        const char* text;
        int n;
        const char* word;
    };
    const Case cases[] = {
        {"END-POINT   1000.0  -250,5 3000.0  50", 2, "1000.0"},
        {"END-POINT   1000.0  -250,5 3000.0  50", 3, "-250,5"},
        {"END-POINT   1000.0  -250,5 3000.0  50", 5, "50"},
        {"END-POINT   1000.0  -250,5 3000.0  50", 6, ""},
        {"PIPING-SPEC   A1B", 2, "A1B"},
        {"PIPING-SPEC   A1B", 3, ""},
        {"   PIPING-SPEC   A1B  ", 2, "A1B"},
        {"PIPING-SPEC", 2, ""},
        {"", 2, ""},
        {"TAG\tX Y", 2, "Y"},
    };
    for (const auto& c : cases) EXPECT_EQ(PcfReader::PickWord(c.text, c.n), c.word) << c.text;
}

TEST(PcfReaderKeywords, WholeTrimmedLineMustEqualAKeywordOfEitherTable) {
    const auto& keywords = PcfReader::Keywords();
    for (int i = 0; i < PcfReader::kKeywords; ++i)
        EXPECT_EQ(PcfReader::KeywordType(keywords[i].keyword), i);
    const auto& dialect = PcfReader::DialectKeywords();
    for (int i = 0; i < PcfReader::kDialectKeywords; ++i)
        EXPECT_EQ(PcfReader::KeywordType(dialect[i].keyword), kPcfFirstDialect + i);
    // a keyword of its own, not PIPE
    EXPECT_EQ(PcfReader::PartOf(PcfReader::KeywordType("PIPE-FIXED")), PcfPart::kPipeRow);
    EXPECT_NE(PcfReader::KeywordType("PIPE-FIXED"), kPcfPipe);
    for (const char* text : {"pipe", "PIPE X", "", "END-POINT", "Bend", "TEE-SET-ON"})
        EXPECT_EQ(PcfReader::KeywordType(text), -1) << text;
}

TEST_F(ReaderTest, NextLineTrimsAndRecognisesComponentLines) {
    Open(
        "  PIPE  \r\n    ITEM-CODE X\r\nPIPE-FIXED\n    FABRICATION-ITEM\nTEE-SET-ON\n"
        "pipe\nTEE");
    reader.NextLine();
    EXPECT_EQ(reader.line, "PIPE");
    EXPECT_EQ(reader.componentType, kPcfPipe);
    reader.NextLine();
    EXPECT_EQ(reader.line, "ITEM-CODE X");
    EXPECT_FALSE(reader.IsComponentLine());
    reader.NextLine();
    EXPECT_TRUE(reader.IsComponentLine());
    EXPECT_EQ(reader.componentKeyword, "PIPE-FIXED");
    // an attribute without a value is no component
    reader.NextLine();
    EXPECT_FALSE(reader.IsComponentLine());
    EXPECT_EQ(reader.componentKeyword, "PIPE-FIXED");
    // a keyword in column 0 that neither table holds
    reader.NextLine();
    EXPECT_TRUE(reader.IsComponentLine());
    EXPECT_EQ(reader.componentType, kPcfUnlisted);
    EXPECT_EQ(reader.componentKeyword, "TEE-SET-ON");
    reader.NextLine();
    EXPECT_FALSE(reader.IsComponentLine());
    EXPECT_FALSE(reader.AtEnd());
    reader.NextLine();
    EXPECT_EQ(reader.componentType, kPcfTee);
    EXPECT_TRUE(reader.AtEnd());
    reader.NextLine();
    EXPECT_EQ(reader.line, "");
    EXPECT_EQ(reader.componentType, kPcfTee);
}

TEST_F(ReaderTest, HeaderEndsAtABlankEndLine) {
    EXPECT_EQ(reader.pipingSpec, "VMV-001");
    EXPECT_EQ(reader.pipelineReference, "");
    Open("PIPELINE-REFERENCE P-1\nEND-POINT 0 0 0 50\nPIPING-SPEC S1\nPIPING-SPEC S2 END\nPIPE\n");
    reader.ReadHeader();
    EXPECT_EQ(reader.line, "PIPING-SPEC S2 END");
    EXPECT_EQ(reader.pipelineReference, "P-1");
    EXPECT_EQ(reader.pipingSpec, "S2");
}

TEST_F(ReaderTest, HeaderEndsAtTheFirstComponentWhenNoLineEndsIt) {
    reader.pipelineReference = "OLD";
    Open("ISOGEN-FILES ISOGEN.FLS\nPIPING-SPEC\n ELBOW\n    END-POINT 1 2 3 50\n");
    reader.ReadHeader();
    EXPECT_EQ(reader.line, "ELBOW");
    EXPECT_EQ(reader.componentType, kPcfElbow);
    EXPECT_EQ(reader.pipelineReference, "OLD");  // not named: kept
    EXPECT_EQ(reader.pipingSpec, "");            // named without a value
}

TEST_F(ReaderTest, ParsePointReadsCoordinatesAndTheBore) {
    struct Case {
        const char* line;
        PcfPoint point;
        int nonFinite;
    };
    const Case cases[] = {
        {"END-POINT 100 200 300", {100, 200, 300, 0}, 0},
        {"END-POINT 1,5 2 3 50", {1.5, 2, 3, 50}, 0},
        {"END-POINT -1 -2.25 3E2 50.0000 BW", {-1, -2.25, 300, 50}, 0},
        {"END-POINT 0 0 0 2.0000", {0, 0, 0, 2}, 0},
        {"END-POINT 0 0 0 Missing", {0, 0, 0, 0}, 0},
        {"END-POINT 0 0 0 -40", {0, 0, 0, -40}, 0},
        {"END-POINT 0 0 0 99999999999", {0, 0, 0, 2147483647}, 0},
        {"END-POINT", {0, 0, 0, 0}, 0},
        // exponents in either case
        {"END-POINT 1.5e3 -2E-1 0 50", {1500, -0.2, 0, 50}, 0},
        // no finite number: 0, and counted
        {"END-POINT 1e999 nan -INF 50", {0, 0, 0, 50}, 3},
        {"END-POINT 7 -1E400 Infinity 50", {7, 0, 0, 50}, 2},
        // inch sizes times 25.4 stand for their nominal bore
        {"END-POINT 0 0 0 152.4000", {0, 0, 0, 150}, 0},
        {"END-POINT 0 0 0 101.6", {0, 0, 0, 100}, 0},
        {"END-POINT 0 0 0 50.8000", {0, 0, 0, 50}, 0},
        {"END-POINT 0 0 0 203.23", {0, 0, 0, 200}, 0},
        // outside diameters stand for their own entry
        {"END-POINT 0 0 0 168.3", {0, 0, 0, 150, 15}, 0},
        {"END-POINT 0 0 0 57.0000", {0, 0, 0, 50, 7}, 0},
        {"END-POINT 0 0 0 114.28", {0, 0, 0, 100, 13}, 0},
        // 3.5" times 25.4 is no size of the tables, but the outside diameter of 3"
        {"END-POINT 0 0 0 88.9", {0, 0, 0, 80, 11}, 0},
        // near no size: the whole millimetres
        {"END-POINT 0 0 0 168.0", {0, 0, 0, 168}, 0},
        {"END-POINT 0 0 0 152.5", {0, 0, 0, 152}, 0},
    };
    for (const auto& c : cases) {
        reader.nonFiniteNumbers = 0;
        reader.line = c.line;
        PcfPoint p = reader.ParsePoint();
        EXPECT_EQ(p.x, c.point.x) << c.line;
        EXPECT_EQ(p.y, c.point.y) << c.line;
        EXPECT_EQ(p.z, c.point.z) << c.line;
        EXPECT_EQ(p.size, c.point.size) << c.line;
        EXPECT_EQ(p.tableEntry, c.point.tableEntry) << c.line;
        EXPECT_EQ(reader.nonFiniteNumbers, c.nonFinite) << c.line;
    }
}

TEST_F(ReaderTest, EndPointsAndCentreOfOneComponent) {
    Open(
        "ELBOW\n  ITEM-CODE E\n  END-POINT 1 0 0 50\n  END-POINT 2 0 0 50\n"
        "  CENTRE-POINT 2 0 1 50\n  ANGLE 4500\nELBOW\n  END-POINT 5 0 0 80\n"
        "  END-POINT 6 0 0 80\n  ANGLE 4500,5\nGASKET\n");
    reader.NextLine();
    ASSERT_TRUE(reader.ReadEndPoints());
    EXPECT_EQ(reader.p1.x, 1);
    EXPECT_EQ(reader.p2.x, 2);
    EXPECT_EQ(reader.centre.z, 1);
    EXPECT_EQ(reader.line, "CENTRE-POINT 2 0 1 50");
    double angle = 0;
    ASSERT_TRUE(reader.ReadAngle(angle));
    EXPECT_DOUBLE_EQ(angle, 4500);
    reader.SkipToComponent();
    ASSERT_TRUE(reader.ReadEndPoints());
    EXPECT_EQ(reader.p1.size, 80);
    EXPECT_EQ(reader.centre.z, 1);  // no centre line: the earlier centre stays
    EXPECT_EQ(reader.line, "ANGLE 4500,5");
    ASSERT_TRUE(reader.ReadAngle(angle));
    EXPECT_DOUBLE_EQ(angle, 4500.5);
}

TEST_F(ReaderTest, SearchesStopAtTheNextComponent) {
    Open(
        "PIPE\n  ITEM-CODE P\nELBOW\n  END-POINT 1 0 0 50\n  END-POINT 2 0 0 50\nFLANGE\n"
        "  END-POINT 9 9 9 15\nVALVE\n  END-POINT 3 3 3 25\n");
    reader.NextLine();
    reader.p1 = {7, 7, 7, 7};
    EXPECT_FALSE(reader.ReadEndPoints());
    EXPECT_EQ(reader.line, "ELBOW");
    EXPECT_EQ(reader.componentType, kPcfElbow);
    EXPECT_EQ(reader.p1.x, 7);  // points keep their values
    ASSERT_TRUE(reader.ReadEndPoints());
    double angle = 99;
    EXPECT_FALSE(reader.ReadAngle(angle));  // the line after the end points is the next component
    EXPECT_EQ(angle, 99);
    EXPECT_EQ(reader.line, "FLANGE");
    // one end point only: the next component's keyword is not taken as its second
    EXPECT_FALSE(reader.ReadEndPoints());
    EXPECT_EQ(reader.line, "VALVE");
    EXPECT_EQ(reader.p1.x, 1);
    // an end point on the last line of the file is not found
    EXPECT_FALSE(reader.ReadEndPoints());
    EXPECT_TRUE(reader.AtEnd());
}

TEST_F(ReaderTest, AngleMissingBeforeTheEndOfTheFile) {
    Open("ELBOW\n  END-POINT 1 0 0 50\n  END-POINT 2 0 0 50\n  SKEY ELBW\n");
    reader.NextLine();
    ASSERT_TRUE(reader.ReadEndPoints());
    double angle = 99;
    EXPECT_FALSE(reader.ReadAngle(angle));
    EXPECT_TRUE(reader.AtEnd());
}

TEST_F(ReaderTest, AngleValueAsWritten) {
    struct Case {
        const char* word;
        double value;
    };
    const Case cases[] = {{"9000", 9000}, {"4500,5", 4500.5}, {"90.0000", 90}, {"1.5e2", 150}};
    for (const auto& c : cases) {
        Open(std::string("ELBOW\n  ANGLE ") + c.word + "\n");
        reader.NextLine();
        reader.NextLine();
        double angle = -1;
        ASSERT_TRUE(reader.ReadAngle(angle)) << c.word;
        EXPECT_EQ(angle, c.value) << c.word;
        reader.ClosePcf();
    }
    // a component line whose keyword holds "ANGLE" is the next component
    Open("ELBOW\n  END-POINT 1 0 0 50\n  END-POINT 2 0 0 50\nVALVE-ANGLE\n  ANGLE 9000\n");
    reader.NextLine();
    ASSERT_TRUE(reader.ReadEndPoints());
    double angle = -1;
    EXPECT_FALSE(reader.ReadAngle(angle));
    EXPECT_EQ(reader.line, "VALVE-ANGLE");
}

TEST_F(ReaderTest, InchBoresOfAnInchHeaderBecomeNominalMillimetres) {
    Open(
        "ISOGEN-FILES ISOGEN.FLS\nUNITS-BORE INCH\nPIPE\n"
        "  END-POINT 0 0 0 2.0000 BW\n  END-POINT 0 0 0 0.75\n  CENTRE-POINT 0 0 0 7.0000\n");
    reader.ReadHeader();
    ASSERT_TRUE(reader.ReadEndPoints());
    EXPECT_EQ(reader.p1.size, 50);
    EXPECT_EQ(reader.p2.size, 20);
    EXPECT_EQ(reader.centre.size, 178);  // not a pipe size of its own: converted
    reader.ClosePcf();
    Open("units-bore mm\nPIPE\n  END-POINT 0 0 0 50.0000\n  END-POINT 1 0 0 50\n");
    reader.ReadHeader();
    ASSERT_TRUE(reader.ReadEndPoints());
    EXPECT_EQ(reader.p1.size, 50);  // the next file names its own units
}

TEST_F(ReaderTest, TagLinesAndSkipping) {
    Open("  TAG-NO P-101\n  TAGX\n  ITEM-CODE M\nCOUPLING\n");
    reader.NextLine();
    EXPECT_TRUE(reader.IsTagLine());
    reader.NextLine();
    EXPECT_TRUE(reader.IsTagLine());
    reader.SkipToComponent();
    EXPECT_EQ(reader.line, "COUPLING");
    EXPECT_EQ(reader.componentType, kPcfCoupling);
    EXPECT_FALSE(reader.IsTagLine());
}

TEST(PcfReaderOpen, MissingFileReportsItsErrorNumber) {
    TestProgram t;
    PcfReader reader(t.p().textfil);
    std::string path = (t.work / "missing.pcf").string();
    EXPECT_FALSE(reader.OpenPcf(path));
    EXPECT_EQ(t.p().textfil.FeilNr, 2);
    ASSERT_EQ(t.dialogs.boxes.size(), 1u);
    EXPECT_EQ(t.dialogs.boxes[0].text, "Feil under åpning av " + path + "  (FEILNR.: 2)");
    EXPECT_TRUE(reader.AtEnd());
}

}  // namespace
