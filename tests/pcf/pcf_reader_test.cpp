/*
 * Tests PcfReader, which reads a PCF text file into trimmed lines, words, keywords and points.
 * Also tests PcfModelReader, which builds a PcfModel of components, pipelines, units and refusals
 * from those lines. The ReaderTest fixture writes each case's text to a file in the TestProgram's
 * working folder and reopens its one reader on it. It then runs a model reader with a row limit
 * and keeps the refused text for checking. Static helpers such as PickWord and KeywordIndex are
 * tested on their own. A missing file is checked for the error number and the dialog it reports.
 */
#include <gtest/gtest.h>

#include "pcf/pcfdebug_model.h"
#include "pcf/pcfdebug_reader.h"
#include "tests/fakes/test_program.h"

namespace {

// A reader on a PCF of these lines in the test's working folder.
class ReaderTest : public ::testing::Test {
  protected:
    PcfReader& Open(const std::string& lines) {
        // Closes the file of an earlier call first, because one test may open several texts in
        // turn on the same reader.
        reader.ClosePcf();
        std::string path = (t.work / "in.pcf").string();
        TestProgram::WriteFile(path, lines);
        EXPECT_TRUE(reader.OpenPcf(path));
        return reader;
    }
    // The model of a PCF of these lines.
    PcfModel Read(const std::string& lines, PcfRefusal expected = PcfRefusal::kNone,
                  int mostRows = 20000) {
        Open(lines);
        PcfModel model;
        // The second limit is set to ten times the row limit. Only the row limit is exercised
        // here, by the too-many-rows test.
        PcfModelReader modelReader(reader, mostRows, 10 * mostRows);
        EXPECT_EQ(modelReader.Read(model), expected) << lines;
        // Taken after Read, so refused belongs to the latest call. The unit tests compare it right
        // after each refusing read.
        refused = modelReader.RefusedText();
        return model;
    }
    void TearDown() override { reader.ClosePcf(); }

    TestProgram t;
    // The reader is built from t's text file object, which works only because t is declared before
    // it and so is constructed first.
    PcfReader reader{t.p().textfil};
    std::string refused;
};

const char* KeywordOf(const PcfComponent& c) {
    // A component's keyword is an index into the reader's keyword table.
    return PcfReader::Keywords()[c.keyword].keyword;
}

TEST(PickWord, CountsBlankSeparatedWords) {
    struct Case {
        const char* text;
        int n;
        const char* word;
    };
    const Case cases[] = {
        {"END-POINT   1000.0  -250,5 3000.0  50", 2, "1000.0"},
        {"END-POINT   1000.0  -250,5 3000.0  50", 5, "50"},
        {"END-POINT   1000.0  -250,5 3000.0  50", 6, ""},
        {"   PIPING-SPEC   A1B  ", 2, "A1B"},
        {"PIPING-SPEC", 2, ""},
        {"", 2, ""},
        {"TAG\tX Y", 3, "Y"},
    };
    // Words are counted from 1, so word 1 is the keyword itself. A number past the last word, or
    // an empty line, gives an empty word. Tabs separate words, but a comma does not, so "-250,5"
    // is one word.
    for (const auto& c : cases) EXPECT_EQ(PcfReader::PickWord(c.text, c.n), c.word) << c.text;
}

TEST(PcfKeywords, OnlyTheWholeKeywordOfTheFormatIsOne) {
    const auto& keywords = PcfReader::Keywords();
    for (std::size_t i = 0; i < keywords.size(); ++i)
        EXPECT_EQ(PcfReader::KeywordIndex(keywords[i].keyword), static_cast<int>(i));
    // Matching is case-sensitive and takes the whole text, so trailing words, a lower-case name or
    // a longer name that starts with a keyword all give -1. Item lines such as END-POINT are not
    // keywords.
    for (const char* text : {"pipe", "PIPE X", "", "END-POINT", "Bend", "CONTINUATION", "MESSAGE",
                             "WELD-REMARK-NUMBER", "TAP-CONNECTION", "MATERIALS"})
        EXPECT_EQ(PcfReader::KeywordIndex(text), -1) << text;
}

TEST_F(ReaderTest, LinesComeTrimmedWithTheirIndentation) {
    // The carriage return before "\n" is dropped, and the last line is read though it has no line
    // break. The tab is counted as 8 columns of indentation.
    Open("  PIPE  \r\n\tEND-POINT 1 2 3\n    ITEM-CODE X\nlast");
    struct Expected {
        const char* text;
        int indent;
    };
    for (const Expected& e : {Expected{"PIPE", 2}, {"END-POINT 1 2 3", 8}, {"ITEM-CODE X", 4}}) {
        const PcfLine& line = reader.NextLine();
        EXPECT_EQ(line.text, e.text);
        EXPECT_EQ(line.indent, e.indent) << e.text;
    }
    // The reader is not at the end until the unterminated last line has been taken.
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.NextLine().text, "last");
    EXPECT_EQ(reader.LineNumber(), 4);
    EXPECT_TRUE(reader.AtEnd());
}

