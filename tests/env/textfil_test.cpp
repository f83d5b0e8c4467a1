/*
 * Tests TextFileLayer through a TestProgram whose clock stamps every log line with one fixed time
 * and whose dialogs record each message box. WriteLog keeps a bounded in-memory list plus severity
 * counts, and once the log file is opened it also appends to that file. The open, read, write and
 * close helpers report each failure through a box, FeilNr and ErrorCount. Text is written as
 * Windows-1252 with CR LF endings and decoded on reading. The last test routes UnattendedDialogs
 * boxes into the log through LogBox.
 */
#include "env/textfil.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/posix_platform.h"
#include "tests/fakes/test_program.h"

namespace {

class TextFileTest : public ::testing::Test {
  protected:
    TestProgram t;
    TextFileLayer& tf() { return t.p().textfil; }
    std::string Path(const std::string& name) { return (t.work / name).string(); }
};

TEST_F(TextFileTest, WriteLogCountsBySeverityWordAtTheStartOnly) {
    tf().LogActive = true;
    struct Case {
        const char* text;
        int errors, warnings, hints;
    } cases[] = {{"FEIL: disk", 1, 0, 0},      {"ERROR: disk", 1, 0, 0}, {"WARNING: x", 0, 1, 0},
                 {"ADVARSEL: x", 0, 1, 0},     {"HINT: x", 0, 0, 1},     {"Hint: x", 0, 0, 0},
                 {"job ERROR: late", 0, 0, 0}, {"feil: lower", 0, 0, 0}};
    for (const auto& c : cases) {
        // A fresh program per case keeps each case's counts starting at zero.
        TestProgram fresh;
        TextFileLayer& layer = fresh.p().textfil;
        layer.LogActive = true;
        EXPECT_EQ(layer.WriteLog(c.text), 0);
        EXPECT_EQ(layer.ErrorCount, c.errors) << c.text;
        EXPECT_EQ(layer.WarningCount, c.warnings) << c.text;
        EXPECT_EQ(layer.HintCount, c.hints) << c.text;
        ASSERT_EQ(layer.LogList.size(), 1u);
        EXPECT_EQ(layer.LogList[0], "2026-12-10 12:00:00 " + std::string(c.text));
    }
}

TEST_F(TextFileTest, WriteLogWithTheLogOffDoesNothing) {
    // -1 signals that the log is off; nothing is stored or counted.
    EXPECT_EQ(tf().WriteLog("FEIL: disk"), -1);
    EXPECT_TRUE(tf().LogList.empty());
    EXPECT_EQ(tf().ErrorCount, 0);
}

TEST_F(TextFileTest, OpenForReadingAMissingFileShowsItsBoxAndReturnsTwo) {
    TextFile f;
    std::string path = Path("missing.pcf");
    EXPECT_EQ(tf().OpenForReading(f, path), 2);
    EXPECT_EQ(tf().FeilNr, 2);
    EXPECT_EQ(tf().ErrorCount, 1);
    ASSERT_EQ(t.dialogs.boxes.size(), 1u);
    EXPECT_EQ(t.dialogs.boxes[0].title, "FEIL");
    // The reading box ends with (FEILNR.: n), whereas the creating and opening boxes show only the
    // number in parentheses.
    EXPECT_EQ(t.dialogs.boxes[0].text, "Feil under åpning av " + path + "  (FEILNR.: 2)");
}

TEST_F(TextFileTest, AppendLineToAFileInAMissingFolderShowsCreatingAndClosingBoxes) {
    std::string path = Path("nofolder/log.txt");
    int result = tf().AppendLineToFile(path, "line");
    ASSERT_EQ(t.dialogs.boxes.size(), 2u);
    EXPECT_EQ(t.dialogs.boxes[0].text, "Feil under oppretting av ny fil: " + path + "  (2)");
    EXPECT_EQ(t.dialogs.boxes[1].text, "Feil under lukking av fil");
    EXPECT_NE(result, 0);
    // The returned code equals FeilNr, so a caller can use either one.
    EXPECT_EQ(result, tf().FeilNr);
}

TEST_F(TextFileTest, AppendAddsLinesWithCrLfInWindows1252) {
    std::string path = Path("out.txt");
    EXPECT_EQ(tf().AppendLineToFile(path, "rør"), 0);
    EXPECT_EQ(tf().AppendLineToFile(path, "bøy"), 0);
    // Each line becomes Windows-1252 bytes followed by CR LF, and the second append adds to the
    // file instead of replacing it.
    EXPECT_EQ(TestProgram::ReadFile(path), "r\xF8r\r\nb\xF8y\r\n");
}

TEST_F(TextFileTest, ReadTextLineTrimsBlanksOnlyAndDecodesWindows1252) {
    std::string path = Path("in.txt");
    // Spaces are trimmed but tabs are kept, and both CR LF and a bare LF end a line.
    TestProgram::WriteFile(path, "  word  \r\n\tx\t\nr\xF8r\n");
    TextFile f;
    ASSERT_EQ(tf().OpenForReading(f, path), 0);
    EXPECT_EQ(tf().ReadTextLine(f), "word");
    EXPECT_EQ(tf().ReadTextLine(f), "\tx\t");
    EXPECT_EQ(tf().ReadTextLine(f), "rør");
    EXPECT_TRUE(tf().Eof(f));
    // Past the last line Eof is true, and a further read returns empty without setting FeilNr.
    EXPECT_EQ(tf().ReadTextLine(f), "");
    EXPECT_EQ(tf().FeilNr, 0);
    EXPECT_EQ(tf().CloseTextFile(f), 0);
}

TEST_F(TextFileTest, ReadingAClosedFileIsAReadErrorWithBoxAndLogLine) {
    tf().LogActive = true;
    TextFile f;
    // A TextFile that was never opened cannot be read: the result is empty, with a read-error box
    // and a log line.
    EXPECT_EQ(tf().ReadTextLine(f), "");
    EXPECT_NE(tf().FeilNr, 0);
    ASSERT_EQ(t.dialogs.boxes.size(), 1u);
    EXPECT_EQ(t.dialogs.boxes[0].text, "Lesefeil i tekstfil ");
    ASSERT_FALSE(tf().LogList.empty());
    // The log line ends in a period where the box text ends in a space.
    EXPECT_NE(tf().LogList.back().find("Lesefeil i tekstfil."), std::string::npos);
}

TEST_F(TextFileTest, WritesToAFileThatCouldNotBeCreatedSurfaceAtItsClosing) {
    TextFile f;
    EXPECT_NE(tf().OpenForRewrite(f, Path("no/such/folder/x.ppv")), 0);
    // The failed open leaves f unusable, and the write and the close still each return nonzero, so
    // a caller that checks only the close still learns of the failure.
    EXPECT_NE(tf().WriteTextLine(f, "Vimo Preview 1.5"), 0);
    EXPECT_NE(tf().CloseTextFile(f), 0);
}

TEST_F(TextFileTest, ClearLogLeavesOneLineAndResetsTheErrorCount) {
    std::filesystem::create_directories(t.appdata / "Solvanta/log");
    tf().Start((t.appdata / "Solvanta/log/").string(), "/opt/bin/vimoprn");
    tf().LogActive = true;
    tf().WriteLog("FEIL: before");
    // ClearLog empties both memory and file, zeroes ErrorCount, and leaves a single line that
    // records the clearing.
    tf().ClearLog();
    EXPECT_EQ(tf().ErrorCount, 0);
    ASSERT_EQ(tf().LogList.size(), 1u);
    EXPECT_EQ(tf().LogList[0], "2026-12-10 12:00:00 LOGGFIL TØMT (TextFile.ClearLog).");
    // On disk the same line is in Windows-1252.
    EXPECT_EQ(TestProgram::ReadFile(tf().LogFile()),
              "2026-12-10 12:00:00 LOGGFIL T\xD8MT (TextFile.ClearLog).\r\n");
}

TEST_F(TextFileTest, TheLogFileGrowsAcrossRuns) {
    std::filesystem::create_directories(t.appdata / "log");
    tf().Start((t.appdata / "log/").string(), "/opt/bin/vimoprn");
    // The log file is the program path's base name plus .log, placed in the given folder.
    EXPECT_EQ(tf().LogFile(), (t.appdata / "log/vimoprn.log").string());
    tf().LogActive = true;
    // This line is written before OpenLogFile, yet it appears first in the file, so opening writes
    // out what was logged so far.
    tf().WriteLog("first run");
    tf().OpenLogFile();  // what was logged before comes first
    tf().WriteLog("first run goes on");
    tf().CloseLogFile();
    // Restart begins a new run, whose lines are appended after the previous run's.
    t.Restart();
    tf().Start((t.appdata / "log/").string(), "/opt/bin/vimoprn");
    tf().OpenLogFile();
    tf().LogActive = true;
    tf().WriteLog("second run");
    EXPECT_EQ(TestProgram::ReadFile(t.appdata / "log/vimoprn.log"),
              "2026-12-10 12:00:00 first run\r\n2026-12-10 12:00:00 first run goes on\r\n"
              "2026-12-10 12:00:00 second run\r\n");
}

TEST_F(TextFileTest, ALogRenamedByALogRotatorIsLeftAloneAndNoLinesComeBack) {
    std::filesystem::create_directories(t.appdata / "log");
    tf().Start((t.appdata / "log/").string(), "/opt/bin/vimoprn");
    tf().OpenLogFile();
    tf().LogActive = true;
    tf().WriteLog("before the rotation");
    // After the rename, the next line must land in a new file under the original name, and the
    // renamed file must receive no further lines.
    std::filesystem::rename(tf().LogFile(), tf().LogFile() + ".1");
    tf().WriteLog("after the rotation");
    tf().CloseLogFile();
    EXPECT_EQ(TestProgram::ReadFile(tf().LogFile() + ".1"),
              "2026-12-10 12:00:00 before the rotation\r\n");
    EXPECT_EQ(TestProgram::ReadFile(tf().LogFile()), "2026-12-10 12:00:00 after the rotation\r\n");
}

TEST_F(TextFileTest, MemoryHoldsOnlyTheLatestLinesAndTheCounts) {
    std::filesystem::create_directories(t.appdata / "log");
    tf().Start((t.appdata / "log/").string(), "/opt/bin/vimoprn");
    tf().OpenLogFile();
    tf().LogActive = true;
    // Writes three times the limit: memory keeps only the latest kRecentLogLines, while the
    // warning count and the file keep every line.
    const std::size_t lines = 3 * TextFileLayer::kRecentLogLines;
    for (std::size_t i = 0; i < lines; ++i) tf().WriteLog("WARNING: line " + std::to_string(i));
    EXPECT_EQ(tf().LogList.size(), TextFileLayer::kRecentLogLines);
    EXPECT_EQ(tf().LogList.back(),
              "2026-12-10 12:00:00 WARNING: line " + std::to_string(lines - 1));
    EXPECT_EQ(tf().WarningCount, static_cast<int>(lines));
    const std::string file = TestProgram::ReadFile(tf().LogFile());
    EXPECT_EQ(static_cast<std::size_t>(std::count(file.begin(), file.end(), '\n')), lines);
}

}  // namespace

