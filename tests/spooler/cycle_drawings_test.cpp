// Spool cycles with drawings of other kinds and with an empty folder.
#include "platform/job_file.h"
#include "spooler/spool_files.h"
#include "tests/spooler/spool_fixture.h"

namespace {

// Drives the spooler's timer tick against drawing jobs (PDF, DWG, DXF, JPG) and against an empty
// spool folder. Each test places files with Job, calls F().TimerTimer() once for each job it
// expects to be taken, and then reads the result back through the log, the status view, the lamps,
// the fake printer's records and the spool and archive folders. FoundLines keeps only the log
// lines that say which job a tick took. The tests use it to count exactly one job per tick and to
// check the order in which kinds are taken. Failure cases set fields on t.printer before a tick
// and advance t.clock.ms to reach retry times.
class DrawingCycleTest : public SpoolTest {
  protected:
    // The "found" lines of the log, in the order of the ticks.
    std::vector<std::string> FoundLines() {
        std::vector<std::string> found;
        // rfind with position 0 matches only at the start of a line, so a found text quoted inside
        // a longer log line is not counted.
        for (const auto& text : LogTexts())
            if (text.rfind("- FOUND", 0) == 0)
                found.push_back(text);
        return found;
    }
};

// An empty folder still repaints the status twice, first checking and then ready. No log file is
// created because nothing was found.
TEST_F(DrawingCycleTest, EmptyFolderShowsCheckingThenReadyAndLogsNothing) {
    F().view = &view;
    F().TimerTimer();
    ASSERT_GE(view.repaintedStatus.size(), 2u);
    EXPECT_EQ(view.repaintedStatus.front(), "Checking in " + F().SpoolFolder + " ...");
    EXPECT_EQ(view.repaintedStatus.back(), "READY FOR NEW JOBS, WAITING ...");
    EXPECT_FALSE(fs::exists(logs / "vimoprn.log"));
    EXPECT_FALSE(F().SpoolBusy);
    EXPECT_EQ(F().Lamps[kReadyLamp], kLampGreen);
    EXPECT_EQ(F().Lamps[kChkLamp], kLampIdle);
}

// The expected lines give only the bare file name; the full spool path is put in when the
// expectation is built, so a case does not depend on where the fixture put the spool.
struct OrderCase {
    std::vector<std::string> files;
    std::vector<std::string> expected;  // found lines, folder left out
};

TEST_F(DrawingCycleTest, KindsAreTakenOneJobPerTickInTheirOrder) {
    const std::vector<OrderCase> cases = {
        {{"a.pdf", "b.dwg"}, {"- FOUND AUTOCAD FILE: b.dwg", "- FOUND PDF FILE: a.pdf"}},
        {{"a.dxf", "b.dwg"}, {"- FOUND AUTOCAD FILE: b.dwg", "- FOUND CAD FILE: a.dxf"}},
        {{"a.jpg", "b.pdf"}, {"- FOUND PDF FILE: b.pdf", "- FOUND JPG FILE: a.jpg"}},
        {{"z.jpg", "a.dxf"}, {"- FOUND CAD FILE: a.dxf", "- FOUND JPG FILE: z.jpg"}},
        // Names match without regard to case and come in name order.
        {{"b.dwg", "A.DWG"}, {"- FOUND AUTOCAD FILE: A.DWG", "- FOUND AUTOCAD FILE: b.dwg"}},
    };
    F().SaveArc = true;
    for (const auto& c : cases) {
        // Removing the log between cases makes FoundLines count only this case's lines, so the
        // per-tick size check starts from zero.
        fs::remove(logs / "vimoprn.log");
        for (const auto& name : c.files) Job(name);
        // There are exactly as many ticks as files. A missing tick would leave a file in the spool
        // and fail the empty-spool check below.
        for (std::size_t tick = 0; tick < c.files.size(); ++tick) {
            F().TimerTimer();
            // One job per tick: exactly one more found line each time.
            ASSERT_EQ(FoundLines().size(), tick + 1) << c.files[0];
        }
        std::vector<std::string> expected;
        for (const auto& line : c.expected) {
            // The log names the full spool path, while the case names only what follows ": ". For
            // "- FOUND PDF FILE: a.pdf", colon points just past ": ", and the expected line
            // becomes "- FOUND PDF FILE: " plus SpoolPath("a.pdf").
            const auto colon = line.find(": ") + 2;
            expected.push_back(line.substr(0, colon) + SpoolPath(line.substr(colon)));
        }
        EXPECT_EQ(FoundLines(), expected) << c.files[0];
        EXPECT_TRUE(Names(spool).empty()) << c.files[0];
        // Clearing the archive keeps each case's archive check to its own job.
        for (const auto& name : Names(archive)) fs::remove(archive / name);
    }
}

// With saveArc the drawing is archived under its own name; without it, it is archived as spool
// plus the kind in lower case, so view.JPG becomes spool.jpg.
struct ArchiveCase {
    bool saveArc;
    std::string job;
    std::string archived;
};

TEST_F(DrawingCycleTest, DrawingIsPrintedThenArchivedUnderItsNameOrAsSpoolKind) {
    const std::vector<ArchiveCase> cases = {
        {true, "Line 7.pdf", "Line 7.pdf"},
        {false, "Line 7.pdf", "spool.pdf"},
        {true, "pump.dwg", "pump.dwg"},
        {false, "pump.dwg", "spool.dwg"},
        {false, "view.JPG", "spool.jpg"},
        {false, "plan.dxf", "spool.dxf"},
        // Names from a Windows share, in Windows-1252 ("rør"): no UTF-8.
        {true, "r\xf8r.pdf", "r\xf8r.pdf"},
        {true, "r\xf8r.jpg", "r\xf8r.jpg"},
    };
    for (const auto& c : cases) {
        // The printer's records are cleared each case so that index 0 is this case's drawing.
        t.printer.drawings.clear();
        t.printer.drawingContents.clear();
        F().SaveArc = c.saveArc;
        Job(c.job, "drawing of " + c.job);
        F().TimerTimer();
        ASSERT_EQ(t.printer.drawings.size(), 1u) << c.job;
        // Printed from the spooler's own copy of what it took, under the
        // job's own name.
        const std::string copy = t.printer.drawings[0].path;
        // The printed path must start with the tmp folder followed by the private folder prefix,
        // which shows the print used the spooler's claimed copy and not the file in the spool.
        EXPECT_EQ(copy.rfind(t.p().reg.solvantapath("tmp") + PrivateFolder::kPrefix, 0), 0u)
            << copy;
        // The copy's file name is job.<kind> whatever the job was called; the job's own name,
        // including a Windows-1252 one, travels only as the title.
        EXPECT_EQ(BareFileName(copy), "job." + t.printer.drawings[0].kind);
        EXPECT_EQ(t.printer.drawingContents[0], "drawing of " + c.job);
        EXPECT_FALSE(fs::exists(copy)) << "the copy goes with its job";
        EXPECT_EQ(t.printer.drawings[0].title, c.job);
        // The kind is the archived name's extension, so a view.JPG job is printed with kind jpg.
        EXPECT_EQ(t.printer.drawings[0].kind, c.archived.substr(c.archived.rfind('.') + 1));
        EXPECT_TRUE(Names(spool).empty()) << c.job;
        EXPECT_EQ(Names(archive), std::vector<std::string>{c.archived}) << c.job;
        EXPECT_EQ(TestProgram::ReadFile(archive / c.archived), "drawing of " + c.job);
        fs::remove(archive / c.archived);
    }
}

// With SaveArc off every DWG is archived as spool.dwg, so the second job's file replaces the
// first; both were still printed.
TEST_F(DrawingCycleTest, TwoDwgJobsWithArchiveOffLeaveOnlyTheSecond) {
    F().SaveArc = false;
    Job("a.dwg", "first");
    Job("b.dwg", "second");
    F().TimerTimer();
    F().TimerTimer();
    EXPECT_EQ(Names(archive), std::vector<std::string>{"spool.dwg"});
    EXPECT_EQ(TestProgram::ReadFile(archive / "spool.dwg"), "second");
    EXPECT_EQ(t.printer.drawings.size(), 2u);
}

TEST_F(DrawingCycleTest, DrawingGoesToTheSelectedPrinterWithTheRenderingSettings) {
    // Office is second in the list, so selecting it must set the printer index to 1.
    t.printer.names = {"Shop printer", "Office", "PDF file"};
    F().SpoolPrinter = "Office";
    F().SpoolPrinterChange();
    Job("a.dwg");
    F().TimerTimer();
    ASSERT_EQ(t.printer.drawings.size(), 1u);
    EXPECT_EQ(t.printer.index, 1);
    const DrawingRendering& rendering = t.printer.drawings[0].rendering;
    // With no converter set, the rendering carries an empty converter, a 60 s timeout and the
    // program's tmp folder as its work folder.
    EXPECT_EQ(rendering.dwgConverter, "");
    EXPECT_EQ(rendering.timeoutSeconds, 60);
    EXPECT_EQ(rendering.workFolder, t.p().reg.solvantapath("tmp"));

    // The converter and timeout are taken from the spooler's fields for each drawing, so values
    // changed between jobs reach the next drawing as they are.
    F().DwgConverter = "/opt/conv --in={in} \"{out}\"";
    F().ConverterTimeout = 2;
    Job("b.dwg");
    F().TimerTimer();
    ASSERT_EQ(t.printer.drawings.size(), 2u);
    EXPECT_EQ(t.printer.drawings[1].rendering.dwgConverter, F().DwgConverter);
    EXPECT_EQ(t.printer.drawings[1].rendering.timeoutSeconds, 2);
}

TEST_F(DrawingCycleTest, ConverterSettingsAreReadFromThePrintServerSection) {
    struct Case {
        const char* timeout;  // nullptr = no key (first, before it is written)
        int expected;
    };
    // A missing key, zero, a negative number or text falls back to 60 s, and 99999 is capped at
    // 3600. Cases run in order, so the first sees no key and later ones overwrite it.
    const Case cases[] = {{nullptr, 60}, {"2", 2},    {"0", 60},
                          {"-5", 60},    {"abc", 60}, {"99999", 3600}};
    for (const Case& c : cases) {
        IniFile& ini = t.p().reg.Ini();
        ini.WriteString("PRINTSERVER", "DwgConverter", "\"/opt/dwg tools/conv\" {in} {out}");
        if (c.timeout)
            ini.WriteString("PRINTSERVER", "Converter_Timeout", c.timeout);
        // FormShow rereads the PRINTSERVER settings on every pass.
        F().FormShow();
        EXPECT_EQ(F().ConverterTimeout, c.expected) << (c.timeout ? c.timeout : "none");
        EXPECT_EQ(F().DwgConverter, "\"/opt/dwg tools/conv\" {in} {out}");
    }
}

TEST_F(DrawingCycleTest, RefusedDrawingStaysIsReportedOnceWithItsReasonAndHoldsBackNothing) {
    // The fake printer refuses the drawing and supplies a reason that the spooler must pass on
    // word for word.
    t.printer.drawingOk = false;
    t.printer.drawingError = "no DwgConverter set for DWG drawings";
    F().SaveArc = true;
    Job("a.dwg");
    F().TimerTimer();
    const std::string failure =
        "*** ERROR printing " + SpoolPath("a.dwg") + ": no DwgConverter set for DWG drawings";
    // A refused drawing is neither archived nor removed. Status, log and message list all hold the
    // same line, the print lamp turns red, and the spooler is not left busy.
    EXPECT_EQ(Names(spool), std::vector<std::string>{"a.dwg"});
    EXPECT_TRUE(Names(archive).empty());
    EXPECT_EQ(F().StatusLabel, failure);
    EXPECT_EQ(LogTexts().back(), failure);
    EXPECT_EQ(t.p().melding.MeldingListe, std::vector<std::string>{failure});
    EXPECT_EQ(F().Lamps[kPrintLamp], kLampRed);
    EXPECT_FALSE(F().SpoolBusy);

    // The ticks in between say nothing, and the dxf behind it is taken.
    t.printer.drawingOk = true;
    Job("b.dxf");
    F().TimerTimer();
    F().TimerTimer();
    ASSERT_EQ(t.printer.drawings.size(), 2u);
    EXPECT_EQ(t.printer.drawings[1].title, "b.dxf");
    const auto texts = LogTexts();
    // Counting over the whole log shows that a.dwg was neither reported nor found again on the
    // later ticks, although it is still in the spool.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), failure), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "- FOUND AUTOCAD FILE: " + SpoolPath("a.dwg")),
              1);
    EXPECT_EQ(Names(spool), std::vector<std::string>{"a.dwg"});
}

