// Spool cycles with sheet jobs: a PCF converted, loaded and printed; a PPV
// loaded and printed; what stays where afterwards; failed loads and prints.
#include "tests/spooler/spool_fixture.h"

namespace {

class SheetCycleTest : public SpoolTest {
  protected:
    // The base setup runs first, so t.p() exists before its preview's ShowVersionDialog is cleared
    // for every test of this fixture.
    void SetUp() override {
        SpoolTest::SetUp();
        t.p().preview->ShowVersionDialog = false;
    }
    // fs::copy_file with default options throws if the spool folder already holds that name, so a
    // repeated call needs the earlier job gone, as each round of the table test ensures.
    void ExamplePcf(const std::string& example, const std::string& name) {
        fs::copy_file(kExamples / example, spool / name);
    }
    // A sheet file made from an example, as another run would have left it.
    void ExamplePpv(const std::string& example, const std::string& name) {
        // The sheet is written straight to its spool path; ASSERT in a void helper only leaves the
        // helper, so a failed conversion still lets the test run on and fail later.
        t.p().pcf.ConvertPcf((kExamples / example).string(), SpoolPath(name));
        ASSERT_EQ(t.p().textfil.FeilNr, 0);
    }
};

// With SaveArc on, both the PCF and the sheet converted from it are expected in the archive, and
// nothing is left in the spool folder.
TEST_F(SheetCycleTest, PcfJobIsPrintedOnALandscapePageAndArchivedWithItsSheet) {
    F().SaveArc = true;
    ExamplePcf("ballast-bw101-sp01.pcf", "BW101.pcf");
    F().TimerTimer();

    ASSERT_EQ(t.printer.pages.size(), 1u);
    EXPECT_EQ(t.printer.orientation, Orientation::Landscape);
    // The page is the sheet of this PCF: its title block names the pipe.
    bool pipeNamed = false;
    // Every text call on the only page is searched; one call naming the pipe is enough to set the
    // flag.
    for (const auto& call : t.printer.pages[0]->Texts())
        pipeNamed = pipeNamed || call.text.find("BW101-SP01") != std::string::npos;
    EXPECT_TRUE(pipeNamed);
    EXPECT_TRUE(Names(spool).empty());  // no "temp.ppv" either
    EXPECT_EQ(Names(archive), (std::vector<std::string>{"BW101.pcf", "BW101.ppv"}));
    EXPECT_EQ(TestProgram::ReadFile(archive / "BW101.pcf"),
              TestProgram::ReadFile(kExamples / "ballast-bw101-sp01.pcf"));
    const std::string pcf = SpoolPath("BW101.pcf"), sheet = SpoolPath("BW101.ppv");
    // The full log of one PCF cycle, in order: found, converted, loaded, printed, and each of the
    // two files moved to the archive.
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{
                              "Found " + pcf,
                              "CONVERTING " + pcf + " TO " + sheet,
                              "LOADING " + sheet,
                              "PRINTING " + sheet,
                              "CLEANING UP",
                              "MOVES " + pcf + " TO " + ArchivePath("BW101.pcf"),
                              "MOVES " + sheet + " TO " + ArchivePath("BW101.ppv"),
                              "READY FOR NEW JOBS, WAITING ...",
                          }));
    // After the cycle only the first lamp (READY, by the order given in the lamp test) is green.
    EXPECT_EQ(F().Lamps, (std::array<Rgb, kLampCount>{kLampGreen, kLampIdle, kLampIdle, kLampIdle,
                                                      kLampIdle, kLampIdle}));
}

