/*
 * Tests for the number-to-text helpers, for ByteBuffer and for PpvWriter. ScientificText and
 * NumberCellText are checked against exact strings, and FixedCellText is checked against NumToText
 * over a grid of values, decimal counts and widths. The writer tests follow the call order
 * CreatePpv, optional WritePpvHeader, then BeginRow, the cells and EndRow for each row, then
 * EndTable. They compare the bytes on disk and the counters rowCounter, cellCounter and
 * nonFiniteNumbers. The last test checks that a file that cannot be created gives one error box
 * for the creation and one for the closing.
 */
#include "pcf/ppv_writer.h"

#include <gtest/gtest.h>

#include <limits>

#include "env/cp1252.h"
#include "pcf/text_helpers.h"
#include "tests/fakes/test_program.h"
#include "tests/pcf/convert_support.h"

namespace {

// Nonnegative values, including -0.0, get a leading space where a sign would go. The mantissa has
// 14 decimals and the exponent has a sign and four digits. Rounding can carry into the exponent:
// 9.999999999999999 gives 1.000...E+0001.
TEST(ScientificText, IsTwentyThreeCharacters) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0, " 0.00000000000000E+0000"},
        {15, " 1.50000000000000E+0001"},
        {-3, "-3.00000000000000E+0000"},
        {0.001234, " 1.23400000000000E-0003"},
        {1e300, " 1.00000000000000E+0300"},
        {2.5e-300, " 2.50000000000000E-0300"},
        {123456.789, " 1.23456789000000E+0005"},
        {-0.0, " 0.00000000000000E+0000"},
        {9.999999999999999, " 1.00000000000000E+0001"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScientificText(c.value), c.text) << c.value;
        EXPECT_EQ(ScientificText(c.value).size(), 23u);
    }
}

// Text is right-aligned in 10 characters. A nonnegative count fixes the decimals, so 500 with 1
// gives "500.0". A negative count drops trailing zeros and the point, so 1000 gives "1000" and
// 0.25 gives "0.25", while 1234.5678 gives "1234.568".
TEST(NumberCellText, FixedWidthTenOrTheDecimalsItHasWithoutRounding) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {500, 1, "     500.0"},        {500, 0, "       500"},    {1000, 3, "  1000.000"},
        {1234, -1, "      1234"},      {1000, -1, "      1000"},  {0, -1, "         0"},
        {-1234, -3, "     -1234"},     {99.96, -1, "     99.96"}, {0.25, -1, "      0.25"},
        {1234.5678, -1, "  1234.568"}, {31.48, 2, "     31.48"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberCellText(c.value, c.decimals), c.text) << c.value;
}

// Widths 0 and 5 are narrower than many of these texts, so overflow must match NumToText as well.
TEST(FixedCellText, WritesWhatNumToTextWrites) {
    // values of real files and values on the edges of the quick rendering
    const double values[] = {0,       -0.0,  0.04,      -0.04,     0.05,      -0.05,
                             0.06,    1.25,  2.675,     152.5,     152.45,    31.4802,
                             -1000.0, 1e8,   999999999, 1e9,       4469056.0, 9925125.123,
                             1e-7,    -1e-7, 123.455,   -0.000001, 7.0 / 3,   1e15};
    for (double value : values)
        for (int decimals : {0, 1, 2, 3, 6, 7})
            for (int width : {0, 5, 10, 100})
                EXPECT_EQ(FixedCellText(value, decimals, width), NumToText(width, decimals, value))
                    << value << " " << decimals << " " << width;
    // i * 7919 stays below about 1.6e8, inside int. For i = 1 the value is 7919 / 37 - 1000, about
    // -785.97, and all values fall between -1000 and about 1702.8.
    for (int i = 0; i < 20000; ++i) {
        double value = (i * 7919 % 100003) / 37.0 - 1000;
        EXPECT_EQ(FixedCellText(value, 1, 10), NumToText(10, 1, value)) << value;
    }
}

TEST(PpvWriter, WritesHeaderRowsAndCountsCells) {
    TestProgram t;
    PpvWriter writer(t.p().textfil);
    std::string path = (t.work / "out.ppv").string();
    writer.rowCounter = 7;
    writer.CreatePpv(path);
    writer.WritePpvHeader({"C:/in.pcf", "A1", "P-1", 3, 8});
    EXPECT_EQ(writer.rowCounter, 0);
    writer.BeginRow();
    writer.WriteCell("r\u00F8r");
    writer.WriteNumberCell(12.25, 1);
    writer.WriteCell("");
    EXPECT_EQ(writer.cellCounter, 3);
    writer.EndRow();
    EXPECT_EQ(writer.cellCounter, 0);
    writer.BeginRow();
    writer.EndRow();
    writer.EndTable();
    EXPECT_EQ(writer.OutputError(), 0);
    EXPECT_EQ(TestProgram::ReadFile(path),
              "Vimo Preview 1.5\r\nC:/in.pcf\r\nA1\r\nPARTS\r\nProsjekt\r\nSFI\r\nP-1\r\n1\r\n1\r\n"
              "NO BENDER SELECTED\r\n 3.00000000000000E+0000\r\n10\r\n8\r\n0\r\n"
              " 0.00000000000000E+0000\r\n 0.00000000000000E+0000\r\n"
              " 0.00000000000000E+0000\r\n21\r\n100\r\nBEGIN TABLE\r\n"
              "BEGIN ROW 0\r\nr\xF8r\r\n      12.3\r\n\r\nEND ROW\r\n\r\n"
              "BEGIN ROW 1\r\nEND ROW\r\n\r\nEND TABLE\r\n");
}

