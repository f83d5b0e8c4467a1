// The text-file layer when the file system says no: paths that cannot be
// looked at, read-only files and folders, and a full disk. Each failure is
// reported once, and nothing aborts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "env/textfil.h"
#include "tests/fakes/other_user.h"
#include "tests/fakes/small_tmpfs.h"
#include "tests/fakes/test_program.h"

namespace fs = std::filesystem;

namespace {

// TearDown gives the owner full rights again on everything under the test root, because tests here
// strip permissions and the tree must still be removable afterwards.
class TextFileFaults : public ::testing::Test {
  protected:
    TestProgram t;
    TextFileLayer& tf() { return t.p().textfil; }
    std::string Path(const std::string& name) { return (t.work / name).string(); }
    void TearDown() override {
        std::error_code ec;
        // skip_permission_denied together with the error_code keeps the walk going through folders
        // it cannot enter, without throwing.
        for (const auto& p : fs::recursive_directory_iterator(
                 t.root, fs::directory_options::skip_permission_denied, ec))
            fs::permissions(p.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
};

TEST_F(TextFileFaults, PathsThatCannotBeLookedAtFailTheOperationAndAbortNothing) {
    // Two links point at each other, so resolving either one fails with ELOOP.
    fs::create_symlink("loop-b", t.work / "loop-a");
    fs::create_symlink("loop-a", t.work / "loop-b");
    const struct {
        const char* what;
        std::string folder;
        int error;
    } cases[] = {
        {"a link loop", Path("loop-a"), ELOOP},
        {"a name too long", Path(std::string(300, 'n')), ENAMETOOLONG},
    };
    for (const auto& c : cases) {
        // A fresh program per case starts with no boxes and zero counts.
        TestProgram fresh;
        TextFileLayer& layer = fresh.p().textfil;
        const std::string file = c.folder + "/vimoprn.log";
        // The caller gets EBADF, while the box carries the open's own error number. The closing
        // then adds a second box.
        EXPECT_EQ(layer.AppendLineToFile(file, "line"), EBADF) << c.what;
        ASSERT_EQ(fresh.dialogs.boxes.size(), 2u) << c.what;
        EXPECT_EQ(fresh.dialogs.boxes[0].text,
                  "Feil under åpning av " + file + "  (" + std::to_string(c.error) + ")")
            << c.what;
        EXPECT_EQ(fresh.dialogs.boxes[1].text, "Feil under lukking av fil") << c.what;

        // The log file: its lines cannot be appended, said once.
        fresh.dialogs.boxes.clear();
        // The same bad folder used as the log folder: two writes and a close must produce exactly
        // one box, naming the opening error.
        layer.Start(c.folder, "/opt/bin/vimoprn");
        layer.OpenLogFile();
        layer.LogActive = true;
        layer.WriteLog("a line");
        layer.WriteLog("another line");
        layer.CloseLogFile();
        ASSERT_EQ(fresh.dialogs.boxes.size(), 1u) << c.what;
        EXPECT_EQ(fresh.dialogs.boxes[0].text,
                  "Feil under åpning av " + layer.LogFile() + "  (" + std::to_string(c.error) + ")")
            << c.what;
    }
}

TEST_F(TextFileFaults, ALogFolderOfModeZeroStopsAnOrdinaryUserWithoutAnAbort) {
    fs::create_directories(t.appdata / "log");
    TestProgram::WriteFile(t.appdata / "log/vimoprn.log", "2026-01-01 00:00:00 old\r\n");
    // Mode zero shuts out everyone but the superuser, so the check runs as an ordinary user in a
    // child process; -1 means no such child could run.
    fs::permissions(t.appdata / "log", fs::perms::none);
    Program& p = t.p();
    FakeDialogs& dialogs = t.dialogs;
    const std::string folder = (t.appdata / "log").string();
    const int result = RunAsOrdinaryUser([&] {
        p.textfil.Start(folder, "vimoprn");
        p.textfil.OpenLogFile();
        p.textfil.LogActive = true;
        p.textfil.WriteLog("FEIL: something");
        const bool logSaid =
            dialogs.boxes.size() == 1 &&
            dialogs.boxes[0].text == "Feil under åpning av " + p.textfil.LogFile() + "  (13)";
        p.textfil.CloseLogFile();
        const int appended = p.textfil.AppendLineToFile(p.textfil.LogFile(), "x");
        // The child packs three checks into bits. It sets 1 if the log box is missing or wrong, 2
        // if the append returned 0, and 4 if the box count is not three. For example, a result of
        // 2 means only the append wrongly succeeded.
        return (logSaid ? 0 : 1) | (appended != 0 ? 0 : 2) | (dialogs.boxes.size() == 3 ? 0 : 4);
    });
    ASSERT_NE(result, -1) << "no child process could run the check";
    EXPECT_EQ(result, 0);
}

TEST_F(TextFileFaults, ReadOnlyFilesAndFoldersAreNotWrittenAlsoByTheSuperuser) {
    const std::string file = Path("kept.txt");
    TestProgram::WriteFile(file, "operator's\r\n");
    ::chmod(file.c_str(), 0444);
    fs::create_directories(t.work / "closed");
    ::chmod((t.work / "closed").c_str(), 0555);
    const std::string inClosed = Path("closed/new.txt");
    TextFile f;
    EXPECT_EQ(tf().OpenForRewrite(f, file), EACCES);
    EXPECT_EQ(tf().OpenForAppend(f, file), EACCES);
    // Appending reports EBADF, not EACCES; the box that goes with it names the open failure.
    EXPECT_EQ(tf().AppendLineToFile(file, "program's"), EBADF);
    EXPECT_EQ(tf().OpenForRewrite(f, inClosed), EACCES);
    EXPECT_EQ(TestProgram::ReadFile(file), "operator's\r\n");
    EXPECT_FALSE(fs::exists(inClosed));
    // The rewrite's box speaks of creating a new file and the append's of opening one; both carry
    // the same error number.
    EXPECT_EQ(t.dialogs.boxes[0].text, "Feil under oppretting av ny fil: " + file + "  (13)");
    EXPECT_EQ(t.dialogs.boxes[1].text, "Feil under åpning av " + file + "  (13)");
    // A file that may be written stays writable in a folder that takes no new file.
    ::chmod(file.c_str(), 0644);
    ::chmod((t.work).c_str(), 0555);
    // Appending opens the existing file, so a folder that refuses new entries does not stop it.
    EXPECT_EQ(tf().AppendLineToFile(file, "added"), 0);
    EXPECT_EQ(TestProgram::ReadFile(file), "operator's\r\nadded\r\n");
    ::chmod((t.work).c_str(), 0755);
}

TEST_F(TextFileFaults, AFileThatCannotBeOpenedCountsItsOpeningWriteAndClosing) {
    const std::string path = Path("nofolder/log.txt");
    EXPECT_EQ(tf().AppendLineToFile(path, "line"), EBADF);
    // Opening, the write and closing each count once, but the write shows no box, so three errors
    // come with two boxes.
    EXPECT_EQ(tf().ErrorCount, 3);
    EXPECT_EQ(t.dialogs.boxes.size(), 2u);  // the write has no box
}

TEST_F(TextFileFaults, AFullDiskFailsTheWriteOnceAndTheFileStaysAPrefix) {
    // A 16k tmpfs fills quickly; when it cannot be mounted, the test is skipped with the reason.
    SmallTmpfs disk(t.root / "disk", "16k");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    const std::string path = (disk.Folder() / "sheet.ppv").string();
    TextFile f;
    ASSERT_EQ(tf().OpenForRewrite(f, path), 0);
    std::string attempted;  // the lines up to the first that failed
    int firstFailure = 0, failures = 0;
    // At 13 to 16 bytes per line with CR LF, 2000 lines need roughly 30k, more than the 16k disk
    // holds, so writes must start failing.
    for (int i = 0; i < 2000; ++i) {
        const std::string line = "BEGIN ROW " + std::to_string(i);
        // attempted stops growing at the first failing line, so it holds every line the file could
        // have received.
        if (firstFailure == 0)
            attempted += line + "\r\n";
        const int result = tf().WriteTextLine(f, line);
        if (result != 0) {
            ++failures;
            if (firstFailure == 0)
                firstFailure = result;
            // FeilNr is set again by each failing write.
            EXPECT_EQ(tf().FeilNr, ENOSPC);
        }
    }
    EXPECT_EQ(firstFailure, ENOSPC);
    EXPECT_GT(failures, 1);  // every line after the first failure fails too
    // The closing succeeds: no box and no count of its own, but it passes the
    // write's failure on to the caller.
    EXPECT_EQ(tf().CloseTextFile(f), ENOSPC);
    EXPECT_EQ(tf().FeilNr, ENOSPC);
    // All the failing writes and the closing together count a single error.
    EXPECT_EQ(tf().ErrorCount, 1);
    EXPECT_TRUE(t.dialogs.boxes.empty());
    const std::string onDisk = TestProgram::ReadFile(path);
    EXPECT_FALSE(onDisk.empty());
    EXPECT_LT(onDisk.size(), attempted.size());
    // The file must equal the start of attempted, so no line was dropped while a later one was
    // written.
    EXPECT_EQ(attempted.compare(0, onDisk.size(), onDisk), 0) << "the file holds a gap";

    // The next file opens on the full disk; its line fails once.
    tf().ErrorCount = 0;
    // One 8000-byte line cannot fit on the full disk: the open succeeds, but the line fails and is
    // counted once.
    EXPECT_EQ(tf().AppendLineToFile((disk.Folder() / "log.txt").string(), std::string(8000, 'x')),
              ENOSPC);
    EXPECT_EQ(tf().ErrorCount, 1);
}

TEST_F(TextFileFaults, AFullDiskKeepsTheOldLogAndIsSaidOnce) {
    SmallTmpfs disk(t.root / "disk", "16k");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    tf().Start(disk.Folder().string(), "/opt/bin/vimoprn");
    const std::string old = "2026-12-09 08:00:00 yesterday's run\r\n";
    TestProgram::WriteFile(tf().LogFile(), old);
    tf().OpenLogFile();
    // FillUp takes the remaining space after the log has been opened, with the old content already
    // on disk.
    FillUp(disk.Folder());
    tf().LogActive = true;
    // 500 writes to a full disk must produce one box, not one per line.
    for (int i = 0; i < 500; ++i) tf().WriteLog("today's line " + std::to_string(i));
    tf().CloseLogFile();
    // The old content survives because the log is only appended to, never truncated.
    EXPECT_EQ(TestProgram::ReadFile(tf().LogFile()).substr(0, old.size()), old);
    ASSERT_EQ(t.dialogs.boxes.size(), 1u);
    EXPECT_EQ(t.dialogs.boxes[0].text, "Feil under åpning av " + tf().LogFile() + "  (28)");
}

}  // namespace
