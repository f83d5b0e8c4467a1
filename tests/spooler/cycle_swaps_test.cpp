// A spool folder that others write: whatever stands at a job's name a moment
// later, the spooler prints what it opened, never waits for a writer, and
// keeps its hands off a file that is no longer the one it took.
#include <sys/stat.h>

#include "platform/job_file.h"
#include "spooler/spool_files.h"
#include "tests/spooler/spool_fixture.h"

namespace {

class SwapTest : public SpoolTest {
  protected:
    void SetUp() override {
        SpoolTest::SetUp();
        secret = (t.root / "secret.pdf").string();
        TestProgram::WriteFile(secret, "%PDF only the spooler may read this");
        F().SaveArc = true;
    }
    std::string secret;
};

TEST_F(SwapTest, AJobSwappedForAFifoOrALinkBeforeItIsOpenedFailsOnceAndTheNextPrints) {
    struct Case {
        std::string name;
        std::function<void(const std::string&)> swap;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"fifo.pdf", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0); },
         "no regular file"},
        {"link.jpg", [&](const std::string& at) { fs::create_symlink(secret, at); }, "link"},
        {"named.pdf", [&](const std::string& at) { fs::create_hard_link(secret, at); },
         "another name"},
    };
    for (const auto& c : cases) {
        Job(c.name, "%PDF the writer's own");
        // Swapped between the search and the claim: the claim takes what the
        // name stands for then.
        F().BeforeClaim = [&](const FoundJob& found) {
            fs::remove(found.path);
            c.swap(found.path);
        };
        F().TimerTimer();
        F().BeforeClaim = nullptr;
        EXPECT_TRUE(t.printer.drawings.empty()) << c.name;
        const std::string failure = LogTexts().back();
        EXPECT_NE(failure.find("*** ERROR"), std::string::npos) << failure;
        EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
        // Reported once; the job behind it prints.
        Job("next.pdf", "%PDF next");
        F().TimerTimer();
        F().TimerTimer();
        ASSERT_EQ(t.printer.drawings.size(), 1u) << c.name;
        EXPECT_EQ(t.printer.drawingContents[0], "%PDF next");
        const auto texts = LogTexts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), failure), 1) << c.name;
        EXPECT_EQ(TestProgram::ReadFile(secret), "%PDF only the spooler may read this");
        t.printer.drawings.clear();
        t.printer.drawingContents.clear();
        fs::remove(spool / c.name);
        fs::remove(archive / "next.pdf");
    }
}

TEST_F(SwapTest, AFifoOrSocketDroppedUnderAJobsNameIsRefusedOnceAndNeverOpened) {
    // Opening a FIFO without a writer would wait: it is refused by what the
    // listing says, before anything opens it.
    ASSERT_EQ(::mkfifo((spool / "a.pdf").c_str(), 0666), 0);
    Job("b.pdf", "%PDF the job behind it");
    F().TimerTimer();
    F().TimerTimer();
    F().TimerTimer();
    ASSERT_EQ(t.printer.drawings.size(), 1u);
    EXPECT_EQ(t.printer.drawingContents[0], "%PDF the job behind it");
    const std::string failure = "*** ERROR: " + SpoolPath("a.pdf") +
                                " is no regular file (a FIFO, device or socket); not read";
    const auto texts = LogTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), failure), 1);
    // Left as it is, under its own name: nothing of it was claimed.
    EXPECT_EQ(Names(spool), std::vector<std::string>{"a.pdf"});
}

TEST_F(SwapTest, AClaimReplacedWhileItPrintsIsNeitherArchivedNorDeleted) {
    Job("a.pdf", "%PDF the writer's own");
    // While the drawing is printed someone puts a link where the claim was.
    t.printer.onDrawing = [&](const DrawingJob&) {
        const std::string claim = ClaimPath("a.pdf");
        fs::remove(claim);
        fs::create_symlink(secret, claim);
    };
    F().TimerTimer();
    ASSERT_EQ(t.printer.drawingContents.size(), 1u);
    EXPECT_EQ(t.printer.drawingContents[0], "%PDF the writer's own");
    EXPECT_TRUE(Names(archive).empty());
    EXPECT_TRUE(fs::is_symlink(ClaimPath("a.pdf")));
    EXPECT_EQ(TestProgram::ReadFile(secret), "%PDF only the spooler may read this");
    const std::string said = LogTexts().at(LogTexts().size() - 2);
    EXPECT_EQ(said.rfind("WARNING: " + SpoolPath("a.pdf") + " was replaced or removed", 0), 0u)
        << said;
}

TEST_F(SwapTest, AConvertedSheetIsNeverInTheSpoolFolder) {
    fs::copy_file(fs::path(VIMO_SOURCE_DIR) / "examples" / "ballast-bw101-sp01.pcf",
                  spool / "pipe.pcf");
    std::vector<std::string> namesWhilePrinting;
    t.printer.onBeginDoc = [&](const std::string&) { namesWhilePrinting = Names(spool); };
    F().TimerTimer();
    ASSERT_EQ(t.printer.titles.size(), 1u);
    EXPECT_EQ(namesWhilePrinting, std::vector<std::string>{BareFileName(ClaimPath("pipe.pcf"))});
    EXPECT_EQ(Names(archive), (std::vector<std::string>{"pipe.pcf", "pipe.ppv"}));
}

}  // namespace
