/*
 * Drives whole program starts against a fake host and checks what each start leaves behind: the
 * settings file and its self-describing keys, the folder tree, the log lines and the exit status.
 * Each test works on a fresh TestProgram whose clock, environment, user folders and working folder
 * are set up for it. The usual order is to write any settings first, then call Start with the
 * command-line words, then call End, which flushes the log and updates the settings file. Restart
 * gives a second start on the same folders, so a test can compare one run with the next.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/program.h"
#include "tests/fakes/test_program.h"

namespace fs = std::filesystem;

namespace {

class ProgramStartTest : public ::testing::Test {
  protected:
    TestProgram t;
    std::string EtcIni() { return t.appdata.string() + "/Solvanta/etc/solvanta.ini"; }
    std::string LogFile() { return t.appdata.string() + "/Solvanta/log/vimoprn.log"; }
    // Each log list entry begins with a 19-character time stamp and a space, so its text starts at
    // offset 20; an entry of 20 characters or fewer cannot match.
    bool Logged(const std::string& text) {
        for (const auto& l : t.p().textfil.LogList)
            if (l.size() > 20 && l.substr(20) == text)
                return true;
        return false;
    }
    // Writes the settings file in the user folder with a [STANDARD] section header and CRLF line
    // ends; the given lines must bring their own CRLF.
    void WriteStandard(const std::string& lines) {
        TestProgram::WriteFile(EtcIni(), "[STANDARD]\r\n" + lines);
    }
};

// With no settings file and no folder tree, one start and end must make both of them.
TEST_F(ProgramStartTest, AFirstStartCreatesTheIniWithItsHeaderAndTheFolderTree) {
    ASSERT_EQ(t.p().Start({}), 0);
    t.p().End();
    ASSERT_TRUE(fs::exists(EtcIni()));
    IniFile ini(EtcIni());
    // The INI_SELF section of a new file holds exactly ten keys.
    EXPECT_EQ(ini.SectionKeys("INI_SELF").size(), 10u);
    EXPECT_EQ(ini.ReadString("INI_SELF", "CREATED_INIVERSION", ""), "5.35");
    EXPECT_EQ(ini.ReadString("INI_SELF", "CREATED_NAME", ""), EtcIni());
    EXPECT_EQ(ini.ReadString("INI_SELF", "CREATED_USER", ""), "OPERATOR");
    EXPECT_EQ(ini.ReadString("INI_SELF", "MODIFIED_PROGRAM", ""), t.host.programPath);
    EXPECT_TRUE(fs::is_directory(t.appdata / "Solvanta/data/docs"));
    EXPECT_TRUE(fs::is_directory(t.appdata / "Solvanta/maler/qd3"));
    EXPECT_EQ(ini.ReadString("FOLDERS", "etc_folder", ""), t.appdata.string() + "/Solvanta/etc/");
}

// The CREATED_ keys keep their first values on a later start, while MODIFIED_TIME takes the new
// clock and MODIFIED_USER takes the --user value in capitals.
TEST_F(ProgramStartTest, ASecondStartChangesOnlyTheModifiedKeys) {
    ASSERT_EQ(t.p().Start({}), 0);
    t.p().End();
    IniFile first(EtcIni());
    t.clock.now = "2026-12-11 07:30:00";
    t.Restart();
    ASSERT_EQ(t.p().Start({"--user", "kari"}), 0);
    t.p().End();
    IniFile second(EtcIni());
    for (const char* key :
         {"CREATED_TIME", "CREATED_NAME", "CREATED_PROGRAM", "CREATED_USER", "CREATED_INIVERSION"})
        EXPECT_EQ(first.ReadString("INI_SELF", key, "?"), second.ReadString("INI_SELF", key, "!"));
    EXPECT_EQ(second.ReadString("INI_SELF", "MODIFIED_TIME", ""), "2026-12-11 07:30:00");
    EXPECT_EQ(second.ReadString("INI_SELF", "MODIFIED_USER", ""), "KARI");
}

// A settings file in the working folder wins over the user folder's, and its folder is registered
// as etc_folder with a trailing slash.
TEST_F(ProgramStartTest, AnIniInTheWorkingFolderIsUsedAndRegistered) {
    fs::create_directories(t.appdata / "Solvanta/data");  // the tree exists: not created again
    TestProgram::WriteFile(t.work / "solvanta.ini", "[STANDARD]\r\n");
    ASSERT_EQ(t.p().Start({}), 0);
    EXPECT_EQ(t.p().reg.IniPath, t.work.string() + "/solvanta.ini");
    EXPECT_EQ(t.p().reg.Ini().ReadString("FOLDERS", "etc_folder", ""), t.work.string() + "/");
}

// The start lines reach the log file only once End has run; the LOGIN line belongs to verbose
// logging only.
TEST_F(ProgramStartTest, WithLogToFileTheStartLinesReachTheLogFileAtTheEnd) {
    WriteStandard("LogToFile=1\r\n");
    ASSERT_EQ(t.p().Start({}), 0);
    t.p().End();
    std::string log = TestProgram::ReadFile(LogFile());
    EXPECT_NE(log.find(" START: " + t.host.programPath + "\r\n"), std::string::npos);
    EXPECT_NE(log.find(" INIFIL: " + EtcIni() + "\r\n"), std::string::npos);
    EXPECT_NE(log.find(" BRUKER: OPERATOR\r\n"), std::string::npos);
    EXPECT_EQ(log.find("LOGIN: "), std::string::npos);  // not verbose
}

// --debug turns verbose logging on but not the log itself, so no start line is kept.
TEST_F(ProgramStartTest, DebugWithoutLogToFileWritesNoStartLines) {
    ASSERT_EQ(t.p().Start({"--debug"}), 0);
    EXPECT_FALSE(Logged("BRUKER: OPERATOR"));
    EXPECT_FALSE(t.p().textfil.LogActive);
    EXPECT_TRUE(t.p().textfil.LogVerbose);
}

// VerboseLogging alone is not enough, and with LogToFile also set the LOGIN line carries the
// address given after -ip.
TEST_F(ProgramStartTest, VerboseNeedsTheLogOn) {
    WriteStandard("VerboseLogging=1\r\n");
    ASSERT_EQ(t.p().Start({}), 0);
    EXPECT_FALSE(t.p().textfil.LogVerbose);
    t.Restart();
    WriteStandard("VerboseLogging=1\r\nLogToFile=1\r\n");
    ASSERT_EQ(t.p().Start({"-ip", "10.9.8.7"}), 0);
    EXPECT_TRUE(t.p().textfil.LogVerbose);
    EXPECT_TRUE(Logged("LOGIN: operator  node: PIPESHOP1. IP:10.9.8.7"));
}

// "--debug" is taken as the user name and is also seen as an option. A --user with nothing after
// it leaves the default user.
TEST_F(ProgramStartTest, OptionValuesAreAlsoComparedAsOptions) {
    ASSERT_EQ(t.p().Start({"--user", "--debug"}), 0);
    EXPECT_TRUE(t.p().textfil.LogVerbose);
    EXPECT_EQ(t.p().reg.UserName(), "--DEBUG");
    t.Restart();
    ASSERT_EQ(t.p().Start({"--user"}), 0);  // in the last place: empty value
    EXPECT_EQ(t.p().reg.UserName(), "OPERATOR");
}

// Lines with either warning prefix count, so two warnings give "2 advarsler" in the closing line,
// and no closing line mentions hints.
TEST_F(ProgramStartTest, TheClosingSummaryCountsWarningsWithoutAHintLine) {
    WriteStandard("LogToFile=1\r\nVerboseLogging=1\r\n");
    ASSERT_EQ(t.p().Start({}), 0);
    t.p().textfil.WriteLog("ADVARSEL: en");
    t.p().textfil.WriteLog("WARNING: to");
    t.p().End();
    EXPECT_TRUE(Logged("Oppdaterer " + EtcIni()));
    EXPECT_TRUE(Logged("AVSLUTTER PROGRAM. 0 feilmeldinger og 2 advarsler"));
    for (const auto& l : t.p().textfil.LogList)
        EXPECT_EQ(l.find("hint i programmet"), std::string::npos);
}

// A read-only settings file keeps both its bytes and its mode, even though the run registers a new
// folder, and End logs a warning that it will not be saved.
TEST_F(ProgramStartTest, AReadOnlyIniKeepsItsBytesAndModeAndTheEndSaysSo) {
    fs::create_directories(t.appdata / "Solvanta/data");
    WriteStandard("LogToFile=1\r\nVerboseLogging=1\r\n");
    const std::string before = TestProgram::ReadFile(EtcIni());
    ::chmod(EtcIni().c_str(), 0444);  // binding also when the tests run as the superuser
    ASSERT_EQ(t.p().Start({}), 0);
    // Registering a folder changes the settings in memory, so End has something it would want to
    // save.
    t.p().reg.solvantapath("export\\pdf");  // a folder look-up of the run
    t.p().End();
    EXPECT_EQ(TestProgram::ReadFile(EtcIni()), before);
    struct stat st {};
    ::stat(EtcIni().c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_TRUE(Logged("ADVARSEL: " + EtcIni() + " er skrivebeskyttet og vil ikke bli lagret."));
    ::chmod(EtcIni().c_str(), 0644);
}

// Through a symlink, the settings file is known by the link's path, while End writes the target's
// keys and leaves the link, the target's other keys and its 0640 mode in place.
TEST_F(ProgramStartTest, ALinkedIniStaysALinkAndItsTargetIsStamped) {
    fs::create_directories(t.appdata / "Solvanta/data");
    const fs::path shared = t.root / "shared/solvanta.ini";
    TestProgram::WriteFile(shared, "[STANDARD]\r\nFirma_Navn=Verft AS\r\n");
    ::chmod(shared.c_str(), 0640);
    fs::create_symlink(shared, t.work / "solvanta.ini");
    ASSERT_EQ(t.p().Start({}), 0);
    // The program knows the file by the link: its folder is the link's.
    EXPECT_EQ(t.p().reg.IniPath, t.work.string() + "/solvanta.ini");
    EXPECT_EQ(t.p().reg.IniFolder, t.work.string() + "/");
    t.p().End();
    EXPECT_TRUE(fs::is_symlink(t.work / "solvanta.ini"));
    IniFile target(shared.string());
    EXPECT_EQ(target.ReadString("INI_SELF", "MODIFIED_TIME", ""), t.clock.now);
    EXPECT_EQ(target.ReadString("INI_SELF", "MODIFIED_NAME", ""),
              t.work.string() + "/solvanta.ini");
    EXPECT_EQ(target.ReadString("STANDARD", "Firma_Navn", ""), "Verft AS");
    struct stat st {};
    ::stat(shared.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// With both clean-up switches on, the program's own tmp folder is emptied, but a queued job's file
// in the print system's spool folder stays, and a hint line is logged.
TEST_F(ProgramStartTest, TheStartUpCleanUpLeavesThePrintSystemsFolderAlone) {
    const fs::path printSpool = t.root / "print-system-spool";
    TestProgram::WriteFile(printSpool / "d00007-001", "a queued job's document");
    TestProgram::WriteFile(t.appdata / "Solvanta/tmp/old.ppv", "x");
    fs::create_directories(t.appdata / "Solvanta/data");
    WriteStandard("LogToFile=1\r\nDeleteTemporaryFiles=1\r\nDeleteSystemTemporaryFiles=1\r\n");
    ASSERT_EQ(t.p().Start({}), 0);
    EXPECT_TRUE(fs::exists(printSpool / "d00007-001"));
    EXPECT_FALSE(fs::exists(t.appdata / "Solvanta/tmp/old.ppv"));
    EXPECT_TRUE(
        Logged("HINT: " + printSpool.string() + "/ belongs to the print system; left alone"));
}

// A spooler that cannot keep its log or its settings cannot work
// unattended: the start ends, with the reason, and a status that the service
// manager shows as failed.
TEST_F(ProgramStartTest, ALogFolderThatCannotBeUsedEndsTheStartWithItsReason) {
    // The data folder exists, so the start does not build the tree over the looping log link.
    fs::create_directories(t.appdata / "Solvanta/data");
    fs::create_directory_symlink("log", t.appdata / "Solvanta/log");  // a loop
    WriteStandard("LogToFile=1\r\n");
    // Start returns kExitCannotWork, and StartFailure names the folder and the system's reason
    // text.
    EXPECT_EQ(t.p().Start({}), Program::kExitCannotWork);
    EXPECT_EQ(t.p().StartFailure, "cannot write the log folder " + t.appdata.string() +
                                      "/Solvanta/log/: Too many levels of symbolic links");
    // End is still called after a failed start.
    t.p().End();
}

TEST_F(ProgramStartTest, AnUnusableSettingsFolderEndsTheStartWithItsReason) {
    // APPDATA is a file: no settings folder can be made below it.
    TestProgram::WriteFile(t.root / "plain-file", "x");
    // The fake environment's APPDATA is pointed at a plain file, so every folder below it fails
    // with "Not a directory".
    t.host.env["APPDATA"] = (t.root / "plain-file").string();
    EXPECT_EQ(t.p().Start({}), Program::kExitCannotWork);
    EXPECT_EQ(t.p().StartFailure, "cannot create the settings file " + t.root.string() +
                                      "/plain-file/Solvanta/etc/solvanta.ini: Not a directory");
    t.p().End();

    // A settings file that is there but cannot be read as one.
    t.host.env["APPDATA"] = t.appdata.string();
    t.Restart();
    fs::create_directories(t.work / "conf.ini");
    // A --config name that is a folder is refused with its own reason and not with a system error
    // text.
    EXPECT_EQ(t.p().Start({"--config", "conf.ini"}), Program::kExitCannotWork);
    EXPECT_EQ(t.p().StartFailure,
              "cannot read the settings file " + t.work.string() + "/conf.ini: it is a folder");
    t.p().End();
}

// --config chooses the file even when the working folder holds one, makes its missing folders, and
// stamps MODIFIED_NAME with that path.
TEST_F(ProgramStartTest, ConfigNamesTheFileAndItsFolderIsMadeWhenMissing) {
    TestProgram::WriteFile(t.work / "solvanta.ini", "[STANDARD]\r\nLogToFile=1\r\n");
    const std::string file = (t.root / "srv/etc/vimoprn.ini").string();
    ASSERT_EQ(t.p().Start({"--config", file}), 0);
    t.p().End();
    EXPECT_EQ(t.p().reg.IniPath, file);
    EXPECT_NE(TestProgram::ReadFile(file).find("MODIFIED_NAME=" + file), std::string::npos);
    // The working folder's file is not the one in use.
    EXPECT_EQ(TestProgram::ReadFile(t.work / "solvanta.ini"), "[STANDARD]\r\nLogToFile=1\r\n");
}

// The spooler's log folder is checked after the windows are made: a folder below a plain file ends
// with kExitCannotWork and a reason, and a folder that is only missing is created and passes with
// 0.
TEST_F(ProgramStartTest, ASpoolerLogFolderThatCannotBeMadeEndsTheStart) {
    fs::create_directories(t.appdata / "Solvanta/data");
    TestProgram::WriteFile(t.root / "not-a-folder", "x");
    WriteStandard("[PRINTSERVER]\r\nLogFiles=" + (t.root / "not-a-folder/log").string() + "\r\n");
    ASSERT_EQ(t.p().Start({}), 0);
    ASSERT_EQ(t.p().CreateWindows(), 0);
    EXPECT_EQ(t.p().CheckSpoolerLogFolder(), Program::kExitCannotWork);
    EXPECT_EQ(t.p().StartFailure, "cannot write the spooler's log folder " + t.root.string() +
                                      "/not-a-folder/log/: Not a directory");
    // A folder that is only missing is made.
    t.Restart();
    WriteStandard("[PRINTSERVER]\r\nLogFiles=" + (t.root / "new/log").string() + "\r\n");
    ASSERT_EQ(t.p().Start({}), 0);
    ASSERT_EQ(t.p().CreateWindows(), 0);
    EXPECT_EQ(t.p().CheckSpoolerLogFolder(), 0);
    EXPECT_TRUE(fs::is_directory(t.root / "new/log"));
}

// ClearLogFileOnStartup removes the earlier lines from the log file before the new ones are
// written, and the log records that it was cleared.
TEST_F(ProgramStartTest, ClearLogOnStartupEmptiesTheLogFirst) {
    TestProgram::WriteFile(LogFile(), "2026-01-01 00:00:00 old line\r\n");
    WriteStandard("LogToFile=1\r\nClearLogFileOnStartup=1\r\n");
    fs::create_directories(t.appdata / "Solvanta/data");
    ASSERT_EQ(t.p().Start({}), 0);
    t.p().End();
    std::string log = TestProgram::ReadFile(LogFile());
    EXPECT_EQ(log.find("old line"), std::string::npos);
    EXPECT_NE(log.find("LOGGFIL T\xD8MT (TextFile.ClearLog)."), std::string::npos);
}

}  // namespace
