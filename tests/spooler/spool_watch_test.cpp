// The spool folder's watch: a job moved in is taken at once, a job written in
// place once it was closed and left alone for the quiet time; hidden names
// start nothing; the watch is set again where the folder was replaced or
// another one is named; with the watch off, the timer and the looks decide.
#include <cstdio>

#include "spooler/watched_files.h"
#include "tests/spooler/spool_fixture.h"

namespace {

using Word = WatchedFiles::Word;

// One event the watch heard for a file, with the clock time in milliseconds at which it arrived.
struct Heard {
    long long atMs;
    FolderChange change;
};

// One run of events for a single file, the due time Apply must return after the last of them, and
// the word WordOn must give at each listed time.
struct WordCase {
    const char* what;
    std::vector<Heard> events;  // all for "job.pcf"
    long long lastDueMs;        // what Apply returned for the last event
    std::vector<std::pair<long long, Word>> words;
};

// The quiet time in these cases is 1000 ms. A close at 50 settles at 1050, and a last close at 700
// settles at 1700. A move in settles at its own time, so due equals the event time. A touch after
// a move starts a quiet time (300 gives 1300). Any write after the last close or move gives no due
// time, and the file stays unsettled even at 60000.
TEST(WatchedFilesTest, WhatTheWatchHeardSaysWhetherAFileHasSettled) {
    using C = FolderChange;
    const long long none = WatchedFiles::kNone;
    const std::vector<WordCase> cases = {
        {"moved in", {{100, C::MovedIn}}, 100, {{100, Word::Settled}}},
        {"copied in: settled after the quiet time",
         {{0, C::Created}, {0, C::Written}, {50, C::ClosedWritten}},
         1050,
         {{50, Word::Unsettled}, {1049, Word::Unsettled}, {1050, Word::Settled}}},
        {"reopened and written after its close",
         {{0, C::Written}, {10, C::ClosedWritten}, {500, C::Written}},
         none,
         {{1010, Word::Unsettled}, {60000, Word::Unsettled}}},
        {"closed after each piece: quiet from the last close",
         {{0, C::Written}, {10, C::ClosedWritten}, {600, C::Written}, {700, C::ClosedWritten}},
         1700,
         {{1010, Word::Unsettled}, {1699, Word::Unsettled}, {1700, Word::Settled}}},
        {"moved in, then written to",
         {{0, C::MovedIn}, {300, C::Written}},
         none,
         {{5000, Word::Unsettled}}},
        {"moved in, then touched",
         {{0, C::MovedIn}, {300, C::Attributes}},
         1300,
         {{1299, Word::Unsettled}, {1300, Word::Settled}}},
        {"touched while written: still at work",
         {{0, C::Written}, {10, C::Attributes}},
         none,
         {{5000, Word::Unsettled}}},
        {"only its name made (a link): the looks decide",
         {{0, C::Created}},
         none,
         {{0, Word::Unknown}}},
        {"removed", {{0, C::MovedIn}, {10, C::Removed}}, none, {{10, Word::Unknown}}},
    };
    // Each case gets a fresh WatchedFiles, so no case sees the state another case left behind.
    for (const auto& c : cases) {
        WatchedFiles watched;
        long long due = none;
        // Events are applied in order and only the last due time is kept, since that is the one
        // each case states.
        for (const Heard& heard : c.events)
            due =
                watched.Apply(FolderEvents{{{heard.change, "job.pcf"}}, false, false}, heard.atMs);
        EXPECT_EQ(due, c.lastDueMs) << c.what;
        for (const auto& [atMs, word] : c.words)
            EXPECT_EQ(watched.WordOn("job.pcf", atMs), word) << c.what << " at " << atMs;
        // A name the watch never heard of is Unknown, whatever happened to job.pcf.
        EXPECT_EQ(watched.WordOn("other.pcf", 0), Word::Unknown) << c.what;
    }
}

// Leading-dot names are how claims, heartbeats and preview files look. A move in under such a name
// returns kNone and leaves no memory of the name.
TEST(WatchedFilesTest, HiddenNamesStartNothingAndLostEventsForgetAll) {
    WatchedFiles watched;
    for (const char* hidden : {".job.pcf.claim-host-1-2", ".vimoprn-host-1-2.alive", ".a.ppv"}) {
        EXPECT_EQ(watched.Apply(FolderEvents{{{FolderChange::MovedIn, hidden}}, false, false}, 5),
                  WatchedFiles::kNone)
            << hidden;
        EXPECT_EQ(watched.WordOn(hidden, 5), Word::Unknown) << hidden;
    }
    // a.pcf closes at 0 and b.pcf at 400, so their quiet times end at 1000 and 1400.
    watched.Apply(FolderEvents{{{FolderChange::ClosedWritten, "a.pcf"}}, false, false}, 0);
    watched.Apply(FolderEvents{{{FolderChange::ClosedWritten, "b.pcf"}}, false, false}, 400);
    // NextQuietEndMs gives the earliest end later than the time passed. At 1000 the first quiet
    // time counts as ended, so 1400 comes back, and at 1400 nothing is left.
    EXPECT_EQ(watched.NextQuietEndMs(0), 1000);
    EXPECT_EQ(watched.NextQuietEndMs(1000), 1400) << "the quiet times that have not ended";
    EXPECT_EQ(watched.NextQuietEndMs(1400), WatchedFiles::kNone);

    watched.Apply(FolderEvents{{{FolderChange::MovedIn, "c.pcf"}}, false, false}, 0);
    // The second flag says events were lost. Apply returns the current time, 50, so a cycle runs
    // at once, and everything known is forgotten.
    EXPECT_EQ(watched.Apply(FolderEvents{{}, true, false}, 50), 50)
        << "lost events: a cycle at once";
    EXPECT_EQ(watched.Known(), 0u);
    watched.Apply(FolderEvents{{{FolderChange::MovedIn, "c.pcf"}}, false, false}, 60);
    // The third flag says the folder went away. No early cycle is asked for, and c.pcf, heard at
    // 60, is forgotten as well.
    EXPECT_EQ(watched.Apply(FolderEvents{{}, false, true}, 70), WatchedFiles::kNone)
        << "a folder gone is watched again; the timer looks at what comes back";
    EXPECT_EQ(watched.WordOn("c.pcf", 70), Word::Unknown);
}

// The spooler with its watch on a real folder. Job files count as written
// just now, so that the spooler's own looks would not take them at once.
class SpoolWatchTest : public SpoolTest {
  protected:
    // FileTimeNow is the real clock here, so files written during a test look fresh to the looks.
    // Tid 10 with TidChange starts the timer, and the first cycle sets the watch and reports its
    // descriptor. The cycles it scheduled are cleared so each test sees only its own.
    void SetUp() override {
        SpoolTest::SetUp();
        F().view = &view;
        F().WatchFolder = true;
        F().FileTimeNow = [] { return fs::file_time_type::clock::now(); };
        F().Tid = 10;
        F().TidChange();
        t.printer.drawingOk = true;
        fs::create_directories(t.root / "incoming");
        F().TimerTimer();  // the first cycle sets the watch
        ASSERT_GE(view.watchDescriptor, 0);
        view.cycles.clear();
    }
    // The file is written outside the spool and then renamed in, so the watch hears a single move
    // in instead of writes.
    void MoveIn(const std::string& name, const fs::path& folder) {
        TestProgram::WriteFile(t.root / "incoming" / name, "%PDF-1.4 job");
        fs::rename(t.root / "incoming" / name, folder / name);
    }
    void MoveIn(const std::string& name) { MoveIn(name, spool); }
    // The event loop found the watch's descriptor readable.
    std::vector<int> Heard() {
        // Only the delays asked for by this drain of events are returned.
        view.earlyCycles.clear();
        F().FolderChanged();
        return view.earlyCycles;
    }
};

TEST_F(SpoolWatchTest, AJobMovedInIsTakenAtOnce) {
    // A move in settles at once, so the watch asks for a cycle with delay 0, and the cycle draws
    // the job under its claim.
    MoveIn("a.pdf");
    EXPECT_EQ(Heard(), std::vector<int>{0});
    F().TimerTimer();
    ASSERT_EQ(t.printer.drawings.size(), 1u);
    EXPECT_EQ(t.printer.drawings[0].path, ClaimPath("a.pdf"));
    EXPECT_TRUE(Heard().empty()) << "the spooler's own claim and clean-up start nothing";
}

TEST_F(SpoolWatchTest, AJobWrittenInPlaceIsTakenAfterItsQuietTime) {
    // A file written in place settles only after its close plus the quiet time, so the watch asks
    // for a cycle in 1000 ms.
    Job("a.pdf", "%PDF-1.4 written here");
    EXPECT_EQ(Heard(), std::vector<int>{1000});
    t.clock.ms += 999;
    view.cycles.clear();
    // At 999 ms the file is still unsettled, and the cycle asks to run again 1 ms later, when the
    // quiet time ends.
    F().TimerTimer();
    EXPECT_TRUE(t.printer.drawings.empty()) << "still within its quiet time";
    EXPECT_EQ(view.cycles, std::vector<int>{1}) << "looked at again when the quiet time ends";
    t.clock.ms += 1;
    F().TimerTimer();
    EXPECT_EQ(t.printer.drawings.size(), 1u);
}

TEST_F(SpoolWatchTest, HiddenNamesStartNoCycle) {
    // Both the moved-in name and the name written in place start with a dot, so neither asks for a
    // cycle.
    MoveIn(".a.pdf");
    Job(".b.pdf.part", "%PDF");
    EXPECT_TRUE(Heard().empty());
}

TEST_F(SpoolWatchTest, AFailedJobGivenBackStaysPassedOver) {
    t.printer.drawingOk = false;
    MoveIn("a.pdf");
    Heard();
    F().TimerTimer();
    ASSERT_EQ(t.printer.drawings.size(), 1u);
    // Its claim came back under its name: a move in.
    Heard();
    F().TimerTimer();
    EXPECT_EQ(t.printer.drawings.size(), 1u) << "the failed-job memory passes it over";
}

TEST_F(SpoolWatchTest, TheWatchIsSetAgainOnAFolderMadeAnewAndOnANewFolder) {
    // After removal, Heard drains the folder-gone event. The timer cycle that follows re-creates
    // the watch on the folder at the path.
    fs::remove_all(spool);
    EXPECT_TRUE(Heard().empty()) << "the folder going starts no cycle";
    fs::create_directories(spool);
    F().TimerTimer();  // the timer finds the folder back and watches it
    MoveIn("a.pdf");
    EXPECT_EQ(Heard(), std::vector<int>{0}) << "the folder made anew";

    fs::rename(spool, t.root / "renamed");
    fs::create_directories(spool);
    // Draining the move-away event sets the watch on the folder now standing at the path.
    Heard();  // the folder moved away: the one at the path now is watched
    MoveIn("b.pdf");
    EXPECT_EQ(Heard(), std::vector<int>{0}) << "the folder at the path after a rename";

    const fs::path other = t.root / "other";
    fs::create_directories(other);
    // A new spool folder from the settings takes effect at the next cycle, which moves the watch
    // there.
    F().SpoolFolder = other.string() + "/";
    F().TimerTimer();
    MoveIn("c.pdf", other);
    EXPECT_EQ(Heard(), std::vector<int>{0}) << "a new folder from the settings";
    MoveIn("d.pdf", spool);
    EXPECT_TRUE(Heard().empty()) << "the old folder is no longer watched";
}

TEST_F(SpoolWatchTest, WithTheWatchOffTheTimerAndTheLooksDecide) {
    // With the watch off, the cycle drops it, so a move in is not heard. The job is then taken
    // only once the clock has moved on by SettledFiles::kQuietMs.
    F().WatchFolder = false;
    F().TimerTimer();
    MoveIn("a.pdf");
    EXPECT_TRUE(Heard().empty());
    F().TimerTimer();
    EXPECT_TRUE(t.printer.drawings.empty()) << "the looks see a file written just now";
    t.clock.ms += SettledFiles::kQuietMs;
    F().TimerTimer();
    EXPECT_EQ(t.printer.drawings.size(), 1u);
}

TEST_F(SpoolWatchTest, WithTheInspectionOffTheWatchStartsNothing) {
    // Tid 0 stops the inspection, and with it the watch asks for no cycles.
    F().Tid = 0;
    F().TidChange();
    MoveIn("a.pdf");
    EXPECT_TRUE(Heard().empty());
}

}  // namespace
