// The spooler window's handlers and its "PRINTSERVER" settings.
#include "platform/job_file.h"
#include "tests/spooler/spool_fixture.h"

namespace {

// Show attaches the fake view before FormShow, so the window's timer, repaint and close calls are
// recorded.
class SpoolerWindowTest : public SpoolTest {
  protected:
    IniFile& Ini() { return t.p().reg.Ini(); }
    void Show() {
        F().view = &view;
        F().FormShow();
    }
};

// No PRINTSERVER folders are written, so FormShow replaces the fixture's folders with the
// defaults. The default spool folder "../spool/ppv" is created from the configuration file's
// folder, and the creation is logged last.
TEST_F(SpoolerWindowTest, FirstStartUsesTheDefaultsAndLogsItsStart) {
    Show();
    EXPECT_EQ(F().SpoolFolder, "../spool/ppv");
    EXPECT_EQ(F().ArcFolder, "../data/docs");
    EXPECT_EQ(F().LogFolder, "../log");
    EXPECT_EQ(F().Tid, 10);
    EXPECT_EQ(F().TimerInterval, 10000);
    EXPECT_EQ(view.timers.back(), 10000);
    EXPECT_EQ(F().TidTekst, "10 seconds");
    EXPECT_FALSE(F().SaveArc);
    EXPECT_FALSE(F().ArcFolderEnabled);
    EXPECT_TRUE(F().ErrStop);
    EXPECT_EQ(F().Caption, "Solvanta PrintSpooler 1.08   ( Includes Vimo Preview 1.5 )");
    EXPECT_EQ(F().WindowHeight, 84);
    EXPECT_EQ(F().StatusLabel, "READY FOR NEW JOBS, WAITING ...");
    EXPECT_FALSE(t.p().preview->ShowVersionDialog);
    EXPECT_EQ(F().SpoolPrinterItems, t.printer.names);
    // "../log" from the working folder is the fixture's log folder.
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{
                              "STARTING UP",
                              "INIFILE: " + t.p().reg.IniPath,
                              "LOADING DEFAULT SETTINGS",
                              "SELECTED PRINTER: *DEFAULT*",
                              "CREATED SPOOL FOLDER: " + (t.root / "spool" / "ppv").string() + "/",
                          }));
    EXPECT_TRUE(fs::is_directory(t.root / "spool" / "ppv"));
    EXPECT_EQ(F().RetryInterval, 300);
}

// Claim_Timeout 1 is raised to the least allowed timeout. This spooler's own stale claim goes back
// to old.pcf with a warning. A claim with a different owner string stays. The leftover private tmp
// folder and the half-written .part PDF are removed at the start.
TEST_F(SpoolerWindowTest, StartAndEndLeaveNoClaimOfThisSpoolerBehind) {
    Ini().WriteString("PRINTSERVER", "Spool_Queue", spool.string() + "/");
    Ini().WriteString("PRINTSERVER", "Claim_Timeout", "1");
    // Left by an earlier process that had this spooler's host and id.
    const std::string own = ClaimFileName("old.pcf", F().Claims().Owner());
    Job(own);
    // Another spooler with the same host name and process id (another
    // container): its claim is its own business.
    const std::string twin = ClaimFileName("twin.pcf", ClaimOwnerOfThisProcess(t.host.computer));
    // The twin case needs an owner that differs from this spooler's, even with the same host and
    // process id.
    ASSERT_NE(twin, own);
    Job(twin);
    // A job folder that a killed spooler left in the tree's tmp.
    const std::string leftover = t.p().reg.solvantapath("tmp") + PrivateFolder::kPrefix + "k1ll3d";
    fs::create_directories(leftover);
    // A PDF half written when the spooler was killed.
    const std::string exported = t.p().reg.solvantapath("export\\pdf");
    TestProgram::WriteFile(exported + ".BW101.pdf.k1ll3d00.part", "%PDF-1.4 half");
    Show();
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(Names(exported).empty());
    EXPECT_TRUE(fs::exists(spool / twin));
    // The twin claim is removed so the folder listing at the end holds only what this spooler
    // left.
    fs::remove(spool / twin);
    EXPECT_EQ(F().ClaimTimeout, JobClaims::kLeastTimeoutSeconds);
    EXPECT_TRUE(fs::exists(spool / "old.pcf"));
    EXPECT_FALSE(fs::exists(spool / own));
    EXPECT_TRUE(fs::exists(spool / HeartbeatFileName(F().Claims().Owner())));
    const auto texts = LogTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "WARNING: released the stale claim " + SpoolPath(own)),
              texts.end());

    // What it holds at the end goes back too, and so does its heartbeat.
    Job(ClaimFileName("held.pdf", F().Claims().Owner()));
    // Closing releases the held claim back to held.pdf and removes the heartbeat.
    F().FormClose();
    EXPECT_EQ(Names(spool), (std::vector<std::string>{"held.pdf", "old.pcf"}));
    EXPECT_FALSE(fs::exists(spool / HeartbeatFileName(F().Claims().Owner())));
}