TEST_F(ReaderTest, AnEndlessLineIsCutNotHeld) {
    // 9 << 20 is 9437184 characters on one line.
    std::string endless(9 << 20, 'x');
    Open("PIPE\n" + endless + "\nTEE\n");
    EXPECT_EQ(reader.NextLine().text, "PIPE");
    EXPECT_LT(reader.NextLine().text.size(), endless.size());
    // The rest of the cut line is skipped, not handed out as the next line.
    EXPECT_EQ(reader.NextLine().text, "TEE");
}

TEST_F(ReaderTest, PointsHoldCoordinatesBoreAndEndType) {
    struct Case {
        const char* line;
        double scale;
        double x, y, z, bore;
        const char* endType;
        int nonFinite;
    };
    const Case cases[] = {
        {"END-POINT 100 200 300", 1, 100, 200, 300, 0, "", 0},
        {"END-POINT 1,5 2 3 50", 1, 1.5, 2, 3, 50, "", 0},
        {"END-POINT -1 -2.25 3E2 50.0000 BW", 1, -1, -2.25, 300, 50, "BW", 0},
        {"END-POINT 1.5e3 -2E-1 0 152.4 FL", 1, 1500, -0.2, 0, 152.4, "FL", 0},
        {"END-POINT 0 0 0 -40", 1, 0, 0, 0, 0, "", 0},
        {"END-POINT 1 2 40 2.0000 SW", 25.4, 25.4, 50.8, 1016, 2, "SW", 0},
        {"END-POINT 1e999 nan -INF 50", 1, 0, 0, 0, 50, "", 3},
        // tabs between the words, an end type longer than its cell, words missing
        {"  END-POINT\t-.5\t\t7. 12345678901234567 40 FLANGED", 1, -0.5, 7, 12345678901234567.0, 40,
         "FLA", 0},
        {"END-POINT 5", 1, 5, 0, 0, 0, "", 0},
    };
    for (const auto& c : cases) {
        // The counter adds up over calls, so it is reset for each case.
        reader.nonFiniteNumbers = 0;
        PcfPoint p = reader.ParsePoint(c.line, c.scale);
        EXPECT_DOUBLE_EQ(p.x, c.x) << c.line;
        EXPECT_DOUBLE_EQ(p.y, c.y) << c.line;
        EXPECT_DOUBLE_EQ(p.z, c.z) << c.line;
        EXPECT_EQ(p.bore, c.bore) << c.line;
        // The end type is a 3-character cell that need not end in a null, so at most 3 characters
        // are read.
        EXPECT_EQ(std::string(p.endType.data(), strnlen(p.endType.data(), 3)), c.endType) << c.line;
        EXPECT_EQ(reader.nonFiniteNumbers, c.nonFinite) << c.line;
    }
}

// The unindented TAP-CONNECTION is no keyword, so its lines still belong to the ELBOW. That gives
// the elbow its second end, its centre, its angle and its bend radius.
TEST_F(ReaderTest, PointsAndAttributesAreReadByTheirKeyword) {
    PcfModel model = Read(
        "PIPELINE-REFERENCE P-1\n"
        // the branch point between the ends, the centre before them
        "TEE\n    CENTRE-POINT 100 0 0 200\n    END-POINT 0 0 0 200\n"
        "    BRANCH1-POINT 100 150 0 100\n    END-POINT 200 0 0 200 BW\n    TAG-NO T-1\n"
        // an indented attribute before the end points, as Smart-3D-style files write
        "FLANGE\n    COMPONENT-IDENTIFIER 437\n    CONTINUATION\n"
        "    END-POINT 200 0 0 200\n    END-POINT 297 0 0 200 FL\n"
        // attributes that look like keywords, indented or not
        "ELBOW\n    WELD-REMARK-NUMBER\n    END-POINT 297 0 0 200\n    MESSAGE\n"
        "TAP-CONNECTION\n    END-POINT 602 0 305 200\n    CENTRE-POINT 602 0 0 200\n"
        "    ANGLE 9000\n    BEND-RADIUS 305\n");
    ASSERT_EQ(model.components.size(), 3u);
    const PcfComponent& tee = model.components[0];
    EXPECT_STREQ(KeywordOf(tee), "TEE");
    ASSERT_EQ(tee.endPoints, 2);
    EXPECT_EQ(tee.ends[1].x, 200);
    ASSERT_EQ(tee.branchCount, 1);
    EXPECT_EQ(tee.branches[0].y, 150);
    EXPECT_EQ(tee.branches[0].bore, 100);
    EXPECT_TRUE(tee.hasCentre);
    EXPECT_EQ(model.Text(tee.tag), "T-1");
    const PcfComponent& flange = model.components[1];
    EXPECT_STREQ(KeywordOf(flange), "FLANGE");
    ASSERT_EQ(flange.endPoints, 2);
    EXPECT_EQ(flange.ends[1].x - flange.ends[0].x, 97);
    EXPECT_EQ(flange.ends[1].endType[0], 'F');
    const PcfComponent& elbow = model.components[2];
    EXPECT_STREQ(KeywordOf(elbow), "ELBOW");
    EXPECT_EQ(elbow.endPoints, 2);
    EXPECT_TRUE(elbow.hasCentre);
    EXPECT_EQ(model.Text(elbow.angleWord), "9000");
    EXPECT_EQ(elbow.bendRadius, 305);
    // Only the three components count as rows. PIPELINE-REFERENCE starts no component.
    EXPECT_EQ(model.partRows, 3);
}

