// Hot-folder safety: files still being written wait, and a job that printed
// but cannot be archived is kept, never deleted and never printed twice.
#include "spooler/hot_folder.h"

#include <unistd.h>

#include <algorithm>

#include "tests/spooler/spool_fixture.h"

namespace {

using std::chrono::seconds;

// One look at the file in a case: the program's millisecond clock handed to Settled, an optional
// change made just before it, and whether the file must count as settled at that look.
struct SettleStep {
    long long atMs;         // the program's clock at this look
    std::string append;     // written to the file just before the look
    int touchedSecondsAgo;  // modification time set to this before the look (-1: as it is)
    bool settled;
};

struct SettleCase {
    const char* what;
    int writtenSecondsAgo;
    std::vector<SettleStep> steps;
};

// The cases fix the rule. A file written 60 s ago is settled at its first look. One written 1 s
// ago is not settled at 1999 ms but is at 2000 ms. A file grown at 500 ms is unsettled until 2500
// ms, two seconds after the look that saw the change, so 2400 ms still fails. A touch at 100 ms
// resets the wait in the same way.
TEST(SettledFilesTest, FileIsSettledOnlyAfterTwoQuietSeconds) {
    const std::vector<SettleCase> cases = {
        {"old file", 60, {{0, "", -1, true}}},
        {"fresh file", 1, {{0, "", -1, false}, {1999, "", -1, false}, {2000, "", -1, true}}},
        {"growing file",
         60,
         {{0, "", -1, true},
          {500, "more", -1, false},
          {2400, "", -1, false},
          {2500, "", -1, true}}},
        {"touched file", 60, {{0, "", -1, true}, {100, "", 0, false}, {2100, "", -1, true}}},
    };
    TestProgram t;  // for its temporary folder
    const fs::path dir = t.root;
    // One frozen file-clock time serves every look. A file's age comes from the times the cases
    // set against it, not from how long the test takes.
    const auto now = fs::file_time_type::clock::now();
    for (const auto& c : cases) {
        // Every case reuses the same path. A new SettledFiles per case keeps what one case saw out
        // of the next.
        const fs::path file = dir / "job.pcf";
        TestProgram::WriteFile(file, "PIPE\r\n");
        fs::last_write_time(file, now - seconds(c.writtenSecondsAgo));
        SettledFiles settled;
        for (const auto& step : c.steps) {
            if (!step.append.empty())
                TestProgram::WriteFile(file, TestProgram::ReadFile(file) + step.append);
            // An append with touchedSecondsAgo -1 still sets the time, since std::max turns -1
            // into 0. The change then reads as made at `now`, which is what makes the grown file
            // fresh again.
            if (!step.append.empty() || step.touchedSecondsAgo >= 0)
                fs::last_write_time(file, now - seconds(std::max(0, step.touchedSecondsAgo)));
            EXPECT_EQ(settled.Settled(file, step.atMs, now), step.settled)
                << c.what << " at " << step.atMs;
        }
    }
}

// Three thousand files are each seen once and then removed, while kept.pcf is looked at in every
// round. The memory must stay bounded, and it must not drop a file that is still there.
TEST(SettledFilesTest, FilesThatVanishedAreForgotten) {
    TestProgram t;
    SettledFiles settled;
    const auto now = fs::file_time_type::clock::now();
    const fs::path kept = t.root / "kept.pcf";
    TestProgram::WriteFile(kept, "PIPE\r\n");
    for (int i = 0; i < 3000; ++i) {
        const fs::path file = t.root / ("job" + std::to_string(i) + ".pcf");
        TestProgram::WriteFile(file, "PIPE\r\n");
        settled.Settled(file, i, now);
        settled.Settled(kept, i, now);
        fs::remove(file);
    }
    EXPECT_LE(settled.Remembered(), 1024u) << "taken or removed files are not kept for ever";
    // kept.pcf was written after `now` was taken, so its file time alone does not make it old. It
    // is settled because it was first seen at 0 ms and is still unchanged at 3000 ms.
    EXPECT_TRUE(settled.Settled(kept, 3000, now))
        << "a file still there is still known: seen unchanged for 3 s";
}

// Archiving is on, and the spooler's file clock is pinned to fileNow. A job's age is then exactly
// what JobWrittenAgo gives it.
class HotFolderTest : public SpoolTest {
  protected:
    void SetUp() override {
        SpoolTest::SetUp();
        F().SaveArc = true;
        fileNow = fs::file_time_type::clock::now();
        F().FileTimeNow = [this] { return fileNow; };
    }
    // Writes the job into the spool folder, then sets its modification time secondsAgo before
    // fileNow. With 0 the job counts as just written.
    void JobWrittenAgo(const std::string& name, const std::string& content, int secondsAgo) {
        Job(name, content);
        fs::last_write_time(spool / name, fileNow - seconds(secondsAgo));
    }
    fs::file_time_type fileNow;
};

TEST_F(HotFolderTest, FileStillBeingWrittenWaitsForALaterTick) {
    JobWrittenAgo("a.pdf", "%PDF-1.4 part", 0);
    F().TimerTimer();
    EXPECT_TRUE(t.printer.drawings.empty());
    EXPECT_EQ(F().StatusLabel, "READY FOR NEW JOBS, WAITING ...");

    t.clock.ms += 1000;
    JobWrittenAgo("a.pdf", "%PDF-1.4 part two", 0);
    F().TimerTimer();
    EXPECT_TRUE(t.printer.drawings.empty());

    // The file time stayed at fileNow throughout. The rewrite at 1000 ms was caught by the file's
    // changed content, so the quiet time counts from that look.
    t.clock.ms += 2000;  // two quiet seconds since the last change
    F().TimerTimer();
    ASSERT_EQ(t.printer.drawings.size(), 1u);
    EXPECT_EQ(TestProgram::ReadFile(archive / "a.pdf"), "%PDF-1.4 part two");
}

// a.pcf would come first in the search order, but it is still being written. It holds back
// nothing: the older pdf is printed, from its claimed path, and a.pcf stays where it is.
TEST_F(HotFolderTest, SettledJobOfALaterKindRunsWhileAnEarlierOneIsWritten) {
    JobWrittenAgo("a.pcf", "ISOGEN-FILES", 0);
    JobWrittenAgo("b.pdf", "%PDF", 60);
    F().TimerTimer();
    ASSERT_EQ(t.printer.drawings.size(), 1u);
    EXPECT_EQ(t.printer.drawings[0].path, ClaimPath("b.pdf"));
    EXPECT_TRUE(fs::exists(spool / "a.pcf"));
}

struct FallbackCase {
    const char* what;
    bool archiveMissing;
    bool backupUnusable;
    std::string name;
    // Where the job ends up: "archive", "backup", "kept" (renamed) or "stuck".
    std::string where;
};

// The cases run in order on one fixture, so their changes add up. The archive removed in the
// second case stays gone, and the backup pointed at a folder that does not exist stays so for the
// last case. The last name is 250 x's plus .pdf, so its .notarchived name would be 266 characters,
// past the usual 255-byte limit for a file name.
TEST_F(HotFolderTest, JobThatCannotBeArchivedIsKeptAndNotPrintedTwice) {
    const std::string longName = std::string(250, 'x') + ".pdf";
    const std::vector<FallbackCase> cases = {
        {"archive there", false, false, "a.pdf", "archive"},
        {"archive missing", true, false, "b.pdf", "backup"},
        {"archive and backup missing", true, true, "c.pdf", "kept"},
        {"nothing works", true, true, longName, "stuck"},
    };
    // Read before any case redirects the backup folder. Only the "backup" case uses it, and by
    // then it still names the real folder.
    const std::string backup = t.p().reg.solvantapath("backup");
    for (const auto& c : cases) {
        if (c.archiveMissing)
            fs::remove_all(archive);
        if (c.backupUnusable)
            t.p().reg.Ini().WriteString("FOLDERS", "backup_folder",
                                        (t.root / "nowhere" / "backup").string() + "/");
        const auto printed = t.printer.drawings.size();
        JobWrittenAgo(c.name, c.what, 60);
        F().TimerTimer();
        // Every case must end with exactly one more drawing than before, however the job was kept.
        F().TimerTimer();  // a second tick must not print it again
        EXPECT_EQ(t.printer.drawings.size(), printed + 1) << c.what;
        const std::string source = SpoolPath(c.name);
        const auto texts = LogTexts();
        auto logged = [&](const std::string& line) {
            return std::find(texts.begin(), texts.end(), line) != texts.end();
        };
        if (c.where == "archive") {
            EXPECT_EQ(TestProgram::ReadFile(archive / c.name), c.what);
            EXPECT_FALSE(fs::exists(source));
        } else if (c.where == "backup") {
            EXPECT_EQ(TestProgram::ReadFile(backup + c.name), c.what);
            EXPECT_FALSE(fs::exists(source));
            EXPECT_TRUE(
                logged("WARNING: " + source + " not archived, moved to " + backup + c.name));
        } else if (c.where == "kept") {
            EXPECT_EQ(TestProgram::ReadFile(source + ".notarchived"), c.what);
            EXPECT_FALSE(fs::exists(source));
            EXPECT_TRUE(
                logged("WARNING: " + source + " not archived, kept as " + source + ".notarchived"));
        } else {
            EXPECT_EQ(TestProgram::ReadFile(source), c.what);
            EXPECT_TRUE(logged("WARNING: " + source +
                               " not archived, left in the spool folder and not printed again"));
        }
    }
}

// With the archive gone, both jobs of the same name go to the backup folder. The second one gets
// .1 before its extension instead of replacing the first.
TEST_F(HotFolderTest, BackupNeverReplacesAnEarlierBackup) {
    fs::remove_all(archive);
    const std::string backup = t.p().reg.solvantapath("backup");
    for (const char* content : {"first", "second"}) {
        JobWrittenAgo("same.pdf", content, 60);
        F().TimerTimer();
    }
    EXPECT_EQ(TestProgram::ReadFile(backup + "same.pdf"), "first");
    EXPECT_EQ(TestProgram::ReadFile(backup + "same.1.pdf"), "second");
}

// A real PCF is printed as one page even though its archive is missing. The spool folder is left
// empty, so no converted sheet stays behind, and the PCF itself ends up in the backup folder.
TEST_F(HotFolderTest, PcfWhoseArchiveIsMissingGoesToBackupAndLeavesNoSheet) {
    fs::remove_all(archive);
    fs::copy_file(fs::path(VIMO_SOURCE_DIR) / "examples" / "fuel-fo314-sp02.pcf", spool / "f.pcf");
    fs::last_write_time(spool / "f.pcf", fileNow - seconds(60));
    F().TimerTimer();
    EXPECT_EQ(t.printer.pages.size(), 1u);
    EXPECT_TRUE(Names(spool).empty());
    EXPECT_TRUE(fs::exists(t.p().reg.solvantapath("backup") + "f.pcf"));
}

// With the log folder gone, the job is still printed and archived. The failed log writes go to the
// message window, and rfind(...,0) == 0 checks that the first message starts with the text layer's
// error prefix. Once the folder is back, the next job's first log line is written again.
TEST_F(HotFolderTest, MissingLogFolderDoesNotStopTheSpooler) {
    fs::remove_all(logs);
    JobWrittenAgo("a.pdf", "%PDF", 60);
    F().TimerTimer();
    EXPECT_EQ(t.printer.drawings.size(), 1u);
    EXPECT_TRUE(fs::exists(archive / "a.pdf"));
    // The text-file layer told of each failed line, in the message window, not in a box.
    EXPECT_TRUE(t.dialogs.boxes.empty());
    ASSERT_FALSE(t.p().melding.MeldingListe.empty());
    EXPECT_EQ(
        t.p().melding.MeldingListe.front().rfind("FEIL: Feil under oppretting av ny fil: ", 0), 0u);
    EXPECT_EQ(F().StatusLabel, "READY FOR NEW JOBS, WAITING ...");

    fs::create_directories(logs);
    JobWrittenAgo("b.pdf", "%PDF", 60);
    F().TimerTimer();
    EXPECT_EQ(LogTexts().front(), "- FOUND PDF FILE: " + SpoolPath("b.pdf"));
    EXPECT_TRUE(fs::exists(archive / "b.pdf"));
}

TEST_F(HotFolderTest, ReadOnlyArchiveFallsBackToTheBackupFolder) {
    // Read and execute only, so no file can be added to the archive.
    fs::permissions(archive, fs::perms::owner_read | fs::perms::owner_exec);
    JobWrittenAgo("r.pdf", "%PDF", 60);
    F().TimerTimer();
    // Permissions are restored right after the tick, before any check can end the test, so the
    // folder can still be written and removed afterwards.
    fs::permissions(archive, fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(t.p().reg.solvantapath("backup") + "r.pdf"));
    EXPECT_FALSE(fs::exists(spool / "r.pdf"));
}

}  // namespace
