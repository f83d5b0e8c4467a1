// Spool cycles that meet a fault: no spool folder, an error nothing reported,
// a printer still busy, a close during the cycle, a failed conversion.
#include <sys/mount.h>

#include <fstream>

#include "tests/spooler/spool_fixture.h"

namespace {

using CycleFailureTest = SpoolTest;

// ErrStop is not cleared here. A missing spool folder logs the error, the stop warning and a final
// status, then turns the timer off, so Tid, TimerInterval and the view's timer are all 0.
TEST_F(CycleFailureTest, MissingSpoolFolderWithStopOnErrorLogsThreeLinesAndStops) {
    F().view = &view;
    F().SpoolFolder = (t.root / "gone").string() + "/";
    // Tid 5 with TidChange arms a 5 s timer, so the test can see it torn down.
    F().Tid = 5;
    F().TidChange();
    F().TimerTimer();
    const std::string folder = F().SpoolFolder;
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{
                              "ERROR: Connection to " + folder + " failed !",
                              "WARNING: Stopping spool inspection",
                              "Connection to " + folder + " failed, spool inspection stopped.",
                          }));
    EXPECT_EQ(F().Tid, 0);
    EXPECT_EQ(F().TimerInterval, 0);
    EXPECT_EQ(view.timers.back(), 0);
    EXPECT_EQ(F().TidTekst, "-- timer off --");
    EXPECT_EQ(F().Lamps[kReadyLamp], kLampRed);
    EXPECT_FALSE(F().SpoolBusy);
}

// With ErrStop off the error stays on the status line every tick but is not logged, so no log file
// appears and the 5000 ms timer keeps running.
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
    // Once the folder exists again with a job in it, the next tick prints from the claimed path
    // and the ready lamp turns green again.
    fs::remove_all(spool);
    F().TimerTimer();
    EXPECT_EQ(F().Lamps[kReadyLamp], kLampRed);
    Job("back.pdf");
    F().TimerTimer();
    ASSERT_EQ(t.printer.drawings.size(), 1u);
    EXPECT_EQ(t.printer.drawings[0].path, ClaimPath("back.pdf"));
    EXPECT_EQ(F().Lamps[kReadyLamp], kLampGreen);
}

TEST_F(CycleFailureTest, UnexpectedErrorIsReportedAndTheJobWaitsForTheNextTick) {
    F().view = &view;
    F().SaveArc = true;
    Job("a.pdf");
    bool thrown = false;
    // The repaint that announces the found PDF throws once. The cycle must catch it, show and log
    // ERROR with its message, turn the check lamp red and leave the job in the spool.
    view.onRepaint = [&](const std::string& text) {
        if (!thrown && text.rfind("- FOUND PDF FILE", 0) == 0) {
            thrown = true;
            throw std::runtime_error("settings unreadable");
        }
    };
    F().TimerTimer();
    EXPECT_EQ(F().StatusLabel, "ERROR: settings unreadable");
    EXPECT_EQ(LogTexts().back(), "ERROR: settings unreadable");
    EXPECT_EQ(F().Lamps[kChkLamp], kLampRed);
    EXPECT_FALSE(F().SpoolBusy);
    EXPECT_EQ(Names(spool), std::vector<std::string>{"a.pdf"});
    EXPECT_TRUE(t.printer.drawings.empty());

    // The flag is set now, so the second tick passes the same repaint, and the job prints and is
    // archived.
    F().TimerTimer();
    EXPECT_EQ(t.printer.drawings.size(), 1u);
    EXPECT_EQ(Names(archive), std::vector<std::string>{"a.pdf"});
}