// "..\\jobs\\in" is resolved from the configuration file's folder, not the working folder. The
// text stays as written in both the field and the file. Because another folder is named, the
// default spool folder is not created, while the archive keeps its default "../data/docs".
TEST_F(SpoolerWindowTest, RelativeFoldersAreTakenFromTheConfigurationFilesFolder) {
    // Started elsewhere: the working folder has nothing to do with the folders.
    t.host.workingFolder = (t.root / "elsewhere").string() + "/";
    Ini().WriteString("PRINTSERVER", "Spool_Queue", "..\\jobs\\in");
    Ini().WriteString("PRINTSERVER", "Retry_Interval", "7");
    fs::create_directories(t.root / "jobs" / "in");
    fs::create_directories(t.root / "data" / "docs");
    TestProgram::WriteFile(t.root / "jobs" / "in" / "a.pdf", "%PDF");
    Show();
    EXPECT_EQ(F().SpoolFolder, "..\\jobs\\in");  // the text stays as it is
    EXPECT_EQ(F().RetryInterval, 7);
    EXPECT_FALSE(fs::exists(t.root / "spool" / "ppv")) << "only the default folder is created";
    F().TimerTimer();
    ASSERT_EQ(t.printer.drawings.size(), 1u);
    EXPECT_EQ(t.printer.drawings[0].title, "a.pdf");
    EXPECT_TRUE(fs::exists(t.root / "data" / "docs" / "spool.pdf"));
    EXPECT_TRUE(fs::exists(logs / "vimoprn.log"));
    F().FormClose();
    EXPECT_EQ(Ini().ReadString("PRINTSERVER", "Spool_Queue", ""), "..\\jobs\\in");
}

TEST_F(SpoolerWindowTest, SpoolerAndProgramLinesShareTheLogInTheirOrder) {
    // The program's own log layer writes vimoprn.log in the same folder, so both writers must land
    // in one file in call order.
    TextFileLayer& textfil = t.p().textfil;
    textfil.Start(logs.string() + "/", "vimoprn");
    textfil.OpenLogFile();
    textfil.LogActive = true;
    textfil.WriteLog("START: vimoprn");
    F().LogFolder = "../log";  // the same folder, named another way
    F().LogLine("Found a job");
    textfil.WriteLog("AVSLUTTER PROGRAM.");
    textfil.CloseLogFile();
    EXPECT_EQ(LogTexts(),
              (std::vector<std::string>{"START: vimoprn", "Found a job", "AVSLUTTER PROGRAM."}));
}

// "../spool/ppv" names that folder exactly. A file "ppva.pdf" next to it shares the prefix, but it
// is not taken as a job.
TEST_F(SpoolerWindowTest, DefaultSpoolFolderNamesTheFolderItSays) {
    Show();
    fs::create_directories(t.root / "spool" / "ppv");
    fs::create_directories(t.root / "data" / "docs");
    TestProgram::WriteFile(t.root / "spool" / "ppv" / "a.pdf", "%PDF");
    TestProgram::WriteFile(t.root / "spool" / "ppva.pdf", "%PDF");  // beside it: not a job
    F().TimerTimer();
    ASSERT_EQ(t.printer.drawings.size(), 1u);
    EXPECT_EQ(t.printer.drawings[0].title, "a.pdf");
    EXPECT_TRUE(fs::exists(t.root / "data" / "docs" / "spool.pdf"));
    EXPECT_TRUE(fs::exists(t.root / "spool" / "ppva.pdf"));
}

// The SaveJobs and Spool_Timer texts in the settings file, the SaveArc and Tid values they must
// give, and the SaveJobs value written back on close.
struct SettingCase {
    std::string saveJobs, timer;
    bool saveArc;
    int tid;
    int writtenSaveJobs;
};

