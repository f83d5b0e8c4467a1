// What the spooler shows of its jobs outside the window: one line per outcome
// on standard error, the archive that keeps every revision, the status page,
// a retry asked for in the message window, and the closing summary's counts.
#include <algorithm>

#include "spooler/status_page.h"
#include "tests/spooler/spool_fixture.h"

namespace {

// Service lines are captured instead of written, and archiving is on, so archived revisions can be
// checked.
class ServiceReportTest : public SpoolTest {
  protected:
    void SetUp() override {
        SpoolTest::SetUp();
        t.p().service.write = [this](const std::string& line) { lines.push_back(line); };
        F().SaveArc = true;
    }
    void Pcf(const std::string& name) {
        // Overwrites, so the same name can be issued again as a new sheet.
        fs::copy_file(kExamples / "ballast-bw101-sp01.pcf", spool / name,
                      fs::copy_options::overwrite_existing);
    }
    std::string Page() { return TestProgram::ReadFile(logs / "vimoprn-status.html"); }
    // The window shown, with this test's folders in the settings.
    void Show() {
        IniFile& ini = t.p().reg.Ini();
        ini.WriteString("PRINTSERVER", "Spool_Queue", spool.string() + "/");
        ini.WriteString("PRINTSERVER", "Spool_Jobs", archive.string() + "/");
        ini.WriteString("PRINTSERVER", "LogFiles", logs.string() + "/");
        ini.WriteInteger("PRINTSERVER", "SaveJobs", 1);
        F().FormShow();
        // The file clock runs an hour ahead and SettleMs is 0, so every job the test writes is old
        // enough to be taken at the first tick.
        F().FileTimeNow = [] { return fs::file_time_type::clock::now() + std::chrono::hours(1); };
        F().SettleMs = 0;
    }
    std::vector<std::string> lines;
};

// A printed job and a drawing that failed to print each give one line. The failure reads
// "waiting", since the job is tried again by itself. In journal mode the line carries the "<3>"
// error-priority prefix instead of "vimoprn: ". A PCF that converts to no parts is reported as
// "failed".
TEST_F(ServiceReportTest, APrintedAndAFailedJobEachGiveTheirLine) {
    Pcf("BW101.pcf");
    F().TimerTimer();
    Job("broken.pdf", "no pdf");
    t.printer.drawingOk = false;
    t.printer.drawingError = "not a PDF";
    F().TimerTimer();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "vimoprn: printed " + SpoolPath("BW101.pcf") +
                            " on \"Shop printer\" (CUPS job 7, 1 page, 1 copy)\n");
    EXPECT_EQ(lines[1], "vimoprn: waiting " + SpoolPath("broken.pdf") +
                            ": could not be printed: not a PDF; tried again by itself\n");

    // In the journal, priorities lead: journalctl -p err finds the failures.
    lines.clear();
    t.p().service.journal = true;
    Job("c.pcf", "ISOGEN-FILES ISOGEN.FLS\r\n");  // converts to no part
    F().TimerTimer();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "<3>failed " + SpoolPath("c.pcf") + ": could not be converted: no parts\n");
}

// Each re-issued job is archived as a new revision with .1 before the extension, and the PCF's
// converted .ppv is archived beside it the same way. The first revision keeps its plain name and
// its first content.
TEST_F(ServiceReportTest, AJobOfTheSameNamePrintedTwiceLeavesTwoArchivedRevisions) {
    Pcf("BW101.pcf");
    F().TimerTimer();
    Pcf("BW101.pcf");  // the re-issued sheet
    F().TimerTimer();
    Job("plan.pdf", "%PDF one");
    F().TimerTimer();
    Job("plan.pdf", "%PDF two");
    F().TimerTimer();
    EXPECT_EQ(Names(archive), (std::vector<std::string>{"BW101.1.pcf", "BW101.1.ppv", "BW101.pcf",
                                                        "BW101.ppv", "plan.1.pdf", "plan.pdf"}));
    EXPECT_EQ(TestProgram::ReadFile(archive / "plan.pdf"), "%PDF one");
    EXPECT_EQ(TestProgram::ReadFile(archive / "plan.1.pdf"), "%PDF two");
    EXPECT_EQ(t.printer.pages.size(), 2u);
}

// With archiving off, every drawing is archived under the one name spool.pdf. Only the last job's
// content remains.
TEST_F(ServiceReportTest, WithArchivingOffADrawingsOneSpoolFileIsReplaced) {
    F().SaveArc = false;
    Job("a.pdf", "%PDF a");
    F().TimerTimer();
    Job("b.pdf", "%PDF b");
    F().TimerTimer();
    EXPECT_EQ(Names(archive), std::vector<std::string>{"spool.pdf"});
    EXPECT_EQ(TestProgram::ReadFile(archive / "spool.pdf"), "%PDF b");
}

