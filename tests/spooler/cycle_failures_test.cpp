// Spool cycles that meet a fault: no spool folder, an error nothing reported,
// a printer still busy, a close during the cycle, a failed conversion.
#include <sys/mount.h>

#include <fstream>

#include "tests/spooler/spool_fixture.h"

namespace {

using CycleFailureTest = SpoolTest;

TEST_F(CycleFailureTest, AMissingSpoolFolderPausesInspectionUntilItIsBackAndChangesNoSetting) {
    F().view = &view;
    std::vector<std::string> standardError;
    t.p().service.write = [&](const std::string& line) { standardError.push_back(line); };
    const fs::path away = t.root / "away";
    fs::rename(spool, away);  // a share remounted
    F().Tid = 5;
    F().TidChange();
    for (int tick = 0; tick < 3; ++tick) F().TimerTimer();
    const std::string folder = F().SpoolFolder;
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{
                              "ERROR: Connection to " + folder + " failed !",
                              "WARNING: Spool inspection paused until " + folder + " is back",
                          }));
    EXPECT_EQ(F().StatusLabel, "Connection to " + folder + " failed, spool inspection paused.");
    EXPECT_EQ(F().Lamps[kReadyLamp], kLampRed);
    EXPECT_FALSE(F().SpoolBusy);
    // Said once on standard error, and nothing of the settings changed.
    ASSERT_EQ(standardError.size(), 1u);
    EXPECT_NE(standardError[0].find("the spool folder " + folder + " is missing"),
              std::string::npos)
        << standardError[0];
    EXPECT_EQ(F().Tid, 5);
    EXPECT_EQ(F().TimerInterval, 5000);
    EXPECT_EQ(view.cycles.back(), 5000);

    // Back: the job dropped meanwhile prints, and the end of the spell is said once.
    fs::rename(away, spool);
    Job("back.pdf");
    F().TimerTimer();
    F().TimerTimer();
    ASSERT_EQ(t.printer.drawings.size(), 1u);
    const auto texts = LogTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(),
                         "Connection to " + folder + " is back, spool inspection resumed"),
              1);
    EXPECT_EQ(F().Lamps[kReadyLamp], kLampGreen);
    F().FormClose();
    EXPECT_EQ(t.p().reg.Ini().ReadInteger("PRINTSERVER", "Spool_Timer", -1), 5);
}

TEST_F(CycleFailureTest, AFileGivenAsTheSpoolFolderIsSaidOnStandardErrorOncePerSpell) {
    std::vector<std::string> standardError;
    t.p().service.write = [&](const std::string& line) { standardError.push_back(line); };
    F().ErrStop = false;
    TestProgram::WriteFile(t.root / "plain-file", "not a folder");
    F().SpoolFolder = (t.root / "plain-file").string() + "/";
    for (int tick = 0; tick < 3; ++tick) F().TimerTimer();
    ASSERT_EQ(standardError.size(), 1u);
    EXPECT_NE(standardError[0].find("is a file, not a folder"), std::string::npos)
        << standardError[0];
    F().SpoolFolder = spool.string() + "/";
    F().TimerTimer();
    F().SpoolFolder = (t.root / "plain-file").string() + "/";
    F().TimerTimer();
    EXPECT_EQ(standardError.size(), 3u) << "a new spell after the folder was back";
}

TEST_F(CycleFailureTest, MissingSpoolFolderWithoutStopOnErrorRepeatsUnlogged) {
    F().ErrStop = false;
    F().SpoolFolder = (t.root / "gone").string() + "/";
    F().Tid = 5;
    F().TidChange();
    for (int tick = 0; tick < 3; ++tick) {
        F().TimerTimer();
        EXPECT_EQ(F().StatusLabel, "ERROR: Connection to " + F().SpoolFolder + " failed !");
    }
    EXPECT_FALSE(fs::exists(logs / "vimoprn.log"));
    EXPECT_EQ(F().Tid, 5);
    EXPECT_EQ(F().TimerInterval, 5000);
    EXPECT_EQ(F().Lamps[kReadyLamp], kLampRed);
}

TEST_F(CycleFailureTest, SpoolFolderThatComesBackIsServedAgain) {
    F().ErrStop = false;
    fs::remove_all(spool);
    F().TimerTimer();
    EXPECT_EQ(F().Lamps[kReadyLamp], kLampRed);
    Job("back.pdf");
    F().TimerTimer();
    ASSERT_EQ(t.printer.drawings.size(), 1u);
    EXPECT_EQ(t.printer.drawings[0].title, "back.pdf");
    EXPECT_EQ(F().Lamps[kReadyLamp], kLampGreen);
}