// Only "1" turns SaveArc on, and close writes back 1 or 0. Spool_Timer is clamped to 0..60 (100
// gives 60, -3 gives 0), and the interval is Tid times 1000 (5 gives 5000).
TEST_F(SpoolerWindowTest, SettingsAreReadAsTheControlsHoldThem) {
    const std::vector<SettingCase> cases = {
        {"1", "5", true, 5, 1},    {"2", "5", false, 5, 0},  {"0", "0", false, 0, 0},
        {"1", "100", true, 60, 1}, {"x", "-3", false, 0, 0},
    };
    for (const auto& c : cases) {
        Ini().WriteString("PRINTSERVER", "SaveJobs", c.saveJobs);
        Ini().WriteString("PRINTSERVER", "Spool_Timer", c.timer);
        Show();
        EXPECT_EQ(F().SaveArc, c.saveArc) << c.saveJobs;
        EXPECT_EQ(F().ArcFolderEnabled, c.saveArc) << c.saveJobs;
        EXPECT_EQ(F().Tid, c.tid) << c.timer;
        EXPECT_EQ(F().TimerInterval, c.tid * 1000) << c.timer;
        F().FormClose();
        EXPECT_EQ(Ini().ReadString("PRINTSERVER", "SaveJobs", ""),
                  std::to_string(c.writtenSaveJobs));
        EXPECT_EQ(Ini().ReadInteger("PRINTSERVER", "Spool_Timer", -1), c.tid);
    }
}

struct TidCase {
    int position;
    std::string text, status;
    Rgb ready;
    int interval;
};

// Position 0 turns the timer off with a zero interval, an OFF status and an idle ready lamp. Other
// positions show "N seconds" and N*1000 ms.
TEST_F(SpoolerWindowTest, SliderPositionSetsTheTimer) {
    const std::vector<TidCase> cases = {
        {0, "-- timer off --", "OFF", kLampIdle, 0},
        {1, "1 seconds", "Inspecting ...", kLampGreen, 1000},
        {60, "60 seconds", "Inspecting ...", kLampGreen, 60000},
    };
    F().view = &view;
    for (const auto& c : cases) {
        F().Tid = c.position;
        F().TidChange();
        EXPECT_EQ(F().TidTekst, c.text);
        EXPECT_EQ(F().StatusLabel, c.status);
        EXPECT_EQ(F().Lamps[kReadyLamp], c.ready);
        EXPECT_EQ(view.timers.back(), c.interval);
    }
    // No slider change writes to the log.
    EXPECT_FALSE(fs::exists(logs / "vimoprn.log"));  // never logged
}

// The details button toggles between height 435 with details shown and height 84 with them hidden,
// switching its caption each time.
TEST_F(SpoolerWindowTest, DetailsButtonExpandsAndCollapses) {
    F().KnappClick();
    EXPECT_EQ(F().WindowHeight, 435);
    EXPECT_TRUE(F().DetailsVisible);
    EXPECT_EQ(F().Knapp, "No details");
    F().KnappClick();
    EXPECT_EQ(F().WindowHeight, 84);
    EXPECT_FALSE(F().DetailsVisible);
    EXPECT_EQ(F().Knapp, "Details");
}

struct PrinterCase {
    std::string setting;
    int index;
    std::vector<std::string> logged;
};

// "Shop" is listed twice, and the later one (index 2) is chosen. "shop" differs in case, so it
// matches nothing: the printer stays at index 3 and a warning names both. An empty setting selects
// the default without a warning. The service hears only the warning.
TEST_F(SpoolerWindowTest, PrinterIsChosenByItsExactNameAndTheLastMatchWins) {
    t.printer.names = {"Office", "Shop", "Shop", "PDF file"};
    std::vector<std::string> service;
    t.p().service.write = [&](const std::string& line) { service.push_back(line); };
    const std::vector<PrinterCase> cases = {
        {"Shop", 2, {"SELECTED PRINTER: Shop"}},
        {"PDF file", 3, {"SELECTED PRINTER: PDF file"}},
        // Unchanged, and said with both names.
        {"shop",
         3,
         {"SELECTED PRINTER: *DEFAULT*",
          "WARNING: printer \"shop\" is not installed; printing on \"PDF file\" instead"}},
        {"", 3, {"SELECTED PRINTER: *DEFAULT*"}},
    };
    for (const auto& c : cases) {
        // Only the lines written by this change are compared, so the count taken before is
        // skipped.
        const std::size_t before = LogTexts().size();
        F().SpoolPrinter = c.setting;
        F().SpoolPrinterChange();
        EXPECT_EQ(t.printer.index, c.index) << c.setting;
        const auto texts = LogTexts();
        EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(before), texts.end()),
                  c.logged)
            << c.setting;
        EXPECT_EQ(F().PrinterInForce, t.printer.names[c.index]);
    }
    EXPECT_EQ(service, std::vector<std::string>{
                           "vimoprn: printer \"shop\" is not installed; printing on \"PDF file\" "
                           "instead\n"});
}