// Two jobs in a row: the second, with no header lines, must not inherit the first job's pipe name
// or spec.
TEST_F(SheetCycleTest, AHeaderlessFileAfterAnotherJobIsTheSameSheetAsAlone) {
    F().SaveArc = true;
    // Components only: no UNITS-BORE and no PIPELINE-REFERENCE line, so any pipe name or spec on
    // its page would have to come from elsewhere.
    const std::string headerless =
        "PIPE\n    END-POINT 0 0 0 50\n    END-POINT 1000 0 0 50\n"
        "ELBOW\n    END-POINT 1000 0 0 50\n    END-POINT 1076 0 76 50\n"
        "    CENTRE-POINT 1076 0 0 50\n"
        "REDUCER-CONCENTRIC\n    END-POINT 1076 0 76 50\n    END-POINT 1076 0 176 80\n";
    ExamplePcf("ballast-bw101-sp01.pcf", "a.pcf");
    TestProgram::WriteFile(spool / "b.pcf", headerless);
    // One job per tick; the test takes the second page to be b.pcf's.
    F().TimerTimer();
    F().TimerTimer();
    ASSERT_EQ(t.printer.pages.size(), 2u);
    // The second sheet names no pipe and no spec: none of the job before it.
    for (const auto& call : t.printer.pages[1]->Texts()) {
        EXPECT_EQ(call.text.find("BW101-SP01"), std::string::npos) << call.text;
        // A line starting with "PIPING SPEC:" must carry an empty value.
        if (call.text.rfind("PIPING SPEC:", 0) == 0) {
            EXPECT_EQ(call.text, "PIPING SPEC: ");
        }
    }
    // Its sheet file is the one the file gives in a program of its own.
    TestProgram alone;
    // The length rounding setting is copied into the fresh program, so the two conversions differ
    // only in the job that came before.
    alone.p().reg.Ini().WriteString("TEKNISK", "Avrunding_Lengde",
                                    t.p().reg.Ini().ReadString("TEKNISK", "Avrunding_Lengde", "0"));
    const fs::path pcf = alone.work / "b.pcf";
    TestProgram::WriteFile(pcf, headerless);
    alone.p().pcf.ConvertPcf(pcf.string(), (alone.work / "b.ppv").string());
    std::string expected = TestProgram::ReadFile(alone.work / "b.ppv");
    std::string archived = TestProgram::ReadFile(archive / "b.ppv");
    // line 2 names the PCF where it was converted
    auto withoutSource = [](const std::string& sheet) {
        std::size_t first = sheet.find("\r\n");
        return sheet.substr(0, first) + sheet.substr(sheet.find("\r\n", first + 2));
    };
    EXPECT_EQ(withoutSource(archived), withoutSource(expected));
}

// One round of the table: the archive setting and the names expected in the archive afterwards, in
// the order Names gives them.
struct TableCase {
    bool saveArc;
    std::vector<std::string> archived;
};

// Each round puts a PCF and a ready sheet in the spool folder; the first tick takes the PCF and
// leaves b.ppv, and the second takes b.ppv, so two pages are printed per round.
TEST_F(SheetCycleTest, WhatStaysWhereAfterPcfAndPpvJobs) {
    const std::vector<TableCase> cases = {
        {true, {"a.pcf", "a.ppv", "b.ppv"}},
        {false, {}},
    };
    for (const auto& c : cases) {
        F().SaveArc = c.saveArc;
        ExamplePcf("cooling-sw205-sp03.pcf", "a.pcf");
        ExamplePpv("fuel-fo314-sp02.pcf", "b.ppv");
        F().TimerTimer();
        EXPECT_EQ(Names(spool), std::vector<std::string>{"b.ppv"}) << c.saveArc;
        F().TimerTimer();
        EXPECT_TRUE(Names(spool).empty()) << c.saveArc;
        EXPECT_EQ(Names(archive), c.archived) << c.saveArc;
        // The archive is emptied between rounds, so the second round's expected list is checked
        // against its own files only.
        for (const auto& name : Names(archive)) fs::remove(archive / name);
    }
    EXPECT_EQ(t.printer.pages.size(), 4u);
    const auto texts = LogTexts();
    // b.ppv is reported as new once per round, so twice in all.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "- NEW FILE FOUND: " + SpoolPath("b.ppv")), 2);
}

TEST_F(SheetCycleTest, WrongVersionSheetStaysAndTheJobsBehindItPrintWithinThreeTicks) {
    F().SaveArc = true;
    // Its first line names a version that the loader refuses; the two jobs behind it must still
    // print within the three ticks.
    Job("a-old.ppv", "Vimo Preview 1.2\r\nsource\r\n");
    ExamplePpv("fuel-fo314-sp02.pcf", "b-good.ppv");
    Job("c.pdf");
    for (int tick = 0; tick < 3; ++tick) F().TimerTimer();

    const std::string failure = "*** WRONG VERSION: " + SpoolPath("a-old.ppv");
    EXPECT_EQ(t.printer.pages.size(), 1u);
    EXPECT_EQ(t.printer.drawings.size(), 1u);
    EXPECT_EQ(Names(spool), std::vector<std::string>{"a-old.ppv"});
    EXPECT_EQ(Names(archive), (std::vector<std::string>{"b-good.ppv", "c.pdf"}));
    const auto texts = LogTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), failure), 1);
    // The failure also goes to the message list, and no dialog box is shown.
    EXPECT_EQ(t.p().melding.MeldingListe, std::vector<std::string>{failure});
    EXPECT_TRUE(t.dialogs.boxes.empty());

    // A load failure is not tried again by time, only once the file changes.
    t.clock.ms += 3'600'000;
    F().TimerTimer();
    const auto later = LogTexts();
    EXPECT_EQ(std::count(later.begin(), later.end(), failure), 1);
    Job("a-old.ppv", "Vimo Preview 1.3\r\nsource, written again\r\n");
    F().TimerTimer();
    const auto again = LogTexts();
    EXPECT_EQ(std::count(again.begin(), again.end(), failure), 2);
}