TEST_F(CycleFailureTest, AJobThatThrowsIsAFailedJobReportedOnceAndTheNextPrints) {
    F().view = &view;
    F().SaveArc = true;
    Job("a.pdf", "%PDF first");
    Job("b.pdf", "%PDF second");
    bool thrown = false;
    view.onRepaint = [&](const std::string& text) {
        if (!thrown && text.rfind("- FOUND PDF FILE", 0) == 0) {
            thrown = true;
            throw std::runtime_error("settings unreadable");
        }
    };
    F().TimerTimer();
    const std::string failure = "*** ERROR: " + SpoolPath("a.pdf") + ": settings unreadable";
    EXPECT_EQ(F().StatusLabel, failure);
    EXPECT_EQ(LogTexts().back(), failure);
    EXPECT_EQ(F().Lamps[kChkLamp], kLampRed);
    EXPECT_FALSE(F().SpoolBusy);
    EXPECT_EQ(Names(spool), (std::vector<std::string>{"a.pdf", "b.pdf"}));
    EXPECT_TRUE(t.printer.drawings.empty());

    // Memory that runs out is such a failure too.
    t.printer.onDrawing = [](const DrawingJob&) { throw std::bad_alloc(); };
    F().TimerTimer();
    EXPECT_EQ(LogTexts().back(),
              "*** ERROR printing " + SpoolPath("b.pdf") + ": not enough memory");
    t.printer.onDrawing = nullptr;
    for (int tick = 0; tick < 3; ++tick) F().TimerTimer();
    EXPECT_EQ(t.printer.drawings.size(), 1u) << "passed over until they change";
    auto texts = LogTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), failure), 1);

    Job("a.pdf", "%PDF first, mended");
    F().TimerTimer();  // seen changed: it settles first
    t.clock.ms += 2000;
    F().TimerTimer();
    ASSERT_EQ(t.printer.drawings.size(), 2u);
    EXPECT_EQ(t.printer.drawingContents[1], "%PDF first, mended");
    EXPECT_EQ(Names(archive), std::vector<std::string>{"a.pdf"});
}

TEST_F(CycleFailureTest, PrinterIsAskedEvery200msWhileItsJobIsInProgress) {
    fs::copy_file(TestProgram::Fixture("ppv/sheet8.ppv"), spool / "a.ppv");
    t.printer.printingPolls = 3;
    F().TimerTimer();
    EXPECT_EQ(t.clock.ms, 600);
    const auto texts = LogTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Waiting for print job to end ..."), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "WARNING: print job still in progress"), 0);
    EXPECT_TRUE(Names(spool).empty());
}

TEST_F(CycleFailureTest, WaitForABusyPrinterGivesUpAfterTenMinutes) {
    fs::copy_file(TestProgram::Fixture("ppv/sheet8.ppv"), spool / "a.ppv");
    t.printer.printingPolls = 1 << 30;
    F().TimerTimer();
    EXPECT_EQ(t.clock.ms, 10 * 60 * 1000);
    const auto texts = LogTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "WARNING: print job still in progress"), 1);
    EXPECT_EQ(F().StatusLabel, "READY FOR NEW JOBS, WAITING ...");
    EXPECT_FALSE(F().SpoolBusy);
}

TEST_F(CycleFailureTest, AStopLeavesAJobInProgressToThePrintSystemAndArchivesIt) {
    F().SaveArc = true;
    fs::copy_file(TestProgram::Fixture("ppv/sheet8.ppv"), spool / "a.ppv");
    t.printer.printingPolls = 1 << 30;  // a printer out of paper
    t.printer.jobNumber = 17;
    // The stop comes a second into the wait.
    F().StopRequested = [&] { return t.clock.ms >= 1000; };
    F().TimerTimer();
    EXPECT_LT(t.clock.ms, 2000);
    const auto texts = LogTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "WARNING: print job 17 still in progress at the stop; left to the "
                        "print system"),
              texts.end());
    // Handed over once, so never printed again: it goes to the archive.
    EXPECT_EQ(Names(archive), std::vector<std::string>{"a.ppv"});
    EXPECT_TRUE(Names(spool).empty());
    EXPECT_FALSE(F().SpoolBusy);
}