TEST_F(ReaderTest, AnIndentedKeywordIsAnItemOfThePartAbove) {
    PcfModel model = Read(
        "PIPELINE-REFERENCE MAIN\nPIPE\n    END-POINT 0 0 0 50\n    END-POINT 500 0 0 50\n"
        "    END-CONNECTION-PIPELINE\n    CO-ORDS 500 0 0\n    PIPELINE-REFERENCE OTHER\n"
        "    END-POINT 9 9 9 50\n"
        "   VALVE\n    END-POINT 500 0 0 50\n    END-POINT 800 0 0 50\n");
    ASSERT_EQ(model.components.size(), 2u);
    // the item's lines change nothing of the pipe, and start no pipeline
    EXPECT_EQ(model.components[0].endPoints, 2);
    EXPECT_EQ(model.components[0].ends[1].x, 500);
    ASSERT_EQ(model.pipelines.size(), 1u);
    EXPECT_EQ(model.pipelines[0].name, "MAIN");
    // a keyword within the first three columns starts a part
    EXPECT_STREQ(KeywordOf(model.components[1]), "VALVE");
}

TEST_F(ReaderTest, PipelineBlocksWithTheirWholeNamesAndSpecs) {
    // The lower-case pipeline-reference is still read as a header line. Its name is the rest of
    // the line with the inner space kept and the trailing blank trimmed. The PIPING-SPEC before it
    // gives the first pipeline its spec. The indented PIPING-SPEC OWN under PIPE does not change
    // that spec, while the one indented under the second reference sets the second pipeline's
    // spec.
    PcfModel model = Read(
        "isogen-files isogen.fls\nPIPING-SPEC HEAD\npipeline-reference export 10-ABC-0001 \n"
        "PIPE\n    END-POINT 0 0 0 50\n    END-POINT 1 0 0 50\n    PIPING-SPEC OWN\n"
        "PIPELINE-REFERENCE   Sample_2\n    PIPING-SPEC S2\nPIPE\n    END-POINT 5 0 0 50\n"
        "    END-POINT 6 0 0 50\n");
    ASSERT_EQ(model.pipelines.size(), 2u);
    EXPECT_EQ(model.pipelines[0].name, "export 10-ABC-0001");
    EXPECT_EQ(model.pipelines[0].spec, "HEAD");
    EXPECT_EQ(model.pipelines[1].name, "Sample_2");
    EXPECT_EQ(model.pipelines[1].spec, "S2");
    ASSERT_EQ(model.components.size(), 2u);
    EXPECT_EQ(model.components[0].pipeline, 0);
    EXPECT_EQ(model.components[1].pipeline, 1);
    // a file that names nothing has a pipeline of no name and no spec
    PcfModel bare = Read("PIPE\n    END-POINT 0 0 0 50\n");
    ASSERT_EQ(bare.pipelines.size(), 1u);
    EXPECT_EQ(bare.pipelines[0].name, "");
    EXPECT_EQ(bare.pipelines[0].spec, "");
}

