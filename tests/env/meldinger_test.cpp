/*
 * Checks TMeldingForm, the message window: which prefix each message kind gets, how lines are kept
 * and passed to its view, beeps and logging. It also checks which job each line refers to, so a
 * line can be retried or dropped. RecordingView stands in for the window and keeps whatever was
 * last shown.
 */
#include "env/meldinger.h"

#include <gtest/gtest.h>

#include "tests/fakes/test_program.h"

namespace {

// Keeps only the latest lines and details passed in; each call replaces the previous ones.
struct RecordingView : MeldingView {
    std::vector<std::string> shown;
    std::vector<MeldingDetail> details;
    void ShowLines(const std::vector<std::string>& lines,
                   const std::vector<MeldingDetail>& lineDetails) override {
        shown = lines;
        details = lineDetails;
    }
};

// Kinds 1, 2 and 3 get words, kind 10 gets no prefix, and other kinds show their number after
// "Feil nr:" in the forms listed.
TEST(Melding, PrefixesByKind) {
    struct Case {
        int kind;
        const char* prefix;
    } cases[] = {{1, "FEIL: "},     {2, "ADVARSEL: "},      {3, "Hint: "},          {10, ""},
                 {7, "Feil nr:7 "}, {123, "Feil nr:0123 "}, {1234, "Feil nr:1234 "}};
    for (const auto& c : cases) EXPECT_EQ(TMeldingForm::Prefix(c.kind), c.prefix) << c.kind;
}

// Each message shows the window again, even after it was closed, beeps once and adds its prefixed
// line. Window messages add nothing to the log's error and warning counts.
TEST(Melding, ShowsTheWindowAgainBeepsAndKeepsEveryLine) {
    TestProgram t;
    RecordingView view;
    TMeldingForm& m = t.p().melding;
    m.view = &view;
    m.Melding(2, "sjekk bøyen");
    m.Visible = false;  // the user closed it
    m.Melding(10, "neste");
    EXPECT_TRUE(m.Visible);
    EXPECT_EQ(m.MeldingListe, (std::vector<std::string>{"ADVARSEL: sjekk bøyen", "neste"}));
    EXPECT_EQ(view.shown, m.MeldingListe);
    EXPECT_EQ(t.dialogs.beeps, 2);
    EXPECT_EQ(t.p().textfil.ErrorCount + t.p().textfil.WarningCount, 0);
}

// Unless LogMessages is set, a message creates no log file and adds no log line.
TEST(Melding, WritesNothingWhenMessagesAreNotLogged) {
    TestProgram t;
    t.p().textfil.Start((t.appdata / "log/").string(), "vimoprn");
    t.p().melding.Melding(1, "x");
    EXPECT_FALSE(std::filesystem::exists(t.p().textfil.LogFile()));
    EXPECT_TRUE(t.p().textfil.LogList.empty());
}

// A logged line carries the time stamp, two spaces, the node with ApplicationHandle in
// parentheses, the prefix and the text, ends in CRLF, and stores non-ASCII letters as single
// bytes. It still leaves ErrorCount at 0.
TEST(Melding, LoggedLinesGoToTheLogFile) {
    TestProgram t;
    std::filesystem::create_directories(t.appdata / "log");
    t.p().textfil.Start((t.appdata / "log/").string(), "vimoprn");
    t.p().LogMessages = true;
    t.p().melding.ApplicationHandle = 42;
    t.p().melding.Melding(1, "VELG EN BØYE FOR 60.3");
    std::string line = "2026-12-10 12:00:00  PIPESHOP1(42) FEIL: VELG EN BØYE FOR 60.3";
    EXPECT_EQ(t.p().textfil.ErrorCount, 0);
    t.p().textfil.CloseLogFile();
    EXPECT_EQ(TestProgram::ReadFile(t.p().textfil.LogFile()),
              "2026-12-10 12:00:00  PIPESHOP1(42) FEIL: VELG EN B\xD8YE FOR 60.3\r\n");
    (void)line;
}

// Each line keeps the clock time at which it came. Retry takes a zero-based line index: index 1
// has no job and gives false, while index 2 calls OnRetry with b.pdf. JobDone removes every line
// for that job, both from the view and from the details.
TEST(Melding, EachLineHasItsTimeAndAJobsLinesGoOnceItPrinted) {
    TestProgram t;
    RecordingView view;
    TMeldingForm& m = t.p().melding;
    m.view = &view;
    std::vector<std::string> retried;
    m.OnRetry = [&](const std::string& job) { retried.push_back(job); };
    m.Melding(10, "*** ERROR converting /srv/spool/a.pcf (2)", "/srv/spool/a.pcf");
    t.clock.now = "2026-12-10 12:05:00";
    m.Melding(2, "sjekk bøyen");
    m.Melding(10, "*** ERROR printing /srv/spool/b.pdf: refused", "/srv/spool/b.pdf");
    ASSERT_EQ(view.details.size(), 3u);
    EXPECT_EQ(view.details[0].time, "2026-12-10 12:00:00");
    EXPECT_EQ(view.details[1].time, "2026-12-10 12:05:00");

    EXPECT_FALSE(m.Retry(1));  // no job on that line
    EXPECT_TRUE(m.Retry(2));
    EXPECT_EQ(retried, std::vector<std::string>{"/srv/spool/b.pdf"});

    m.JobDone("/srv/spool/a.pcf");
    EXPECT_EQ(view.shown,
              (std::vector<std::string>{"ADVARSEL: sjekk bøyen",
                                        "*** ERROR printing /srv/spool/b.pdf: refused"}));
    ASSERT_EQ(view.details.size(), 2u);
    EXPECT_EQ(view.details[1].job, "/srv/spool/b.pdf");
}

}  // namespace