TEST_F(CycleFailureTest, AStopGivesBackWhatIsHalfDoneAndWaitsForNoStep) {
    F().view = &view;
    struct Case {
        const char* job;
        const char* stepText;  // the status line at which the stop comes
    };
    const Case cases[] = {
        {"a.ppv", "LOADING "},
        {"b.ppv", "PRINTING "},
        {"c.pdf", "- FOUND PDF FILE: "},
    };
    for (const Case& c : cases) {
        fs::copy_file(TestProgram::Fixture("ppv/sheet8.ppv"), spool / c.job);
        t.printer.drawingOk = std::string(c.job).find(".pdf") == std::string::npos;
        bool stop = false;
        F().StopRequested = [&] { return stop; };
        view.onRepaint = [&](const std::string& text) {
            if (text.rfind(c.stepText, 0) == 0)
                stop = true;
        };
        const int abandonedBefore = t.printer.abandoned;
        F().TimerTimer();
        // The sheet begun is abandoned, never handed over; the job is back
        // under its own name, neither failed nor remembered, for the next start.
        EXPECT_EQ(t.printer.abandoned - abandonedBefore, c.job[0] == 'b' ? 1 : 0) << c.job;
        EXPECT_EQ(Names(spool), std::vector<std::string>{c.job});
        EXPECT_FALSE(F().Memory().Remembers(SpoolPath(c.job))) << c.job;
        EXPECT_EQ(LogTexts().back(),
                  "WARNING: " + SpoolPath(c.job) + " given back unfinished at the stop");
        EXPECT_FALSE(F().SpoolBusy);
        EXPECT_TRUE(Names(archive).empty());
        // And no further job is begun.
        F().TimerTimer();
        EXPECT_EQ(Names(spool), std::vector<std::string>{c.job});
        fs::remove(spool / c.job);
        view.onRepaint = nullptr;
    }
}

TEST_F(CycleFailureTest, ASheetThatTakesLongerThanTheJobTimeoutIsAFailedJob) {
    F().view = &view;
    F().JobTimeout = 10;
    fs::copy_file(TestProgram::Fixture("ppv/sheet8.ppv"), spool / "slow.ppv");
    view.onRepaint = [&](const std::string& text) {
        if (text.rfind("LOADING ", 0) == 0)
            t.clock.ms += 10'001;  // the reading takes its time
    };
    F().TimerTimer();
    EXPECT_EQ(LogTexts().back(), "*** ERROR loading " + SpoolPath("slow.ppv") +
                                     ": it took longer than 10 seconds (Job_Timeout); not tried "
                                     "again until it changes");
    EXPECT_TRUE(t.printer.pages.empty());
    view.onRepaint = nullptr;
    t.clock.ms += 3600'000;
    F().TimerTimer();
    EXPECT_TRUE(t.printer.pages.empty()) << "not tried again by time";
}

TEST_F(CycleFailureTest, CloseDuringACycleWaitsForTheCycleToEnd) {
    F().view = &view;
    F().SaveArc = true;
    Job("a.pdf");
    std::vector<bool> answers;
    view.onRepaint = [&](const std::string& text) {
        if (text == "MOVES " + SpoolPath("a.pdf") + " TO " + ArchivePath("a.pdf")) {
            answers.push_back(F().CloseQuery());
            EXPECT_EQ(view.closes, 0);
        }
    };
    F().TimerTimer();
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(view.closes, 1);
    EXPECT_EQ(Names(archive), std::vector<std::string>{"a.pdf"});
    EXPECT_EQ(F().StatusLabel, "READY FOR NEW JOBS, WAITING ...");
    // Outside a cycle the window closes at once.
    EXPECT_TRUE(F().CloseQuery());
}

TEST_F(CycleFailureTest, AnUnattendedBoxStandsOnceInTheLogFileBothLogsShare) {
    // As the headless program is wired: a box is a line of the program log.
    TextFileLayer& log = t.p().textfil;
    t.dialogs.unattended = true;
    t.dialogs.report = [&](const std::string& line) { log.LogBox(line); };
    log.Start(logs.string() + "/", "vimoprn");
    log.OpenLogFile();
    log.LogActive = true;
    Job("line.pcf", "ISOGEN-FILES ISOGEN.FLS\r\n");
    std::string sheet;
    F().JobFolderReady = [&](const std::string& folder) {
        sheet = folder + "line.ppv";
        fs::create_directories(sheet);  // the sheet cannot be written
    };
    F().TimerTimer();
    log.CloseLogFile();
    const std::string box = "FEIL: Feil under oppretting av ny fil: " + sheet + "  (21)";
    const std::string file = TestProgram::ReadFile(logs / "vimoprn.log");
    std::size_t lines = 0;
    for (auto at = file.find(box); at != std::string::npos; at = file.find(box, at + 1)) ++lines;
    EXPECT_EQ(lines, 1u);
    // The job's own line is there as well.
    EXPECT_NE(file.find("*** ERROR converting " + SpoolPath("line.pcf") + " (21)"),
              std::string::npos);
}