// Each case sets how far the clock moves before the second tick and whether the job is rewritten
// meanwhile, and says whether a second print attempt is expected.
struct RetryCase {
    const char* what;
    long long laterMs;   // the program's clock moved on by this much
    bool changeTheFile;  // the file is written anew meanwhile
    bool triedAgain;
};

TEST_F(DrawingCycleTest, FailedPrintIsTriedAgainAfterTheRetryIntervalOrAChange) {
    // With RetryInterval at 30 s, 29 000 ms is one second short and 30 000 ms reaches it. A
    // rewrite after 1 000 ms brings a retry without waiting for the interval.
    const RetryCase cases[] = {
        {"before the interval", 29'000, false, false},
        {"after the interval", 30'000, false, true},
        {"changed file", 1'000, true, true},
    };
    F().RetryInterval = 30;
    for (const auto& c : cases) {
        t.printer.drawings.clear();
        t.printer.drawingOk = false;
        Job("r.pdf", "first");
        F().TimerTimer();
        ASSERT_EQ(t.printer.drawings.size(), 1u) << c.what;
        t.clock.ms += c.laterMs;
        if (c.changeTheFile) {
            Job("r.pdf", "second, longer");
            t.clock.ms += 2'000;  // and settled
        }
        t.printer.drawingOk = true;
        F().TimerTimer();
        EXPECT_EQ(t.printer.drawings.size(), c.triedAgain ? 2u : 1u) << c.what;
        // A retried job now prints, because drawingOk is true, so it leaves the spool; a job not
        // retried stays.
        EXPECT_EQ(fs::exists(spool / "r.pdf"), !c.triedAgain) << c.what;
        fs::remove(spool / "r.pdf");
        F().TimerTimer();  // the memory forgets a file that is gone
        EXPECT_FALSE(F().Memory().Remembers(SpoolPath("r.pdf"))) << c.what;
    }
}

// The printer marks this refusal as the drawing's own fault, so passing RetryInterval does not
// bring it back.
TEST_F(DrawingCycleTest, ADrawingRefusedForWhatItIsWaitsForAChangeNotForTime) {
    F().RetryInterval = 2;
    t.printer.drawingOk = false;
    t.printer.drawingAtFault = true;
    t.printer.drawingError = "not a PDF file that opens";
    Job("text.pdf", "Not a PDF\n");
    const std::string failure =
        "*** ERROR printing " + SpoolPath("text.pdf") + ": not a PDF file that opens";
    auto reported = [&] {
        const auto texts = LogTexts();
        return std::count(texts.begin(), texts.end(), failure);
    };
    // Six ticks two seconds apart cover 12 s, which is six retry intervals, yet the printer sees
    // the drawing only once.
    for (int second = 0; second < 12; second += 2) {
        F().TimerTimer();
        t.clock.ms += 2000;
    }
    EXPECT_EQ(t.printer.drawings.size(), 1u);
    EXPECT_EQ(reported(), 1) << "reported once in 12 s";

    // A setting that decides how it is printed changes: tried once more.
    F().DwgConverter = "/opt/dwg2pdf {in} {out}";
    // Two ticks after the change give exactly one more attempt, so the retry comes once per change
    // and not once per tick.
    F().TimerTimer();
    F().TimerTimer();
    EXPECT_EQ(t.printer.drawings.size(), 2u);
    // The operator asks for it from the window.
    F().RetryFailedJob(SpoolPath("text.pdf"));
    F().TimerTimer();
    EXPECT_EQ(t.printer.drawings.size(), 3u);
    // A further tick does not repeat the operator's retry, and the failed drawing stays in the
    // spool.
    F().TimerTimer();
    EXPECT_EQ(t.printer.drawings.size(), 3u);
    EXPECT_EQ(Names(spool), std::vector<std::string>{"text.pdf"});
}

TEST_F(DrawingCycleTest, DrawingIsArchivedOnlyOnceItsJobHasPrinted) {
    F().SaveArc = true;
    Job("a.pdf");
    // The fake print system reports the job as still printing for two polls before it ends.
    t.printer.printingPolls = 2;
    bool inSpoolWhilePrinting = false;
    F().view = &view;
    // The repaint of the waiting text is the moment to check that the claimed copy still exists
    // and that nothing has reached the archive yet.
    view.onRepaint = [&](const std::string& text) {
        if (text == "Waiting for print job to end ...")
            inSpoolWhilePrinting = fs::exists(ClaimPath("a.pdf")) && !fs::exists(archive / "a.pdf");
    };
    // The job is followed from the event loop: the cycle returns while the
    // print system holds it, and a look follows every 200 ms.
    std::vector<std::string> notified;
    t.p().service.notify = [&](const std::string& message) { notified.push_back(message); };
    // The tick returns while it follows the job: the spooler stays busy and asks the view for a
    // 200 ms cycle.
    F().TimerTimer();
    EXPECT_TRUE(F().Following());
    EXPECT_TRUE(F().SpoolBusy);
    EXPECT_EQ(view.cycles.back(), 200);
    // The service manager hears what the spooler waits for.
    ASSERT_FALSE(notified.empty());
    // The status gives the job number from the print system, the spool path and the printer.
    EXPECT_EQ(notified.back(),
              "STATUS=Waiting for print job 7 of " + SpoolPath("a.pdf") + " on Shop printer");
    EXPECT_TRUE(inSpoolWhilePrinting);
    // One tick per poll; only after the second does following end and the drawing reach the
    // archive.
    F().TimerTimer();
    EXPECT_TRUE(F().Following());
    F().TimerTimer();
    EXPECT_FALSE(F().Following());
    EXPECT_EQ(Names(archive), std::vector<std::string>{"a.pdf"});

    // A job the print system aborted is a failed print: the drawing stays.
    t.printer.jobFailed = true;
    Job("b.pdf");
    F().TimerTimer();
    EXPECT_EQ(Names(spool), std::vector<std::string>{"b.pdf"});
    EXPECT_EQ(Names(archive), std::vector<std::string>{"a.pdf"});
    // The failure text is the one the print system gave, so an aborted job is reported like any
    // refused print.
    EXPECT_EQ(LogTexts().back(), "*** ERROR printing " + SpoolPath("b.pdf") + ": refused");
}

}  // namespace