TEST_F(CycleFailureTest, PrinterIsAskedEvery200msWhileItsJobIsInProgress) {
    fs::copy_file(TestProgram::Fixture("ppv/sheet8.ppv"), spool / "a.ppv");
    // Three polls at 200 ms each advance the fake clock to 600 ms inside one tick. The wait is
    // logged once, and no still-in-progress warning is given.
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
    // This print never ends, so the wait stops at ten minutes of fake clock (600 000 ms), warns
    // once and returns to ready.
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

TEST_F(CycleFailureTest, CloseDuringACycleWaitsForTheCycleToEnd) {
    F().view = &view;
    F().SaveArc = true;
    Job("a.pdf");
    std::vector<bool> answers;
    // CloseQuery is called during the archive move, in the middle of the cycle. It must answer
    // false and not close yet; the close happens once, after the cycle ends.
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
    // Each dialog box is written through LogBox into the same log file the cycle writes, so the
    // test can count the box's line in that file.
    t.dialogs.report = [&](const std::string& line) { log.LogBox(line); };
    log.Start(logs.string() + "/", "vimoprn");
    log.OpenLogFile();
    log.LogActive = true;
    Job("line.pcf", "ISOGEN-FILES ISOGEN.FLS\r\n");
    fs::create_directories(ClaimPath("line.pcf") + ".ppv");  // the sheet cannot be written
    F().TimerTimer();
    log.CloseLogFile();
    const std::string box =
        "FEIL: Feil under oppretting av ny fil: " + ClaimPath("line.pcf") + ".ppv  (21)";
    const std::string file = TestProgram::ReadFile(logs / "vimoprn.log");
    std::size_t lines = 0;
    // Searching again from at + 1 finds every occurrence, so a box written twice counts as 2.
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
    fs::create_directories(ClaimPath("line.pcf") + ".ppv");
    // z.ppv.pcf is blocked the same way, so even this valid PCF fails to convert, and only
    // next.pdf can print.
    fs::create_directories(ClaimPath("z.ppv.pcf") + ".ppv");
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
    EXPECT_NE(
        std::find(texts.begin(), texts.end(),
                  "FEIL: Feil under oppretting av ny fil: " + ClaimPath("line.pcf") + ".ppv  (21)"),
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
    // sizeof minus one drops the terminating zero. Building the string with an explicit length
    // keeps the embedded zero byte in the file.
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
    // Five ticks, one per file. The four unusable PCFs stay in the spool, and only e-good prints
    // its one page.
    for (int tick = 0; tick < 5; ++tick) F().TimerTimer();

    EXPECT_EQ(t.printer.pages.size(), 1u);
    EXPECT_EQ(Names(spool), (std::vector<std::string>{"a-garbage.pcf", "b-header-only.pcf",
                                                      "c-all-zero.pcf", "d-centimetres.pcf"}));
    const auto texts = LogTexts();
    // Each failure is logged exactly once with its reason; only the unknown unit carries a code,
    // placed between the path and the reason.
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
    // Mounting needs privileges, so the test skips rather than fails where it cannot mount.
    if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, options.c_str()) != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root): the full spool file system is "
                        "not tested";
    // The guard unmounts the tmpfs even when an assertion returns early; MNT_DETACH lets the
    // unmount go ahead while files are still open.
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{mount};
    {
        std::ofstream fill(mount / "fill", std::ios::binary);
        const std::string block(4096, 'x');
        // Writing 4096-byte blocks until a write fails fills the 64 KiB file system. The inner
        // scope closes the stream before free space is checked.
        while (fill.write(block.data(), block.size())) {
        }
    }
    ASSERT_EQ(fs::space(mount).available, 0u);
    F().SpoolFolder = mount.string() + "/";
    F().ErrStop = true;
    F().Tid = 5;
    F().TidChange();
    // Even with ErrStop on, a full file system does not stop inspection. Over three ticks the line
    // is logged once, the status shows it, the ready lamp is red and the 5 s timer is kept.
    for (int tick = 0; tick < 3; ++tick) F().TimerTimer();
    const std::string text = "ERROR: No space left in " + F().SpoolFolder;
    EXPECT_EQ(F().StatusLabel, text);
    EXPECT_EQ(F().Lamps[kReadyLamp], kLampRed);
    EXPECT_EQ(LogTexts(), std::vector<std::string>{text});
    EXPECT_EQ(F().Tid, 5);
    EXPECT_EQ(F().TimerInterval, 5000);

    // Once space is freed and a job is added, the next tick prints it and the ready lamp turns
    // green again.
    fs::remove(mount / "fill");
    TestProgram::WriteFile(mount / "a.pdf", "%PDF");
    F().TimerTimer();
    EXPECT_EQ(t.printer.drawings.size(), 1u);
    EXPECT_EQ(F().Lamps[kReadyLamp], kLampGreen);
}

}  // namespace