TEST_F(CycleFailureTest, FailedConversionIsAFailedJobAndTheNextJobPrints) {
    F().view = &view;
    TestProgram::WriteFile(spool / "line.pcf", "ISOGEN-FILES ISOGEN.FLS\r\n");
    // A folder in the converted sheet's place: the converter cannot write it.
    std::vector<std::string> sheets;
    F().JobFolderReady = [&](const std::string& folder) {
        for (const std::string name : {"line.ppv", "z.ppv.ppv"})
            fs::create_directories(folder + name);
        sheets.push_back(folder + "line.ppv");
    };
    fs::copy_file(fs::path(VIMO_SOURCE_DIR) / "examples" / "fuel-fo314-sp02.pcf",
                  spool / "z.ppv.pcf");
    TestProgram::WriteFile(spool / "next.pdf", "%PDF");
    F().TimerTimer();

    const std::string failure = "*** ERROR converting " + SpoolPath("line.pcf") + " (21)";
    EXPECT_EQ(F().StatusLabel, failure);
    EXPECT_EQ(F().Lamps[kConvLamp], kLampRed);
    EXPECT_TRUE(fs::exists(spool / "line.pcf"));
    // The box of the failed opening was no box: it is a line of the cycle.
    EXPECT_TRUE(t.dialogs.boxes.empty());
    const auto texts = LogTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "FEIL: Feil under oppretting av ny fil: " + sheets.at(0) + "  (21)"),
              texts.end());
    EXPECT_EQ(texts.back(), failure);
    EXPECT_EQ(t.p().melding.MeldingListe.back(), failure);

    // The other PCF fails the same way, then the drawing prints; nothing is
    // reported twice.
    for (int tick = 0; tick < 3; ++tick) F().TimerTimer();
    EXPECT_EQ(t.printer.drawings.size(), 1u);
    const auto later = LogTexts();
    EXPECT_EQ(std::count(later.begin(), later.end(), failure), 1);
    EXPECT_FALSE(F().SpoolBusy);
}

TEST_F(CycleFailureTest, PcfWithoutPartsPrintsNothingAndTheReadableOnePrints) {
    static const char kGarbage[] = "\x01\x02\xff\x00PK\x03\x04";
    TestProgram::WriteFile(spool / "a-garbage.pcf", std::string(kGarbage, sizeof kGarbage - 1));
    TestProgram::WriteFile(spool / "b-header-only.pcf",
                           "ISOGEN-FILES ISOGEN.FLS\r\nUNITS-BORE MM\r\nPIPELINE-REFERENCE X\r\n");
    // every point at 0,0,0: nothing to measure, nothing to make
    TestProgram::WriteFile(spool / "c-all-zero.pcf",
                           "PIPE\n    END-POINT 0 0 0 50\n    END-POINT 0 0 0 50\nELBOW\n"
                           "    END-POINT 0 0 0 50\n    END-POINT 0 0 0 50\n"
                           "    CENTRE-POINT 0 0 0 50\n    ANGLE 90\n");
    // a unit the program does not know
    TestProgram::WriteFile(spool / "d-centimetres.pcf",
                           "UNITS-BORE CM\nPIPE\n    END-POINT 0 0 0 5\n    END-POINT 0 0 90 5\n");
    fs::copy_file(fs::path(VIMO_SOURCE_DIR) / "examples" / "fuel-fo314-sp02.pcf",
                  spool / "e-good.pcf");
    for (int tick = 0; tick < 5; ++tick) F().TimerTimer();

    EXPECT_EQ(t.printer.pages.size(), 1u);
    EXPECT_EQ(Names(spool), (std::vector<std::string>{"a-garbage.pcf", "b-header-only.pcf",
                                                      "c-all-zero.pcf", "d-centimetres.pcf"}));
    const auto texts = LogTexts();
    const std::pair<const char*, std::string> failures[] = {
        {"a-garbage.pcf", ": no parts"},
        {"b-header-only.pcf", ": no parts"},
        {"c-all-zero.pcf", ": no part has a length"},
        {"d-centimetres.pcf",
         " (99005): \"UNITS-BORE CM\" names a unit this program does not know"},
    };
    for (const auto& [name, why] : failures)
        EXPECT_EQ(
            std::count(texts.begin(), texts.end(), "*** ERROR converting " + SpoolPath(name) + why),
            1)
            << name;
}