TEST_F(SpoolerWindowTest, FolderButtonsTakeTheChoiceOrKeepTheFieldWhenCancelled) {
    t.dialogs.folderAnswer = (t.root / "chosen").string();
    // A chosen folder is taken with a separator added at the end.
    F().Button1Click();
    EXPECT_EQ(F().SpoolFolder, (t.root / "chosen").string() + "/");
    F().Button2Click();
    EXPECT_EQ(F().ArcFolder, (t.root / "chosen").string() + "/");
    // With no answer the dialog counts as cancelled. The log field keeps its text but still gets
    // the trailing separator.
    t.dialogs.folderAnswer.reset();
    F().LogFolder = "/var/log/vimo";
    F().Button3Click();
    EXPECT_EQ(F().LogFolder, "/var/log/vimo/");
    EXPECT_EQ(t.dialogs.folderTitles.size(), 3u);
}

TEST_F(SpoolerWindowTest, ViewLogfileOpensTheFileTheLogIsWrittenTo) {
    // Without a trailing separator the log still goes to logs/vimoprn.log, and the viewer opens
    // that same file.
    F().LogFolder = logs.string();  // no separator at the end
    F().LogLine("line");
    F().SpeedButton1Click();
    ASSERT_EQ(t.shell.requests.size(), 1u);
    EXPECT_EQ(t.shell.requests[0].verb, "open");
    EXPECT_EQ(t.shell.requests[0].path, (logs / "vimoprn.log").string());
    EXPECT_EQ(LogTexts(), std::vector<std::string>{"line"});
}

TEST_F(SpoolerWindowTest, PrinterSetupButtonShowsTheDialog) {
    // The setup button shows the printer setup dialog once per click.
    F().BitBtn1Click();
    EXPECT_EQ(t.dialogs.printerSetups, 1);
}

// On close, SAVING SETTINGS and then SHUTDOWN !! are logged and the settings file is written back.
// After Restart and fresh windows, the folders, timer, flags and window position come back. The
// height returns to 84 instead of the saved 470.
TEST_F(SpoolerWindowTest, ClosingSavesSettingsAndPlacementAndTheNextStartRestoresThem) {
    Show();
    F().SpoolPrinter = "Shop printer";
    F().SpoolFolder = spool.string() + "/";
    F().ArcFolder = archive.string() + "/";
    F().LogFolder = logs.string() + "/";
    F().Tid = 3;
    F().SaveArc = true;
    F().ErrStop = false;
    view.left = 420;
    view.top = 310;
    view.height = 470;
    F().FormClose();
    EXPECT_EQ(LogTexts().back(), "SHUTDOWN !!");
    EXPECT_EQ(*(LogTexts().end() - 2), "SAVING SETTINGS");
    ASSERT_TRUE(Ini().UpdateFile());  // the end step writes the file back

    t.Restart();
    MakeWindows();
    // A fresh fake view, so nothing recorded before the restart is seen by the restored window.
    view = FakeSpoolerView{};
    view.form = &F();
    Show();
    EXPECT_EQ(F().SpoolPrinter, "Shop printer");
    // The saved printer name is kept as the setting, while the printer index is 0.
    EXPECT_EQ(t.printer.index, 0);
    EXPECT_EQ(F().SpoolFolder, spool.string() + "/");
    EXPECT_EQ(F().ArcFolder, archive.string() + "/");
    EXPECT_EQ(F().LogFolder, logs.string() + "/");
    EXPECT_EQ(F().Tid, 3);
    EXPECT_TRUE(F().SaveArc);
    EXPECT_FALSE(F().ErrStop);
    EXPECT_EQ(view.left, 420);
    EXPECT_EQ(view.top, 310);
    EXPECT_EQ(view.height, 84);  // only the position comes back
    EXPECT_EQ(F().WindowHeight, 84);
}

}  // namespace