// Names and error texts on the status page must come out escaped, with no raw <script> or <b>.
// Each tick is moved 5000 ms on, past the page's pause, so the page is written again. waits.ppv,
// seen once with the quiet time back in force, must show as still settling.
TEST_F(ServiceReportTest, TheStatusPageNamesThePrintedAndTheFailedJobEscaped) {
    Show();
    Pcf("BW101.pcf");
    F().TimerTimer();
    Job("<b>bad&.pdf", "no pdf");
    t.printer.drawingOk = false;
    t.printer.drawingError = "<script>x</script>";
    t.clock.ms += 5000;  // past the page's pause between batch cycles
    F().TimerTimer();
    Job("waits.ppv", "not yet");
    F().SettleMs = SettledFiles::kQuietMs;  // seen once: still settling
    t.clock.ms += 5000;
    F().TimerTimer();
    const std::string page = Page();
    EXPECT_NE(page.find("<meta http-equiv=\"refresh\""), std::string::npos);
    EXPECT_NE(page.find("BW101.pcf"), std::string::npos);
    EXPECT_NE(page.find("&lt;b&gt;bad&amp;.pdf"), std::string::npos);
    EXPECT_NE(page.find("could not be printed: &lt;script&gt;x&lt;/script&gt;"), std::string::npos);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_EQ(page.find("<b>bad"), std::string::npos);
    EXPECT_NE(page.find("waits.ppv"), std::string::npos);
    EXPECT_NE(page.find("Shop printer"), std::string::npos);
    // Nothing is loaded from elsewhere.
    EXPECT_EQ(page.find("src="), std::string::npos);
    EXPECT_EQ(page.find("http://"), std::string::npos);
    EXPECT_EQ(page.find("https://"), std::string::npos);
    // Only the page stands in the log folder besides the log: no temporary file.
    EXPECT_EQ(Names(logs), (std::vector<std::string>{"vimoprn-status.html", "vimoprn.log"}));

    // The failed job, removed by the operator, leaves the page.
    fs::remove(spool / "<b>bad&.pdf");
    t.clock.ms += 5000;
    F().TimerTimer();
    EXPECT_EQ(Page().find("bad&amp;.pdf"), std::string::npos);
}

// Status_Page is resolved to www/spool.html under the test's root. An empty value turns the page
// off, and StatusPageFile then returns an empty string.
TEST_F(ServiceReportTest, StatusPageMovedOrTurnedOff) {
    IniFile& ini = t.p().reg.Ini();
    ini.WriteString("PRINTSERVER", "Status_Page", "../www/spool.html");
    Show();
    EXPECT_EQ(F().StatusPageFile(), (t.root / "www/spool.html").string());
    ini.WriteString("PRINTSERVER", "Status_Page", "");
    F().FormShow();
    EXPECT_EQ(F().StatusPageFile(), "");
}

// A failed job is passed over on the next tick until it is due. Retry(0) asks the view for a cycle
// with no delay. The print that follows removes the message, clears the failure count and counts
// one job printed today.
TEST_F(ServiceReportTest, AFailedJobIsTriedAgainFromTheMessageWindowAndItsLineGoesOncePrinted) {
    F().view = &view;
    Job("a.pdf", "%PDF");
    t.printer.drawingOk = false;
    F().TimerTimer();
    ASSERT_EQ(t.p().melding.MeldingListe.size(), 1u);
    EXPECT_EQ(t.p().melding.Details[0].job, SpoolPath("a.pdf"));
    F().TimerTimer();
    EXPECT_EQ(t.printer.drawings.size(), 1u);  // passed over until due

    t.printer.drawingOk = true;
    view.cycles.clear();
    ASSERT_TRUE(t.p().melding.Retry(0));
    EXPECT_EQ(view.cycles, std::vector<int>{0});  // a cycle at once
    F().TimerTimer();
    EXPECT_EQ(t.printer.drawings.size(), 2u);
    EXPECT_TRUE(fs::exists(archive / "a.pdf"));
    EXPECT_TRUE(t.p().melding.MeldingListe.empty());
    EXPECT_EQ(F().Journal().FailureCount(), 0);
    EXPECT_EQ(F().Journal().PrintedTodayCount(), 1);
}

TEST_F(ServiceReportTest, TheClosingSummaryCountsTheCyclesFailures) {
    Job("a.pdf", "%PDF");
    t.printer.drawingOk = false;
    const int errors = t.p().textfil.ErrorCount;
    F().TimerTimer();
    EXPECT_EQ(t.p().textfil.ErrorCount, errors + 1);
}

// A refused job whose queue does not accept is not tried while the queue stays stopped. Once the
// queue accepts again, the job is printed on the next tick, 1000 ms later, without waiting out the
// 300 set as RetryInterval.
TEST_F(ServiceReportTest, AJobHeldForAStoppedQueueGoesAsSoonAsTheQueueIsBack) {
    F().RetryInterval = 300;
    Job("a.pdf", "%PDF");
    t.printer.drawingOk = false;  // refused: the queue is stopped
    t.printer.queueAccepts = false;
    F().TimerTimer();
    F().TimerTimer();
    EXPECT_EQ(t.printer.drawings.size(), 1u);  // not tried while it is stopped
    t.printer.drawingOk = true;
    t.printer.queueAccepts = true;  // cupsenable
    t.clock.ms += 1000;             // one cycle later, not Retry_Interval
    F().TimerTimer();
    EXPECT_EQ(t.printer.drawings.size(), 2u);
    EXPECT_TRUE(fs::exists(archive / "a.pdf"));
}

TEST(StatusPageText, DurationsForPeople) {
    // Negative times show as "0 s". Hours show their minutes with two digits, and days show hours
    // without minutes.
    const std::pair<long long, const char*> cases[] = {{-5, "0 s"},
                                                       {45, "45 s"},
                                                       {600, "10 min"},
                                                       {3 * 3600 + 300, "3 h 05 min"},
                                                       {2 * 86400 + 4 * 3600, "2 d 4 h"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(DurationText(seconds), text) << seconds;
}

}  // namespace
