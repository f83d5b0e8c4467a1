// When the next spool cycle starts: at once after a cycle that took a job,
// after the interval when the folder had nothing to take, sooner when a file
// is still being written; never while a cycle runs, never with the timer off.
#include "tests/spooler/spool_fixture.h"

namespace {

class CycleScheduleTest : public SpoolTest {
  protected:
    void SetUp() override {
        SpoolTest::SetUp();
        F().view = &view;
        SetTid(10);
    }
    void SetTid(int seconds) {
        F().Tid = seconds;
        F().TidChange();
    }
    // One cycle, and the delay it named for the next one (-1: none).
    int Cycle() {
        view.cycles.clear();
        F().TimerTimer();
        EXPECT_LE(view.cycles.size(), 1u) << "a cycle names one next cycle at most";
        return view.cycles.empty() ? -1 : view.cycles.back();
    }
};

TEST_F(CycleScheduleTest, JobsFollowEachOtherAndTheIdleFolderWaitsForTheInterval) {
    for (const char* name : {"a.pdf", "b.pdf", "c.jpg"}) Job(name);
    t.printer.drawingOk = true;
    EXPECT_EQ(Cycle(), 0);
    EXPECT_EQ(t.printer.drawings.size(), 1u) << "each cycle takes exactly one job";
    EXPECT_EQ(Cycle(), 0);
    EXPECT_EQ(Cycle(), 0);
    EXPECT_EQ(t.printer.drawings.size(), 3u);
    EXPECT_EQ(Cycle(), 10000) << "the folder is empty now";
    EXPECT_EQ(t.printer.drawings.size(), 3u);
}

TEST_F(CycleScheduleTest, AFailedJobIsFollowedAtOnceButDoesNotMakeTheSpoolerSpin) {
    Job("a.pdf");
    t.printer.drawingOk = false;
    EXPECT_EQ(Cycle(), 0) << "a failed job was taken too";
    EXPECT_EQ(Cycle(), 10000) << "the failed job is held back: nothing to take";
    EXPECT_EQ(t.printer.drawings.size(), 1u);
    EXPECT_TRUE(fs::exists(spool / "a.pdf"));
}

TEST_F(CycleScheduleTest, AFileBeingWrittenIsLookedAtAgainOnceItCanHaveSettled) {
    struct Case {
        int tid;
        int expected;
    };
    // The settle time is two seconds; a shorter interval still applies.
    for (const Case c : {Case{10, 2000}, Case{1, 1000}}) {
        SetTid(c.tid);
        F().SettleMs = SettledFiles::kQuietMs;
        Job("fresh.pcf");
        EXPECT_EQ(Cycle(), c.expected) << c.tid;
        EXPECT_TRUE(t.printer.pages.empty());
        fs::remove(spool / "fresh.pcf");
    }
}

TEST_F(CycleScheduleTest, NoCycleFollowsWithTheTimerOffAndAMissingFolderIsLookedAtAgain) {
    Job("a.pdf");
    SetTid(0);
    EXPECT_EQ(Cycle(), -1);
    EXPECT_EQ(t.printer.drawings.size(), 1u) << "a cycle asked for still runs";

    // A fault never turns inspection off: it pauses until the folder is back.
    SetTid(10);
    F().ErrStop = true;
    F().SpoolFolder = (t.root / "gone").string() + "/";
    EXPECT_EQ(Cycle(), 10000);
    EXPECT_EQ(F().Tid, 10);
}

TEST_F(CycleScheduleTest, NoCycleStartsWhileOneRuns) {
    for (const char* name : {"a.pdf", "b.pdf"}) Job(name);
    // A tick arriving while the cycle repaints its lamps (as a nested event
    // loop would deliver it) neither takes a job nor names a next cycle.
    int nested = 0;
    view.onRepaint = [&](const std::string&) {
        if (nested++ == 0)
            F().TimerTimer();
    };
    EXPECT_EQ(Cycle(), 0);
    EXPECT_GT(nested, 0);
    EXPECT_EQ(t.printer.drawings.size(), 1u);
    EXPECT_TRUE(fs::exists(spool / "b.pdf"));
}

TEST_F(CycleScheduleTest, ACloseDuringTheCycleClosesTheWindowInsteadOfAnotherCycle) {
    for (const char* name : {"a.pdf", "b.pdf"}) Job(name);
    view.onRepaint = [&](const std::string&) { F().CloseQuery(); };
    EXPECT_EQ(Cycle(), -1);
    EXPECT_EQ(view.closes, 1);
    EXPECT_EQ(t.printer.drawings.size(), 1u);
}

}  // namespace
