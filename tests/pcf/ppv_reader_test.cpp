/*
 * Tests for PpvReader: the version check, the integer and real token parsers, the 20 header lines
 * and the grammar of the table rows. ReadAll writes a list of UTF-8 lines to a work file as
 * Windows-1252 text with CR LF endings. It then calls Open, ReadVersion, ReadHeader, ReadTable and
 * Finish in that order, and collects every cell and every finished row. Most tests start from
 * Header and change one line by vector index, which is the header line number minus one. They then
 * check the parsed fields, the cells, the dialog boxes and the error code.
 */
#include "pcf/ppv_reader.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "env/cp1252.h"
#include "tests/preview/load_support.h"

namespace {

// The 20 header lines of a converted sheet, with C and R as given.
std::vector<std::string> Header(int lastColumn, int lastRow) {
    // By index, and as ConvertedHeaderIsRead and EmptyLine8ShiftsTheHeaderOneLine read them: 7 is
    // din2605, 8 is boying, 9 is benderName, 10 is sveisegap, 11 is flensFremtrekk and 12 is
    // pipeSizeIndex. Indices 17 and 18 hold the column and row limits.
    return {"Vimo Preview 1.5",
            "C:/spool/a.pcf",
            "CS-10",
            "PARTS",
            "Prosjekt",
            "SFI",
            "P-1",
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
            std::to_string(lastColumn),
            std::to_string(lastRow),
            "BEGIN TABLE"};
}

// Gives the bytes the reader sees: each line converted to Windows-1252 and ended with CR LF, the
// same line ending PpvWriter produces.
std::string Bytes(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += Utf8ToCp1252(line) + "\r\n";
    return out;
}

// The outcome of one ReadAll. cells is keyed by (column, row), so a second call for the same cell
// overwrites the first, while cellCalls still counts both.
struct Loaded {
    std::map<std::pair<int, int>, std::string> cells;
    std::vector<int> rowsDone;
    int cellCalls = 0;
    int readError = 0;
    PpvSheetHeader header;
};

// Uses EXPECT rather than ASSERT, so a failed Open or ReadVersion is reported and the later calls
// still run. readError is taken only after Finish.
Loaded ReadAll(TestProgram& t, const std::vector<std::string>& lines) {
    std::string path = WorkFile(t, "t.ppv", Bytes(lines));
    PpvReader reader(t.p());
    Loaded out;
    EXPECT_TRUE(reader.Open(path));
    EXPECT_TRUE(reader.ReadVersion());
    out.header = reader.ReadHeader();
    // The table is bounded by the limits the header itself announced. The row callback records the
    // finished row index and always returns true.
    reader.ReadTable(
        out.header.lastColumn, out.header.lastRow,
        [&](int c, int r, const std::string& text) {
            out.cells[{c, r}] = text;
            ++out.cellCalls;
        },
        [&](int r) {
            out.rowsDone.push_back(r);
            return true;
        });
    reader.Finish();
    out.readError = reader.ReadError();
    return out;
}

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// The match is exact: case, a leading space or a trailing space makes a line fail, and an empty
// line fails. Two different lines are accepted.
TEST(PpvReaderTest, VersionLineIsTestedExactly) {
    const struct {
        const char* line;
        bool accepted;
    } cases[] = {
        {"Vimo Preview 1.5", true},  {"Vimo Preview 1.5 ", false}, {"xx VIMO PDA Talvo 2", true},
        {"vimo preview 1.5", false}, {" Vimo Preview 1.5", false}, {"", false},
    };
    // The line is printed in quotes so that empty lines and lines with edge spaces can be seen in
    // a failure.
    for (const auto& c : cases)
        EXPECT_EQ(PpvReader::IsAcceptedVersion(c.line), c.accepted) << '"' << c.line << '"';
}

// Integers take an optional sign and digits only, and a 20-digit value is rejected rather than
// wrapped. Reals allow a bare leading or trailing point and an e or E exponent. They reject a
// comma, an exponent with no mantissa or no digits, inf, nan, and 1e999, which is too large for a
// double.
TEST(PpvReaderTest, NumericTokensAcceptOnlyTheirForms) {
    const struct {
        const char* token;
        bool ok;
        std::int64_t value;
    } integers[] = {{"21", true, 21},
                    {"-3", true, -3},
                    {"+4", true, 4},
                    {"1.5", false, 0},
                    {"12a", false, 0},
                    {"-", false, 0},
                    {"99999999999999999999", false, 0}};
    for (const auto& c : integers) {
        std::int64_t v = 0;
        // The value is checked only on success; a failing case makes no claim about v.
        EXPECT_EQ(ParsePpvInteger(c.token, v), c.ok) << c.token;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.token;
        }
    }
    const struct {
        const char* token;
        bool ok;
        double value;
    } reals[] = {{"10", true, 10},      {"10.00", true, 10}, {"1.50000000000000E+0001", true, 15},
                 {"-2.5e1", true, -25}, {"1.", true, 1},     {".5", true, 0.5},
                 {"1,5", false, 0},     {"E5", false, 0},    {"1E", false, 0},
                 {"inf", false, 0},     {"nan", false, 0},   {"1e999", false, 0}};
    for (const auto& c : reals) {
        double v = 0;
        EXPECT_EQ(ParsePpvReal(c.token, v), c.ok) << c.token;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.token;
        }
    }
}