TEST_F(SheetCycleTest, SheetThatCannotBeReadIsAFailedLoadAndStays) {
    // The right version, but a number of its header damaged.
    std::string bytes = TestProgram::ReadFile(TestProgram::Fixture("ppv/sheet8.ppv"));
    // A header number as the fixture writes it; it is replaced by text that is no number, so the
    // version check passes but reading fails.
    const std::string number = " 3.00000000000000E+0000\r\n";
    ASSERT_NE(bytes.find(number), std::string::npos);
    bytes.replace(bytes.find(number), number.size(), "3,O\r\n");
    Job("cut.ppv", bytes);
    // With the view attached, status and lamps are repainted through the fake view.
    F().view = &view;
    F().TimerTimer();
    EXPECT_EQ(F().StatusLabel, "*** ERROR loading " + SpoolPath("cut.ppv"));
    EXPECT_EQ(F().Lamps[kLoadLamp], kLampRed);
    EXPECT_EQ(Names(spool), std::vector<std::string>{"cut.ppv"});
    EXPECT_TRUE(t.printer.pages.empty());
    EXPECT_TRUE(t.dialogs.boxes.empty());
    // The failed load is remembered under its spool path.
    EXPECT_TRUE(F().Memory().Remembers(SpoolPath("cut.ppv")));
}

TEST_F(SheetCycleTest, LampsOfAPcfJobStepByStep) {
    F().view = &view;
    ExamplePcf("cooling-sw205-sp03.pcf", "lamps.pcf");
    F().TimerTimer();
    const Rgb G = kLampGreen, I = kLampIdle;
    using Lamps = std::array<Rgb, kLampCount>;  // READY CHECK CONV LOAD PRINT CLEAN
    const std::string pcf = SpoolPath("lamps.pcf"), sheet = SpoolPath("lamps.ppv");
    const std::vector<std::pair<std::string, Lamps>> expected = {
        {"Checking in " + F().SpoolFolder + " ...", {G, G, I, I, I, I}},
        {"Found " + pcf, {G, G, I, I, I, I}},
        {"CONVERTING " + pcf + " TO " + sheet, {I, I, G, I, I, I}},
        {"LOADING " + sheet, {I, I, I, G, I, I}},
        {"PRINTING " + sheet, {I, I, I, I, G, I}},
        {"CLEANING UP", {I, I, I, I, I, G}},
        {"READY FOR NEW JOBS, WAITING ...", {G, I, I, I, I, I}},
    };
    // Asserting one repaint per expected step first keeps the indexing below in range.
    ASSERT_EQ(view.repaintedStatus.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(view.repaintedStatus[i], expected[i].first);
        EXPECT_EQ(view.repaintedLamps[i], expected[i].second) << expected[i].first;
    }
}

TEST_F(SheetCycleTest, RefusedPrintKeepsTheJobAndTheNextJobPrintsOnceMended) {
    F().SaveArc = true;
    // The fake printer refuses to begin the document.
    t.printer.canBegin = false;
    ExamplePcf("fuel-fo314-sp02.pcf", "c.pcf");
    F().TimerTimer();
    // The job is named by its own name, and is back under it.
    EXPECT_EQ(F().StatusLabel.rfind("*** ERROR printing " + SpoolPath("c.pcf") + ": ", 0), 0u)
        << F().StatusLabel;
    EXPECT_EQ(F().Lamps[kPrintLamp], kLampRed);
    // Only the job under its own name remains; the converted sheet is gone.
    EXPECT_EQ(Names(spool), std::vector<std::string>{"c.pcf"});  // no stale converted sheet
    EXPECT_TRUE(Names(archive).empty());
    EXPECT_FALSE(F().SpoolBusy);
    EXPECT_TRUE(t.dialogs.boxes.empty());

    t.printer.canBegin = true;
    // RetryInterval is in seconds and the clock in milliseconds: an interval of 60 adds 60000.
    t.clock.ms += F().RetryInterval * 1000LL;
    F().TimerTimer();
    EXPECT_EQ(t.printer.pages.size(), 1u);
    EXPECT_TRUE(Names(spool).empty());
    EXPECT_EQ(Names(archive), (std::vector<std::string>{"c.pcf", "c.ppv"}));
}

