/*
 * Round-trips the sections a sheet carries after its table. SheetSectionLines turns a
 * SheetSections into BEGIN/END-bracketed lines of ';'-separated items, and skips any section that
 * is empty. A SheetSectionReader fed those lines one at a time through Take fills a SheetSections
 * back and counts the lines it could not read.
 */
#include "pcf/sheet_sections.h"

#include <gtest/gtest.h>

namespace {

// rejected is optional; when it is given, the reader's count of unreadable lines is stored there.
SheetSections ReadBack(const std::vector<std::string>& lines, int* rejected = nullptr) {
    SheetSections read;
    SheetSectionReader reader(read);
    for (const std::string& line : lines) reader.Take(line);
    if (rejected)
        *rejected = reader.Rejected();
    return read;
}

TEST(SheetSections, EveryKindOfItemReadsBackAsWritten) {
    SheetSections s;
    s.runs = {{5, "FRA POS 3"}, {9, "SEPARAT DEL"}};
    s.pipelines = {{12, "06CA3S", "export 10-ABC-0001;b"}};
    s.existing = {1, 2};
    // Both the weld identifier and the pipeline name hold ';', and each reads back whole, so ';'
    // inside those fields is no separator on reading.
    s.welds = {{"S1", 3, 4, 168.3, true, 1000.5, -20.25, 0, "W-12; field"}};
    s.spools = {{1, "P-100-1"}};
    s.ends = {{3, "BW", "FL"}, {4, "", "SW"}};

    const std::vector<std::string> lines = SheetSectionLines(s);
    EXPECT_EQ(lines.front(), "BEGIN RUNS");
    EXPECT_EQ(lines[1], "5;FRA POS 3");
    int rejected = -1;
    SheetSections read = ReadBack(lines, &rejected);
    EXPECT_EQ(rejected, 0);
    ASSERT_EQ(read.runs.size(), 2u);
    EXPECT_EQ(read.runs[1].mark, "SEPARAT DEL");
    ASSERT_EQ(read.pipelines.size(), 1u);
    EXPECT_EQ(read.pipelines[0].name, "export 10-ABC-0001;b");
    EXPECT_EQ(read.existing, (std::vector<int>{1, 2}));
    ASSERT_EQ(read.welds.size(), 1u);
    EXPECT_EQ(read.welds[0].number, "S1");
    EXPECT_EQ(read.welds[0].rowAfter, 4);
    EXPECT_DOUBLE_EQ(read.welds[0].diameter, 168.3);
    EXPECT_TRUE(read.welds[0].field);
    EXPECT_DOUBLE_EQ(read.welds[0].y, -20.3);  // one decimal in the file
    EXPECT_EQ(read.welds[0].identifier, "W-12; field");
    ASSERT_EQ(read.ends.size(), 2u);
    EXPECT_EQ(read.ends[1].entry, "");
    EXPECT_EQ(read.ends[1].exit, "SW");
    EXPECT_EQ(read.spools[0].name, "P-100-1");
}

TEST(SheetSections, NothingIsWrittenForEmptySections) {
    EXPECT_TRUE(SheetSectionLines(SheetSections()).empty());
    SheetSections s;
    s.existing = {7};
    EXPECT_EQ(SheetSectionLines(s),
              (std::vector<std::string>{"BEGIN EXISTING", "7", "END EXISTING"}));
}

// Blank and stray lines outside a section, and every line of an unknown section, are passed over
// without counting. The two rejected lines are the run with row "x" and the weld line.
TEST(SheetSections, UnknownSectionsStrayLinesAndBadItemsArePassedOver) {
    int rejected = -1;
    SheetSections read = ReadBack(
        {"", "stray", "BEGIN FUTURE", "1;x", "END FUTURE", "BEGIN RUNS", "x;FRA POS 1",
         "7;SEPARAT DEL", "END RUNS", "BEGIN WELDS", "S1;1;2;60.3;SOMEWHERE;0;0;0;", "END WELDS"},
        &rejected);
    EXPECT_EQ(rejected, 2);
    ASSERT_EQ(read.runs.size(), 1u);
    EXPECT_EQ(read.runs[0].row, 7);
    EXPECT_TRUE(read.welds.empty());
}

}  // namespace