// The header is followed at once by END TABLE, so only the header fields are under test.
TEST(PpvReaderTest, ConvertedHeaderIsRead) {
    TestProgram t;
    Loaded got = ReadAll(t, Concat(Header(21, 100), {"END TABLE"}));
    EXPECT_EQ(got.header.sourceText, "C:/spool/a.pcf");
    EXPECT_EQ(got.header.specText, "CS-10");
    EXPECT_EQ(got.header.ror, "P-1");
    EXPECT_EQ(got.header.din2605, 1);
    EXPECT_EQ(got.header.benderName, "NO BENDER SELECTED");
    EXPECT_DOUBLE_EQ(got.header.sveisegap, 3.0);
    EXPECT_DOUBLE_EQ(got.header.flensFremtrekk, 10.0);
    EXPECT_EQ(got.header.pipeSizeIndex, 8);
    EXPECT_EQ(got.header.lastColumn, 21);
    EXPECT_EQ(got.header.lastRow, 100);
}

// After the empty line, every later field is taken from the next line. din2605 reads the 5, boying
// meets the bender name, benderName gets the sveisegap text, and sveisegap reads the "10" meant
// for flensFremtrekk.
TEST(PpvReaderTest, EmptyLine8ShiftsTheHeaderOneLine) {
    TestProgram t;
    auto lines = Header(21, 100);
    lines[7] = "";   // line 8
    lines[8] = "5";  // line 9, now taken as line 8
    // A row follows the header so that the table is read while the number error from boying is
    // still pending.
    lines.push_back("BEGIN ROW 0");
    lines.push_back("a");
    lines.push_back("END ROW");
    Loaded got = ReadAll(t, lines);
    EXPECT_EQ(got.header.din2605, 5);
    // Line 9 now meets "NO BENDER SELECTED": not a number, 0, and a pending error.
    EXPECT_EQ(got.header.boying, 0);
    EXPECT_EQ(got.header.benderName, " 3.00000000000000E+0000");
    EXPECT_DOUBLE_EQ(got.header.sveisegap, 10.0);
    ASSERT_FALSE(t.dialogs.boxes.empty());
    EXPECT_EQ(t.dialogs.boxes.back().text, "Lesefeil i tekstfil ");
    EXPECT_EQ(got.readError, PpvReader::kInvalidNumericFormat);
}

