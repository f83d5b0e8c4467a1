// Several spoolers on one spool folder: a job is claimed by an atomic rename
// before it is worked on, a failed job goes back under its own name, and the
// claims of a spooler that stopped are given back by the others.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/spooler/spool_fixture.h"

namespace {

using std::chrono::hours;
using std::chrono::seconds;

struct NameCase {
    std::string fileName;
    bool claim;
    std::string name, owner;
};

TEST(ClaimNames, ClaimsAreToldFromConvertedSheetsHeartbeatsAndOtherHiddenFiles) {
    EXPECT_EQ(ClaimFileName("Line 7.pcf", "pc-2.shop-41"), ".Line 7.pcf.claim-pc-2.shop-41");
    EXPECT_EQ(HeartbeatFileName("pc-2.shop-41"), ".vimoprn-pc-2.shop-41.alive");
    const std::vector<NameCase> cases = {
        {".Line 7.pcf.claim-pc-2.shop-41", true, "Line 7.pcf", "pc-2.shop-41"},
        {".a.claim-b.pcf.claim-h-1", true, "a.claim-b.pcf", "h-1"},
        {".a.pcf.claim-h-1.ppv", false, "", ""},  // its converted sheet
        {".a.pcf.claim-h", false, "", ""},        // no process
        {".a.pcf.claim-h-x1", false, "", ""},
        {".a.pcf.claim--1", false, "", ""},  // no host
        {"a.pcf.claim-h-1", false, "", ""},  // not hidden
        {"..claim-h-1", false, "", ""},      // no name
        {".vimoprn-h-1.alive", false, "", ""},
    };
    for (const auto& c : cases) {
        std::string name, owner;
        EXPECT_EQ(ParseClaimName(c.fileName, name, owner), c.claim) << c.fileName;
        if (c.claim) {
            EXPECT_EQ(name, c.name) << c.fileName;
            EXPECT_EQ(owner, c.owner) << c.fileName;
        }
    }
    std::string owner;
    EXPECT_TRUE(ParseHeartbeatName(".vimoprn-pc-2.shop-41.alive", owner));
    EXPECT_EQ(owner, "pc-2.shop-41");
    EXPECT_FALSE(ParseHeartbeatName(".vimoprn-.alive", owner));
    EXPECT_FALSE(ParseHeartbeatName(".vimoprn-h-1.ppv", owner));
    // A host name never brings a separator or a blank into a file name.
    const std::string own = ClaimOwnerOfThisProcess("work shop/1");
    EXPECT_EQ(own.rfind("work_shop_1-" + std::to_string(::getpid()) + "-", 0), 0u) << own;
    EXPECT_TRUE(ParseHeartbeatName(HeartbeatFileName(own), owner));
    EXPECT_EQ(owner, own);
    std::string name;
    EXPECT_TRUE(ParseClaimName(ClaimFileName("a.pdf", own), name, owner));
    EXPECT_EQ(owner, own);
    // Two containers may share the host name and the process id; a random
    // part made at each start keeps their claims apart.
    EXPECT_NE(ClaimOwnerOfThisProcess("work shop/1"), own);
}

class ClaimsTest : public SpoolTest {
  protected:
    std::string Folder() { return spool.string() + "/"; }
    // Another spooler on the same folder, with its heartbeat in place.
    JobClaims Other(const std::string& owner) {
        JobClaims other;
        other.SetOwner(owner);
        EXPECT_TRUE(other.Beat(Folder(), 0));
        return other;
    }
    std::vector<SpoolEntry> Listing() {
        std::vector<SpoolEntry> listing;
        ListSpoolFolder(Folder(), listing);
        return listing;
    }
};

TEST_F(ClaimsTest, OneSpoolerGetsAJobAndGivesItBackUnchanged) {
    Job("a.pcf", "pipe");
    const auto written = fs::last_write_time(spool / "a.pcf");
    JobClaims first = Other("pc1-10"), second = Other("pc2-20");
    std::string work;
    ASSERT_EQ(first.Claim(Folder(), "a.pcf", work), JobClaims::Outcome::Claimed);
    EXPECT_EQ(work, Folder() + ".a.pcf.claim-pc1-10");
    std::string lost;
    EXPECT_EQ(second.Claim(Folder(), "a.pcf", lost), JobClaims::Outcome::Gone);

    // Back under its own name, as it was; a file that came under that name
    // meanwhile is never replaced.
    EXPECT_EQ(first.GiveBack(Folder(), "a.pcf", work), Folder() + "a.pcf");
    EXPECT_EQ(fs::last_write_time(spool / "a.pcf"), written);
    ASSERT_EQ(first.Claim(Folder(), "a.pcf", work), JobClaims::Outcome::Claimed);
    Job("a.pcf", "a new pipe");
    EXPECT_EQ(first.GiveBack(Folder(), "a.pcf", work), Folder() + "a.1.pcf");
    EXPECT_EQ(TestProgram::ReadFile(spool / "a.pcf"), "a new pipe");
    EXPECT_EQ(TestProgram::ReadFile(spool / "a.1.pcf"), "pipe");
    EXPECT_EQ(first.GiveBack(Folder(), "a.pcf", work), "");  // nothing left to give
}

TEST_F(ClaimsTest, NoClaimWithoutAHeartbeatOrRoomForTheName) {
    Job("a.pdf");
    JobClaims silent;
    silent.SetOwner("pc3-30");
    std::string work;
    // Others would take a claim without a heartbeat for a stale one.
    EXPECT_EQ(silent.Claim(Folder(), "a.pdf", work), JobClaims::Outcome::Unclaimed);
    EXPECT_EQ(work, Folder() + "a.pdf");
    const std::string longName = std::string(245, 'x') + ".pdf";
    Job(longName);
    JobClaims beating = Other("pc3-30");
    EXPECT_EQ(beating.Claim(Folder(), longName, work), JobClaims::Outcome::Unclaimed);
    EXPECT_EQ(work, Folder() + longName);
}

TEST_F(ClaimsTest, ClaimsOfAStoppedSpoolerAreGivenBackByTheOthers) {
    // Heartbeat time stamps far in the past and the future: only whether they
    // change between this spooler's looks counts, on its own clock.
    const auto fileNow = F().FileTimeNow();
    enum class Beat { Changing, Still, None };
    struct Case {
        std::string owner;
        Beat beat;
        bool givenBack;
    };
    const std::vector<Case> cases = {
        {"alive-1", Beat::Changing, false},
        {"stale-2", Beat::Still, true},
        {"gone-3", Beat::None, true},
    };
    for (const auto& c : cases) {
        Job(ClaimFileName(c.owner + ".pcf", c.owner), "pipe");
        Job(ClaimFileName(c.owner + ".pcf", c.owner) + ".ppv", "its converted sheet");
        if (c.beat != Beat::None) {
            Job(HeartbeatFileName(c.owner));
            fs::last_write_time(spool / HeartbeatFileName(c.owner),
                                fileNow + (c.owner == "alive-1" ? hours(5) : -hours(5)));
        }
    }
    JobClaims mine = Other("me-9");
    Job(ClaimFileName("mine.pcf", "me-9"));  // what this spooler holds is its own business
    // First look: a claim without a heartbeat is stale; heartbeats seen for
    // the first time are alive.
    EXPECT_EQ(mine.ReleaseStale(Folder(), Listing(), 0, 120),
              std::vector<std::string>{Folder() + ".gone-3.pcf.claim-gone-3"});
    // One heartbeat changes; at the timeout nothing is stale yet, just after
    // it the one that stood still is.
    fs::last_write_time(spool / HeartbeatFileName("alive-1"), fileNow + hours(6));
    EXPECT_TRUE(mine.ReleaseStale(Folder(), Listing(), 120000, 120).empty());
    EXPECT_EQ(mine.ReleaseStale(Folder(), Listing(), 120001, 120),
              std::vector<std::string>{Folder() + ".stale-2.pcf.claim-stale-2"});
    for (const auto& c : cases) {
        const std::string claim = ClaimFileName(c.owner + ".pcf", c.owner);
        EXPECT_EQ(fs::exists(spool / (c.owner + ".pcf")), c.givenBack) << c.owner;
        EXPECT_EQ(fs::exists(spool / claim), !c.givenBack) << c.owner;
        EXPECT_EQ(fs::exists(spool / (claim + ".ppv")), !c.givenBack) << c.owner;
        EXPECT_EQ(fs::exists(spool / HeartbeatFileName(c.owner)), c.owner == "alive-1") << c.owner;
    }
    EXPECT_TRUE(fs::exists(spool / ClaimFileName("mine.pcf", "me-9")));

    // At the end a spooler gives back what it still holds and its heartbeat goes.
    EXPECT_EQ(mine.ReleaseOwn(Folder(), true),
              std::vector<std::string>{Folder() + ClaimFileName("mine.pcf", "me-9")});
    EXPECT_TRUE(fs::exists(spool / "mine.pcf"));
    EXPECT_FALSE(fs::exists(spool / HeartbeatFileName("me-9")));
}

TEST_F(ClaimsTest, AJobThatTakesLongerThanTheClaimTimeoutKeepsItsClaim) {
    Job("long.pdf", "long");
    const fs::path beat = spool / HeartbeatFileName(F().Claims().Owner());
    std::vector<std::string> released = {"not looked"};
    t.printer.onDrawing = [&](const DrawingJob&) {
        // Another spooler looks, and looks again after more than the claim
        // timeout on its clock: meanwhile the drawing's heartbeat has changed.
        JobClaims other = Other("pc2-20");
        released = other.ReleaseStale(Folder(), Listing(), 0, JobClaims::kLeastTimeoutSeconds);
        const auto seen = fs::last_write_time(beat);
        const auto until = std::chrono::steady_clock::now() + seconds(10);
        while (fs::last_write_time(beat) == seen && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto later =
            other.ReleaseStale(Folder(), Listing(), 1000LL * (JobClaims::kLeastTimeoutSeconds + 1),
                               JobClaims::kLeastTimeoutSeconds);
        released.insert(released.end(), later.begin(), later.end());
    };
    F().TimerTimer();
    EXPECT_TRUE(released.empty());
    EXPECT_EQ(t.printer.drawings.size(), 1u);
    EXPECT_EQ(TestProgram::ReadFile(archive / "spool.pdf"), "long");
    EXPECT_FALSE(fs::exists(spool / "long.pdf"));
}

TEST_F(ClaimsTest, ASpoolerThatLosesTheRacePrintsNothingOfThatJobAndTakesTheNext) {
    Job("a.pdf", "first");
    Job("b.pdf", "second");
    JobClaims other = Other("pc2-20");
    // The other spooler renames a.pdf between this spooler's search and its claim.
    F().BeforeClaim = [&](const FoundJob& found) {
        std::string work;
        if (found.name == "a.pdf") {
            ASSERT_EQ(other.Claim(Folder(), "a.pdf", work), JobClaims::Outcome::Claimed);
        }
    };
    F().TimerTimer();
    ASSERT_EQ(t.printer.drawings.size(), 1u);
    EXPECT_EQ(t.printer.drawings[0].title, "b.pdf");
    EXPECT_EQ(Names(archive), std::vector<std::string>{"spool.pdf"});
    EXPECT_EQ(TestProgram::ReadFile(archive / "spool.pdf"), "second");
    EXPECT_EQ(Names(spool), std::vector<std::string>{".a.pdf.claim-pc2-20"});
    const auto texts = LogTexts();
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& s) { return s.find("a.pdf") != s.npos; }),
              0);
}