// A spool folder on a file system with no space left: said, logged once,
// and inspection goes on. Needs a small tmpfs of the test's own.
TEST_F(CycleFailureTest, FullSpoolFileSystemIsReportedAndInspectionGoesOn) {
    const fs::path mount = t.root / "full";
    fs::create_directories(mount);
    const std::string options = "size=64k,mode=0755";
    if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, options.c_str()) != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root): the full spool file system is "
                        "not tested";
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{mount};
    {
        std::ofstream fill(mount / "fill", std::ios::binary);
        const std::string block(4096, 'x');
        while (fill.write(block.data(), block.size())) {
        }
    }
    ASSERT_EQ(fs::space(mount).available, 0u);
    F().SpoolFolder = mount.string() + "/";
    F().ErrStop = true;
    F().Tid = 5;
    F().TidChange();
    for (int tick = 0; tick < 3; ++tick) F().TimerTimer();
    const std::string text = "ERROR: No space left in " + F().SpoolFolder;
    EXPECT_EQ(F().StatusLabel, text);
    EXPECT_EQ(F().Lamps[kReadyLamp], kLampRed);
    EXPECT_EQ(LogTexts(), std::vector<std::string>{text});
    EXPECT_EQ(F().Tid, 5);
    EXPECT_EQ(F().TimerInterval, 5000);

    fs::remove(mount / "fill");
    TestProgram::WriteFile(mount / "a.pdf", "%PDF");
    F().TimerTimer();
    EXPECT_EQ(t.printer.drawings.size(), 1u);
    EXPECT_EQ(F().Lamps[kReadyLamp], kLampGreen);
}

TEST_F(CycleFailureTest, AnArchiveThatIsTheSpoolFolderIsNotUsedAndEachJobPrintsOnce) {
    // The archive named by a link to the spool folder, with archiving on and off.
    fs::create_directory_symlink(spool, t.root / "archive-link");
    F().ArcFolder = (t.root / "archive-link").string() + "/";
    const std::string backup = t.p().reg.solvantapath("backup");
    for (const bool saveArc : {true, false}) {
        F().SaveArc = saveArc;
        fs::copy_file(fs::path(VIMO_SOURCE_DIR) / "examples" / "ballast-bw101-sp01.pcf",
                      spool / "pipe.pcf", fs::copy_options::overwrite_existing);
        Job("plan.pdf");
        for (int tick = 0; tick < 6; ++tick) F().TimerTimer();
        EXPECT_TRUE(Names(spool).empty()) << saveArc;
    }
    EXPECT_EQ(t.printer.titles.size(), 2u);
    EXPECT_EQ(t.printer.drawings.size(), 2u);
    // Archiving on keeps both jobs in the backup folder; off, the PCF is
    // deleted and the drawing kept there as well.
    EXPECT_EQ(Names(backup), (std::vector<std::string>{"pipe.pcf", "plan.1.pdf", "plan.pdf"}));
    const auto texts = LogTexts();
    const std::string said = "ERROR: the archive folder " + F().FolderOnDisk(F().ArcFolder) +
                             " is the spool folder; it is not used";
    EXPECT_EQ(std::count(texts.begin(), texts.end(), said), 1);
}

TEST_F(CycleFailureTest, APrinterThatWritesIntoTheSpoolFolderIsAFailedPrint) {
    t.printer.outputFolder = spool.string();
    Job("plan.pdf");
    for (int tick = 0; tick < 3; ++tick) F().TimerTimer();
    EXPECT_TRUE(t.printer.drawings.empty());
    EXPECT_EQ(Names(spool), std::vector<std::string>{"plan.pdf"});
    const auto texts = LogTexts();
    const std::string failure = "*** ERROR printing " + SpoolPath("plan.pdf") +
                                ": the printer \"Shop printer\" writes into the spool folder";
    EXPECT_EQ(std::count(texts.begin(), texts.end(), failure), 1);
}

}  // namespace