// din2605 keeps only its low 16 bits (65536 reads as 0), while the row limit 65537 is kept whole.
// Only the first blank-delimited token of a numeric line counts, and no dialog is raised.
TEST(PpvReaderTest, SixteenBitLinesKeepTheLowBitsAndTheRowCountIsReadWhole) {
    TestProgram t;
    auto lines = Header(21, 100);
    lines[7] = "65536";                // Din2605: low bits 0
    lines[18] = "65537";               // R: a long sheet's row count is not cut
    lines[12] = "  7   rest of line";  // a token with blanks around it
    Loaded got = ReadAll(t, Concat(lines, {"END TABLE"}));
    EXPECT_EQ(got.header.din2605, 0);
    EXPECT_EQ(got.header.lastRow, 65537);
    EXPECT_EQ(got.header.pipeSizeIndex, 7);
    EXPECT_TRUE(t.dialogs.boxes.empty());
}

TEST(PpvReaderTest, NumericLinesAtTheEndOfTheFileReadAsZero) {
    TestProgram t;
    auto lines = Header(21, 100);
    lines.resize(12);  // ends after line 12
    std::string path = WorkFile(t, "short.ppv", Bytes(lines));
    PpvReader reader(t.p());
    ASSERT_TRUE(reader.Open(path));
    ASSERT_TRUE(reader.ReadVersion());
    PpvSheetHeader h = reader.ReadHeader();
    EXPECT_DOUBLE_EQ(h.flensFremtrekk, 10.0);
    EXPECT_EQ(h.pipeSizeIndex, 0);
    EXPECT_EQ(h.lastColumn, 0);
    EXPECT_EQ(reader.ReadError(), 0);
}

// With C = 2 a row holds cells 0 to 2, so "h3-extra" is dropped. The number after BEGIN ROW is
// ignored, and rows are numbered 0, 1, 2 in file order. A cell line that contains "END ROW" closes
// its row, so "never" is not kept.
TEST(PpvReaderTest, RowsFollowTheGrammar) {
    TestProgram t;
    // C = 2: three cells per row.
    Loaded got = ReadAll(t, Concat(Header(2, 100), {
                                                       "BEGIN ROW 0",
                                                       "h0",
                                                       "h1",
                                                       "h2",
                                                       "h3-extra",
                                                       "END ROW",
                                                       "",
                                                       "BEGIN ROW 0",  // numbers may repeat
                                                       "  a  ",
                                                       "END ROW",
                                                       "",
                                                       "BEGIN ROW 7",
                                                       "x",
                                                       "has END ROW inside",
                                                       "never",
                                                       "END ROW",
                                                       "",
                                                       "END TABLE",
                                                   }));
    // Row 3 is the index after the last row read. Every column from 0 to C gets an empty text for
    // it.
    std::map<std::pair<int, int>, std::string> want = {
        {{0, 0}, "h0"}, {{1, 0}, "h1"}, {{2, 0}, "h2"},
        {{0, 1}, "a"},  {{0, 2}, "x"},                 // the cell holding "END ROW" ends its row
        {{0, 3}, ""},   {{1, 3}, ""},   {{2, 3}, ""},  // the row after the last is emptied
    };
    EXPECT_EQ(got.cells, want);
    EXPECT_EQ(got.rowsDone, (std::vector<int>{0, 1, 2}));
}

// The lines after END TABLE (the RUNS section) must not become cells or finished rows.
TEST(PpvReaderTest, SectionsAfterTheTableAreNeverCells) {
    TestProgram t;
    Loaded got =
        ReadAll(t, Concat(Header(2, 100), {"BEGIN ROW 0", "a", "b", "c", "END ROW", "", "END TABLE",
                                           "BEGIN RUNS", "2;SEPARAT DEL", "END RUNS"}));
    std::map<std::pair<int, int>, std::string> want = {
        {{0, 0}, "a"}, {{1, 0}, "b"}, {{2, 0}, "c"},
        {{0, 1}, ""},  {{1, 1}, ""},  {{2, 1}, ""},  // the row after the last is emptied
    };
    EXPECT_EQ(got.cells, want);
    EXPECT_EQ(got.rowsDone, (std::vector<int>{0}));
}

