/*
 * Checks the folder side of QvReg. solvantapath resolves and registers a named folder below the
 * settings base, CreateFolderTree builds the standard tree, and LogFolderPath and ChooseFolder
 * find or ask for folders. DeleteFolder and DeleteTemporaryFiles empty folders with guards around
 * links, short paths and the print system's spool. The fixture opens a settings file in the
 * working folder and turns on the log list, so each step's log lines can be counted. Failures are
 * expected as log lines with the errno, not as exceptions.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "env/qv_reg.h"
#include "tests/fakes/test_program.h"

namespace fs = std::filesystem;

namespace {

class FolderTreeTest : public ::testing::Test {
  protected:
    // The log is set active so that folder messages reach LogList; the folder code logs nothing
    // while it is off.
    void SetUp() override {
        ini = (t.work / "solvanta.ini").string();
        reg().IniPath = ini;
        reg().OpenIni(ini);
        log().LogActive = true;
    }
    TestProgram t;
    std::string ini;
    QvReg& reg() { return t.p().reg; }
    TextFileLayer& log() { return t.p().textfil; }
    std::string base() { return t.appdata.string() + "/Solvanta/"; }
    // Counts log list entries whose text starts with prefix, right after the 19-character time
    // stamp and its space.
    int LinesStartingWith(const std::string& prefix) {
        int n = 0;
        for (const auto& l : log().LogList)
            if (l.find(" " + prefix) == 19)
                ++n;
        return n;
    }
};

// Backslashes in the name become slashes below the base. The folder is made, registered under the
// name plus "_folder" and saved to disk, and its creation is logged once.
TEST_F(FolderTreeTest, SolvantapathCreatesRegistersAndWritesTheFile) {
    std::string path = reg().solvantapath("export\\pdf");
    EXPECT_EQ(path, base() + "export/pdf/");
    EXPECT_TRUE(fs::is_directory(path));
    IniFile onDisk(ini);
    EXPECT_EQ(onDisk.ReadString("FOLDERS", "export\\pdf_folder", ""), path);
    EXPECT_EQ(LinesStartingWith("qv_reg.solvantapath(export\\pdf): Lager mappen " + path), 1);
}

// A stored value without a trailing slash comes back with one, and that form is stored. The empty
// name gives the base and, as the deleted file shows, saves nothing.
TEST_F(FolderTreeTest, AValueWithoutSlashComesBackWithOneAndTheEmptyNameIsTheBase) {
    fs::create_directories(t.work / "elsewhere");
    reg().Ini().WriteString("FOLDERS", "xml_folder", (t.work / "elsewhere").string());
    EXPECT_EQ(reg().solvantapath("xml"), (t.work / "elsewhere").string() + "/");
    EXPECT_EQ(reg().Ini().ReadString("FOLDERS", "xml_folder", ""),
              (t.work / "elsewhere").string() + "/");
    fs::remove(ini);
    EXPECT_EQ(reg().solvantapath(""), base());
    EXPECT_FALSE(fs::exists(ini));  // the empty name writes nothing
}

// A registered folder outside the base tree is returned as it is and is not created.
TEST_F(FolderTreeTest, AFolderOutsideTheTreeIsNeverCreatedHere) {
    std::string outside = (t.work / "not-there").string() + "/";
    reg().Ini().WriteString("FOLDERS", "maler_folder", outside);
    EXPECT_EQ(reg().solvantapath("maler"), outside);
    EXPECT_FALSE(fs::exists(outside));
}

// The first run makes and logs all 24 folders and registers doc and bin folders beside the root
// without making bin. On a second run every mkdir meets an existing folder, so 24 errors with
// errno 17 are logged.
TEST_F(FolderTreeTest, CreateFolderTreeMakesTwentyFourFoldersAndLogsFailuresOnASecondRun) {
    reg().CreateFolderTree();
    const char* tree[] = {
        "archive",    "backup",     "data",       "data/tessmark", "data/orlen",
        "data/qd3",   "data/docs",  "data/wex",   "etc",           "export",
        "export/xml", "export/pdf", "export/csv", "export/html",   "export/html/varer",
        "import",     "images",     "spool",      "tmp",           "xml",
        "log",        "maler",      "maler/docs", "maler/qd3"};
    for (const char* name : tree) EXPECT_TRUE(fs::is_directory(base() + name)) << name;
    EXPECT_EQ(LinesStartingWith("Oppretter mappen "), 24);
    EXPECT_EQ(reg().Ini().ReadString("FOLDERS", "data\\docs_folder", ""), base() + "data/docs/");
    EXPECT_EQ(reg().Ini().ReadString("FOLDERS", "doc_folder", ""), t.root.string() + "/doc/");
    EXPECT_EQ(reg().Ini().ReadString("FOLDERS", "bin_folder", ""), t.root.string() + "/bin/");
    EXPECT_FALSE(fs::exists(t.root / "bin"));
    reg().CreateFolderTree();
    EXPECT_EQ(LinesStartingWith("FEIL: [mkdirsafe:17] kan ikke opprette mappen "), 24);
}

// A missing log folder outside the tree is replaced by the base log folder, which is then made.
TEST_F(FolderTreeTest, LogFolderPathReplacesAMissingFolderOutsideTheTree) {
    reg().Ini().WriteString("FOLDERS", "log_folder", "/nonexistent/vimo/log/");
    EXPECT_EQ(reg().LogFolderPath(), base() + "log/");
    EXPECT_TRUE(fs::is_directory(base() + "log/"));
}

// The folder is kept but emptied, including a read-only file and a subfolder, and a symlink inside
// it is removed without touching the folder it points to.
TEST_F(FolderTreeTest, DeleteFolderEmptiesButKeepsTheFolderAndNeverFollowsLinks) {
    fs::path folder = t.work / "tmp";
    TestProgram::WriteFile(folder / "a.txt", "a");
    TestProgram::WriteFile(folder / "sub/b.txt", "b");
    fs::permissions(folder / "a.txt", fs::perms::owner_read);
    fs::path keep = t.work / "keep";
    TestProgram::WriteFile(keep / "precious.txt", "do not delete");
    fs::create_directory_symlink(keep, folder / "link");
    reg().DeleteFolder(folder.string());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_TRUE(fs::exists(keep / "precious.txt"));
}

// A path this short is skipped without any log line, even with verbose logging on.
TEST_F(FolderTreeTest, DeleteFolderOfAShortPathDoesNothing) {
    // A short path of the test's own: "ab/" relative to its working folder.
    TestProgram::WriteFile(t.work / "ab/kept.txt", "x");
    const fs::path before = fs::current_path();
    fs::current_path(t.work);
    log().LogVerbose = true;
    reg().DeleteFolder("ab");
    fs::current_path(before);
    EXPECT_EQ(LinesStartingWith("Sletter mappen "), 0);
    EXPECT_TRUE(fs::exists(t.work / "ab/kept.txt"));
}

// Without the system flag only the program's own tmp folder is emptied. With it, TEMP is emptied
// only when its name holds "TEMP" in any case, as in "mytemp". The WINDIR temp folder is also
// cleaned, with a single log line.
TEST_F(FolderTreeTest, DeleteTemporaryFilesKeepsItsNameGuards) {
    TestProgram::WriteFile(base() + "tmp/old.ppv", "x");
    fs::path temp = t.work / "mytemp";
    TestProgram::WriteFile(temp / "t.txt", "x");
    fs::path windir = t.work / "windows";
    TestProgram::WriteFile(windir / "temp/w.txt", "x");
    t.host.env["TEMP"] = temp.string();
    t.host.env["WINDIR"] = windir.string();
    reg().DeleteTemporaryFiles(false);
    EXPECT_FALSE(fs::exists(base() + "tmp/old.ppv"));
    EXPECT_TRUE(fs::exists(temp / "t.txt"));
    fs::path scratch = t.work / "scratch";  // holds no "TEMP": left alone
    TestProgram::WriteFile(scratch / "s.txt", "x");
    t.host.env["TEMP"] = scratch.string();
    reg().DeleteTemporaryFiles(true);
    EXPECT_TRUE(fs::exists(scratch / "s.txt"));
    t.host.env["TEMP"] = temp.string();
    reg().DeleteTemporaryFiles(true);
    EXPECT_FALSE(fs::exists(temp / "t.txt"));
    EXPECT_TRUE(fs::is_directory(temp));
    EXPECT_FALSE(fs::exists(windir / "temp/w.txt"));
    EXPECT_EQ(LinesStartingWith("Sletter midlertidige filer i Windows"), 1);
}

// The test sets the fake host's spool folder, so every case below must be recognised as the print
// system's.
TEST_F(FolderTreeTest, ThePrintSystemsSpoolFolderIsNeverEmptied) {
    // The print system keeps the documents of queued jobs here.
    const fs::path printSpool = t.work / "temp-area/spool/cups";
    TestProgram::WriteFile(printSpool / "d00042-001", "queued job");
    TestProgram::WriteFile(printSpool / "tmp/cups-temp", "x");
    t.host.spoolFolder = printSpool.string() + "/";
    const std::string hint =
        "HINT: " + printSpool.string() + "/ belongs to the print system; left alone";
    reg().DeleteTemporaryFiles(true);
    EXPECT_EQ(LinesStartingWith(hint), 1);
    EXPECT_EQ(LinesStartingWith("Sletter skriverkøer"), 0);

    // Nor as a temporary folder (its name holds "TEMP"): the folder itself, one
    // inside it, one holding it, or a link to it.
    fs::create_directory_symlink(printSpool, t.work / "TEMP-link");
    const std::string cases[] = {printSpool.string(), (printSpool / "tmp").string(),
                                 (t.work / "temp-area").string(), (t.work / "TEMP-link").string()};
    log().LogVerbose = true;
    for (const auto& temp : cases) {
        t.host.env["TEMP"] = temp;
        // The log list is cleared for each case, so every count belongs to one run.
        log().LogList.clear();
        reg().DeleteTemporaryFiles(true);
        EXPECT_GE(LinesStartingWith("HINT: " + temp + "/ belongs to the print system; left alone"),
                  1)
            << temp;
        EXPECT_EQ(LinesStartingWith("Sletter mappen " + temp), 0) << temp;
    }
    EXPECT_TRUE(fs::exists(printSpool / "d00042-001"));
    EXPECT_TRUE(fs::exists(printSpool / "tmp/cups-temp"));
}

// The looping log link and a name of over 300 characters give logged mkdir errors with their
// errno, 40 and 36, while the paths are still returned. A symlink whose target does not exist is
// removed like any other link.
TEST_F(FolderTreeTest, FoldersThatCannotBeMadeOrListedAreLoggedNotThrown) {
    fs::create_directories(t.appdata / "Solvanta");
    fs::create_directory_symlink("log", t.appdata / "Solvanta/log");  // a loop
    EXPECT_EQ(reg().LogFolderPath(), base() + "log/");
    EXPECT_EQ(LinesStartingWith("FEIL: [mkdirsafe:40] kan ikke opprette mappen " + base() + "log/"),
              1);
    const std::string tooLong = base() + std::string(300, 'n') + "/";
    reg().Ini().WriteString("FOLDERS", "xml_folder", tooLong);
    EXPECT_EQ(reg().solvantapath("xml"), tooLong);
    EXPECT_EQ(LinesStartingWith("FEIL: [mkdirsafe:36] kan ikke opprette mappen " + tooLong), 1);

    // An entry that is a link loop is removed as a link.
    fs::path folder = t.work / "tmp";
    fs::create_directories(folder);
    fs::create_symlink("x", folder / "x");
    reg().DeleteFolder(folder.string());
    EXPECT_TRUE(fs::is_empty(folder));
}

// A chosen folder and the start path both come back with a trailing slash, and the dialog title is
// checked; clearing folderAnswer makes the dialog return no choice.
TEST_F(FolderTreeTest, ChooseFolderReturnsTheChoiceOrTheInitialPathWithASlash) {
    t.dialogs.folderAnswer = "/srv/spool";
    EXPECT_EQ(reg().ChooseFolder("/start"), "/srv/spool/");
    EXPECT_EQ(t.dialogs.folderTitles.back(), "Valg mappe");
    t.dialogs.folderAnswer.reset();
    EXPECT_EQ(reg().ChooseFolder("/start"), "/start/");
}

// A slash is added only when one is missing, an empty folder adds none, and FolderWithSlash turns
// backslashes into slashes.
TEST(JoinPath, InsertsTheSeparatorOnlyWhenMissing) {
    EXPECT_EQ(JoinPath("../spool/ppv", "*.PCF"), "../spool/ppv/*.PCF");
    EXPECT_EQ(JoinPath("/srv/spool/", "a.pcf"), "/srv/spool/a.pcf");
    EXPECT_EQ(JoinPath("", "a.pcf"), "a.pcf");
    EXPECT_EQ(FolderWithSlash("..\\spool\\ppv"), "../spool/ppv/");
}

}  // namespace