// The View is checked after every append, so a piece of any length from 0 to 40 that is copied
// wrongly is caught at its own length.
TEST(ByteBuffer, AppendsPiecesOfEveryLengthWhole) {
    // Every length up to and past the short copies, each piece of its own bytes.
    ByteBuffer buffer;
    std::string expected;
    for (std::size_t length = 0; length <= 40; ++length) {
        std::string piece;
        for (std::size_t i = 0; i < length; ++i)
            piece += static_cast<char>('A' + (length + i) % 26);
        buffer.Append(piece);
        expected += piece;
        ASSERT_EQ(buffer.View(), expected) << length;
    }
}

// Short cells take a quicker way into the file than long ones: both must
// give the same Windows-1252 bytes, whatever UTF-8 (or broken UTF-8) they hold.
TEST(PpvWriter, CellsAreWrittenInWindows1252WhateverTheirLength) {
    // Valid text, truncated sequences, invalid lead bytes, a four-byte sequence, a surrogate
    // encoding, a tab and an embedded NUL.
    const std::string texts[] = {
        "r\u00F8r",
        "\u00C6\u00D8\u00C5 \u00E6\u00F8\u00E5",
        "\u00A0\u00BF\u00C0\u00FF",
        "\u20AC 5",
        "\u0152uvre",
        "\xC2\x80",
        "\xC2\x9F",  // C1 controls have no letter
        "\xC3",
        "x\xC3",
        "\xC3(",
        "\xC3\xC3\xA5",
        "\xE6\xF8",
        "\xF0\x9F\x98\x80",
        "\xED\xA0\x80",
        "tab\there",
        std::string(1, '\0') + "nul",
    };
    TestProgram t;
    PpvWriter writer(t.p().textfil);
    const std::string path = (t.work / "out.ppv").string();
    for (const std::string& text : texts)
        for (const std::string& cell :
             {text, text + std::string(40, 'x'), std::string(29, 'y') + text}) {
            writer.rowCounter = 0;  // the counters outlive a file
            writer.CreatePpv(path);
            writer.BeginRow();
            writer.WriteCell(cell);
            writer.EndRow();
            writer.EndTable();
            const std::string expected = IsAscii(cell) ? cell : Utf8ToCp1252(cell);
            EXPECT_EQ(TestProgram::ReadFile(path),
                      "BEGIN ROW 0\r\n" + expected + "\r\nEND ROW\r\n\r\nEND TABLE\r\n")
                << cell;
        }
}

TEST(PpvWriter, NumbersThatAreNotFiniteAreWrittenAsZero) {
    TestProgram t;
    PpvWriter writer(t.p().textfil);
    std::string path = (t.work / "out.ppv").string();
    writer.CreatePpv(path);
    PpvHeader header;
    header.weldGap = std::numeric_limits<double>::infinity();
    writer.WritePpvHeader(header);
    writer.BeginRow();
    writer.WriteNumberCell(std::numeric_limits<double>::quiet_NaN(), 1);
    writer.WriteNumberCell(-std::numeric_limits<double>::infinity(), -1);
    writer.WriteNumberCell(2, 1);
    writer.EndRow();
    writer.EndTable();
    EXPECT_EQ(writer.nonFiniteNumbers, 3);
    WrittenSheet sheet = SplitSheet(TestProgram::ReadFile(path));
    EXPECT_EQ(sheet.header[10], " 0.00000000000000E+0000");
    ASSERT_EQ(sheet.rows.size(), 1u);
    EXPECT_EQ(sheet.rows[0], (std::vector<std::string>{"       0.0", "         0", "       2.0"}));
    // the count is that of the file in hand
    writer.CreatePpv(path);
    EXPECT_EQ(writer.nonFiniteNumbers, 0);
    writer.EndTable();
}

// The folder does not exist, so creation fails with the code shown in the box, "(2)". Later writes
// raise no further boxes, but rowCounter still advances to 1. The file is never created.
TEST(PpvWriter, FileThatCannotBeCreatedKeepsItsFirstFailure) {
    TestProgram t;
    PpvWriter writer(t.p().textfil);
    std::string path = (t.work / "no-such-folder" / "out.ppv").string();
    writer.CreatePpv(path);
    writer.WritePpvHeader({});
    writer.BeginRow();
    writer.WriteCell("x");
    writer.EndRow();
    writer.EndTable();
    EXPECT_EQ(writer.OutputError(), 2);
    EXPECT_EQ(writer.rowCounter, 1);
    // one box for the creation and one for the closing; the lost lines are not
    // each counted as another error
    ASSERT_EQ(t.dialogs.boxes.size(), 2u);
    EXPECT_EQ(t.dialogs.boxes[0].text, "Feil under oppretting av ny fil: " + path + "  (2)");
    EXPECT_EQ(t.dialogs.boxes[1].text, "Feil under lukking av fil");
    EXPECT_EQ(t.p().textfil.ErrorCount, 2);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