// Without END TABLE the last row's cells are still stored, but the row is not reported as
// finished. No emptied row follows, as the want map shows.
TEST(PpvReaderTest, FileWithoutEndTableStopsAtItsEnd) {
    TestProgram t;
    Loaded got = ReadAll(t, Concat(Header(1, 100), {"BEGIN ROW 0", "a", "b", "END ROW", "",
                                                    "BEGIN ROW 1", "c", "d", "END ROW"}));
    std::map<std::pair<int, int>, std::string> want = {
        {{0, 0}, "a"}, {{1, 0}, "b"}, {{0, 1}, "c"}, {{1, 1}, "d"}};
    EXPECT_EQ(got.cells, want);
    EXPECT_EQ(got.rowsDone, (std::vector<int>{0}));  // the row at the end ended the reading
}

// C = 24 allows 25 cells, but only the 20 present are set. With R = 0 the row after the last is
// not emptied, so the map holds exactly 20 entries.
TEST(PpvReaderTest, RowShorterThanTheColumnCountSetsOnlyItsCells) {
    TestProgram t;
    std::vector<std::string> row = {"BEGIN ROW 0"};
    for (int c = 0; c < 20; ++c) row.push_back("c" + std::to_string(c));
    row.insert(row.end(), {"END ROW", "", "END TABLE"});
    Loaded got = ReadAll(t, Concat(Header(24, 0), row));
    EXPECT_EQ(got.cells.size(), 20u);
    EXPECT_EQ(got.cells.rbegin()->first, std::make_pair(19, 0));
}

// The cost follows the file, not C and R. There are two calls for the real cells, then C + 1 =
// 32768 calls for emptied row 2. The map is ordered by column first, so its last key is (32767,
// 2).
TEST(PpvReaderTest, HugeAnnouncedTableCostsOnlyWhatTheFileHolds) {
    TestProgram t;
    // R and C at the 16-bit limit; the file holds two rows.
    Loaded got =
        ReadAll(t, Concat(Header(32767, 32767), {"BEGIN ROW 0", "a", "END ROW", "", "BEGIN ROW 1",
                                                 "b", "END ROW", "", "END TABLE"}));
    EXPECT_EQ(got.rowsDone, (std::vector<int>{0, 1}));
    EXPECT_EQ(got.cells.at({0, 0}), "a");
    EXPECT_EQ(got.cells.at({0, 1}), "b");
    // Only the emptied row after the last one is as wide as C.
    EXPECT_EQ(got.cellCalls, 2 + 32768);
    EXPECT_EQ(got.cells.rbegin()->first, std::make_pair(32767, 2));
}

// A row limit of -1 stops the reading before any row, even though the file holds one.
TEST(PpvReaderTest, NegativeCountsReadNothing) {
    TestProgram t;
    auto lines = Header(21, 100);
    lines[18] = "-1";
    Loaded got = ReadAll(t, Concat(lines, {"BEGIN ROW 0", "a", "END ROW", "", "END TABLE"}));
    EXPECT_TRUE(got.cells.empty());
    EXPECT_TRUE(got.rowsDone.empty());
}

// "3,5" makes sveisegap 0 and sets the error. The row limit of -1 means no cell is read, yet by
// the end of ReadAll exactly one dialog box has been raised.
TEST(PpvReaderTest, MalformedHeaderNumberWithoutCellsIsStillReported) {
    TestProgram t;
    auto lines = Header(21, 100);
    lines[10] = "3,5";  // a comma is no decimal point here
    lines[18] = "-1";   // no rows, so no cell read follows
    Loaded got = ReadAll(t, lines);
    EXPECT_DOUBLE_EQ(got.header.sveisegap, 0.0);
    // Checks the error code stored in the program's textfil directly, rather than through
    // ReadError.
    EXPECT_EQ(t.p().textfil.FeilNr, PpvReader::kInvalidNumericFormat);
    ASSERT_EQ(t.dialogs.boxes.size(), 1u);
    EXPECT_EQ(t.dialogs.boxes[0].text, "Lesefeil i tekstfil ");
}