TEST_F(SheetCycleTest, JobThePrintSystemDroppedStaysInTheSpoolFolder) {
    F().SaveArc = false;
    ExamplePpv("fuel-fo314-sp02.pcf", "d.ppv");
    // The print system reports the job as failed, so the job and its remembered failure stay.
    t.printer.jobFailed = true;
    F().TimerTimer();
    EXPECT_EQ(F().StatusLabel, "*** ERROR printing " + SpoolPath("d.ppv") + ": refused");
    EXPECT_EQ(Names(spool), std::vector<std::string>{"d.ppv"});
    EXPECT_TRUE(F().Memory().Remembers(SpoolPath("d.ppv")));
}

// A job cancelled in the print system counts as done: it is archived, a warning with job number 42
// is logged, and the next tick prints nothing more.
TEST_F(SheetCycleTest, JobCancelledInThePrintSystemCountsAsDone) {
    F().SaveArc = true;
    ExamplePpv("fuel-fo314-sp02.pcf", "e.ppv");
    t.printer.jobCancelled = true;
    t.printer.jobNumber = 42;
    F().TimerTimer();
    EXPECT_TRUE(Names(spool).empty());
    EXPECT_EQ(Names(archive), std::vector<std::string>{"e.ppv"});
    const auto texts = LogTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "WARNING: print job 42 of " + SpoolPath("e.ppv") +
                            " was cancelled in the print system"),
              texts.end());
    EXPECT_EQ(texts.back(), "READY FOR NEW JOBS, WAITING ...");
    F().TimerTimer();
    EXPECT_EQ(t.printer.pages.size(), 1u);
}

TEST_F(SheetCycleTest, ConvertedSheetsAndHiddenFilesAreNeverJobs) {
    // As after a PCF job whose sheet could not be removed (an earlier
    // version's name and today's), and a copy program's temporary file.
    const std::vector<std::string> left = {".a.pcf.claim-pc2-7.ppv", ".copy-in-progress.ppv",
                                           ".vimoprn-pc2-7.ppv", "temp.ppv"};
    for (const auto& name : left) ExamplePpv("fuel-fo314-sp02.pcf", name);
    // The other spooler is alive: what it has in hand stays.
    Job(HeartbeatFileName("pc2-7"));
    fs::last_write_time(spool / HeartbeatFileName("pc2-7"), F().FileTimeNow());
    // Two ticks print nothing and leave each of the four names in place.
    for (int tick = 0; tick < 2; ++tick) F().TimerTimer();
    EXPECT_TRUE(t.printer.pages.empty());
    EXPECT_EQ(Names(spool), left);
}

}  // namespace

namespace {

TEST_F(SheetCycleTest, AJobsWarningsReachTheSpoolerLogAlsoWithTheProgramLogOff) {
    F().view = &view;
    t.p().textfil.LogActive = false;
    ExamplePpv("fuel-fo314-sp02.pcf", "w.ppv");
    // A warning that the drawing of this job logs (as a sketch off the page does).
    view.onRepaint = [&](const std::string& text) {
        if (text.rfind("PRINTING ", 0) == 0)
            t.p().textfil.WriteLog("ADVARSEL: the sketch of w.ppv runs off the page");
    };
    F().TimerTimer();
    const auto texts = LogTexts();
    const auto printing = std::find(texts.begin(), texts.end(), "PRINTING " + SpoolPath("w.ppv"));
    ASSERT_NE(printing, texts.end());
    ASSERT_NE(printing + 1, texts.end());
    EXPECT_EQ(*(printing + 1), "ADVARSEL: the sketch of w.ppv runs off the page");
    // Outside a job, the program log's lines stay its own.
    t.p().textfil.WriteLog("ADVARSEL: not a job's");
    EXPECT_EQ(LogTexts().size(), texts.size());
}

}  // namespace

namespace {

TEST_F(SheetCycleTest, ASheetFileWithRunsAndPipelinesPrintsThemInOneDocument) {
    // Two pipelines, a branch and a separate piece (tests/fixtures/ppv/runs.ppv).
    Job("runs.ppv", TestProgram::ReadFile(TestProgram::Fixture("ppv/runs.ppv")));
    F().TimerTimer();
    ASSERT_EQ(t.printer.pagesOfDocs.size(), 1u);
    ASSERT_GE(t.printer.pages.size(), 2u);
    // The page count of the single document equals all printed pages, so every page belongs to it.
    EXPECT_EQ(t.printer.pagesOfDocs[0], static_cast<int>(t.printer.pages.size()));
    std::vector<std::string> texts;
    for (const auto& page : t.printer.pages)
        for (const auto& call : page->Texts()) texts.push_back(call.text);
    // Each mark of the pipelines, the branch and the separate piece appears exactly once across
    // all pages.
    for (const std::string mark : {"FRA POS 3", "SEPARAT DEL", "FRA POS 5", "P-10 A", "P-20 B"})
        EXPECT_EQ(std::count(texts.begin(), texts.end(), mark), 1) << mark;
}

}  // namespace