namespace {

// An unattended run: each box is one line of the log and counts once in the
// closing summary, whether its failure was counted already or not.
TEST(UnattendedBoxTest, EachBoxIsOneLogLineAndCountsOnce) {
    FakeClock clock;
    UnattendedDialogs dialogs;
    TextFileLayer layer(clock, dialogs);
    // report routes every box to LogBox, which writes it as one log line and counts it.
    dialogs.report = [&layer](const std::string& line) { layer.LogBox(line); };
    layer.LogActive = true;

    TextFile file;
    // The failed open counts its error and its box adds one log line, yet ErrorCount stays at one,
    // so a box for an already counted failure is not counted again.
    layer.OpenForReading(file, "/nonexistent/vimoprn-test/missing.pcf");
    EXPECT_EQ(layer.LogList.size(), 1u);
    EXPECT_EQ(layer.ErrorCount, 1);
    EXPECT_NE(layer.LogList[0].find(" FEIL: Feil under åpning av /nonexistent/vimoprn-test/"),
              std::string::npos)
        << layer.LogList[0];

    // A box whose failure nothing counted (a sheet of a wrong version).
    dialogs.MessageBox("FEIL", "Feil versjon av filen");
    EXPECT_EQ(layer.LogList.size(), 2u);
    // A box with no counted failure behind it still raises ErrorCount.
    EXPECT_EQ(layer.ErrorCount, 2);
}

}  // namespace