TEST_F(ClaimsTest, AJobThatFailsOnEverySpoolerIsReportedOnceByEachAndStaysUnderItsName) {
    Job("bad.pcf", "no component at all\r\n");
    Job("good.pdf");
    const auto written = fs::last_write_time(spool / "bad.pcf");
    // A second spooler of the same program on the same folder.
    Program& p = t.p();
    TForm2 second(p.ServicesForSpooler());
    second.SpoolFolder = F().SpoolFolder;
    second.ArcFolder = F().ArcFolder;
    second.LogFolder = (t.root / "log2").string() + "/";
    fs::create_directories(t.root / "log2");
    second.FileTimeNow = F().FileTimeNow;
    second.SettleMs = F().SettleMs;
    second.Claims().SetOwner("pc2-20");
    for (int round = 0; round < 3; ++round) {
        F().TimerTimer();
        second.TimerTimer();
        // The other's failure, seen while it held its claim, is no change.
        EXPECT_TRUE(fs::exists(spool / "bad.pcf")) << round;
    }
    const std::string failure = "*** ERROR converting " + SpoolPath("bad.pcf") + ": no parts";
    const auto first = LogTexts();
    EXPECT_EQ(std::count(first.begin(), first.end(), failure), 1);
    const std::string secondLog = TestProgram::ReadFile(t.root / "log2" / "vimoprn.log");
    std::size_t reported = 0;
    for (auto at = secondLog.find(failure); at != std::string::npos;
         at = secondLog.find(failure, at + 1))
        ++reported;
    EXPECT_EQ(reported, 1u);
    EXPECT_EQ(fs::last_write_time(spool / "bad.pcf"), written);
    EXPECT_EQ(t.printer.drawings.size(), 1u);
    EXPECT_EQ(Names(spool), std::vector<std::string>{"bad.pcf"});
}

TEST_F(ClaimsTest, AStaleClaimIsReleasedLoggedAndPrinted) {
    Job(ClaimFileName("left.pdf", "crashed-7"), "%PDF");
    F().TimerTimer();
    ASSERT_EQ(t.printer.drawings.size(), 1u);
    EXPECT_EQ(t.printer.drawings[0].title, "left.pdf");
    const auto texts = LogTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "WARNING: released the stale claim " +
                            SpoolPath(ClaimFileName("left.pdf", "crashed-7"))),
              texts.end());
    EXPECT_TRUE(Names(spool).empty());
}

}  // namespace