TEST_F(ReaderTest, UnitsOfTheHeader) {
    PcfModel inches = Read(
        "UNITS-BORE INCH\nunits-co-ords inch\nUNITS-WEIGHT LBS\nUNITS-BOLT-DIA INCH\nPIPE\n"
        "    END-POINT 0 0 0 40\n    END-POINT 40 0 0 40\n    BEND-RADIUS 2\n");
    EXPECT_EQ(inches.boreUnit, BoreUnit::kInches);
    ASSERT_EQ(inches.components.size(), 1u);
    // Inch co-ordinates are multiplied by 25.4, so 40 becomes 1016. The bend radius of 2 becomes
    // 50.8 the same way.
    EXPECT_DOUBLE_EQ(inches.components[0].ends[1].x, 1016);
    EXPECT_EQ(inches.components[0].ends[1].bore, 40);  // bores stay as written
    EXPECT_DOUBLE_EQ(inches.components[0].bendRadius, 50.8);
    EXPECT_EQ(Read("UNITS-BORE INCH-SIXTEENTH\n").boreUnit, BoreUnit::kSixteenths);
    EXPECT_EQ(Read("UNITS-BORE MM\n").boreUnit, BoreUnit::kMillimetres);
    // a unit the program does not know refuses the file
    Read("UNITS-BORE CM\nPIPE\n", PcfRefusal::kUnknownUnit);
    EXPECT_EQ(refused, "UNITS-BORE CM");
    Read("UNITS-CO-ORDS  FEET\n", PcfRefusal::kUnknownUnit);
    // The refused text is the whole trimmed line, with its double space kept.
    EXPECT_EQ(refused, "UNITS-CO-ORDS  FEET");
    // a units line inside a component is one of its attributes
    Read("PIPE\n    UNITS-BORE CM\n");
}

TEST_F(ReaderTest, WhatIsKeptOfWhichComponent) {
    PcfModel model = Read(
        "PIPE\n    END-POINT 0 0 0 50\n    END-POINT 100 0 0 50\n"
        "WELD\n    END-POINT 100 0 0 50\n    END-POINT 103 0 4 50\n"
        "END-POSITION-OPEN\n    CO-ORDS 103 0 4\n"
        "GASKET\n    END-POINT 0 0 0 50\n    END-POINT 0 0 3 50\n"
        "SUPPORT\n    CO-ORDS 0 0 0\nBOLT\n    BOLT-DIA 16\nINSTRUMENT\n    END-POINT 0 0 3 50\n"
        "INSTRUMENT\n    ITEM-CODE C\nFLANGE\n    ITEM-CODE F\nEND-POSITION-OPEN\n    END-POINT 7 "
        "7 7\n"
        "MATERIALS\nITEM-CODE X\n    DESCRIPTION PIPE\n    END-POINT 5 5 5 50\nVALVE");
    // rows, and the parts with end points that join them; the keyword on the
    // file's last line has nothing of a component
    std::vector<std::string> kept;
    for (const auto& c : model.components) kept.push_back(KeywordOf(c));
    EXPECT_EQ(kept, (std::vector<std::string>{"PIPE", "WELD", "GASKET", "INSTRUMENT", "FLANGE"}));
    EXPECT_EQ(model.partRows, 2);
    // The weld runs from (100,0,0) to (103,0,4). That gap is the square root of (9 + 16), which is
    // 5.
    EXPECT_DOUBLE_EQ(model.weldGap, 5);
    // an open end belongs to the row part written before it, welds between
    ASSERT_GE(model.components[0].openEnd, 0);
    EXPECT_EQ(model.openEnds[model.components[0].openEnd].z, 4);
    ASSERT_GE(model.components[4].openEnd, 0);
    // The second open end has an end point with no bore, and it is still taken for the flange
    // above it.
    EXPECT_EQ(model.openEnds[model.components[4].openEnd].x, 7);
    ASSERT_EQ(model.passedOver.size(), 1u);
    // Only the second INSTRUMENT, which has no end point, is listed here. SUPPORT and BOLT are
    // dropped without a note.
    EXPECT_EQ(model.passedOver[0], (std::pair<std::string, int>{"INSTRUMENT", 2}));
}

TEST_F(ReaderTest, AFileOfTooManyRowsIsRefusedWhileItIsRead) {
    std::string lines;
    for (int i = 0; i < 50; ++i) lines += "PIPE\n    END-POINT 0 0 0 50\n";
    lines += "PIPE\n    END-POINT ";
    // Fifty complete rows exceed a limit of 10, so the file is refused.
    Read(lines, PcfRefusal::kTooManyParts, 10);
    // it stopped at the eleventh row: the rest was never read
    EXPECT_LT(reader.LineNumber(), 30);
    // At a limit of 51 the same 51 rows pass. The last row has an END-POINT with no numbers, and
    // it still reads without refusal.
    Read(lines, PcfRefusal::kNone, 51);
}

TEST(PcfReaderOpen, MissingFileReportsItsErrorNumber) {
    TestProgram t;
    PcfReader reader(t.p().textfil);
    std::string path = (t.work / "missing.pcf").string();
    EXPECT_FALSE(reader.OpenPcf(path));
    // The failed open leaves its error number on the program's text file object. It also shows
    // exactly one dialog with that number, and leaves the reader at its end.
    EXPECT_EQ(t.p().textfil.FeilNr, 2);
    ASSERT_EQ(t.dialogs.boxes.size(), 1u);
    EXPECT_EQ(t.dialogs.boxes[0].text, "Feil under åpning av " + path + "  (FEILNR.: 2)");
    EXPECT_TRUE(reader.AtEnd());
}

}  // namespace
