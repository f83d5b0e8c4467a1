// The spool folder is written by others: nothing is written through a link
// planted there or in the archive, a job that is a link is refused, and a
// file name is shown, never obeyed.
#include <sys/stat.h>
#include <unistd.h>

#include "spooler/spool_files.h"
#include "tests/fakes/small_tmpfs.h"
#include "tests/spooler/spool_fixture.h"

namespace {

class DropFolderTest : public SpoolTest {
  protected:
    void SetUp() override {
        SpoolTest::SetUp();
        outside = t.root / "outside";
        fs::create_directories(outside);
        TestProgram::WriteFile(outside / "secret.txt", "not for the spooler\n");
    }
    void ExamplePcf(const std::string& name) {
        fs::copy_file(kExamples / "fuel-fo314-sp02.pcf", spool / name);
    }
    fs::path outside;
};

TEST_F(DropFolderTest, NothingIsWrittenThroughALinkPlantedWhereAConvertedSheetWasOnceMade) {
    F().SaveArc = true;
    ExamplePcf("a.pcf");
    // Earlier versions wrote the converted sheet beside its claim; whoever
    // may write the spool folder could plant a link there.
    const std::string planted = BareFileName(ClaimPath("a.pcf")) + ".ppv";
    fs::create_symlink(outside / "secret.txt", spool / planted);
    F().TimerTimer();
    EXPECT_EQ(TestProgram::ReadFile(outside / "secret.txt"), "not for the spooler\n");
    EXPECT_EQ(t.printer.pages.size(), 1u);
    EXPECT_EQ(Names(archive), (std::vector<std::string>{"a.pcf", "a.ppv"}));
    EXPECT_FALSE(fs::is_symlink(archive / "a.ppv"));
    EXPECT_EQ(Names(spool), std::vector<std::string>{planted});
}

TEST_F(DropFolderTest, AJobThatIsALinkIsRefusedOnceAndHoldsBackNothing) {
    F().SaveArc = true;
    fs::create_symlink(outside / "secret.txt", spool / "c.pcf");
    fs::create_symlink(outside / "secret.txt", spool / "d.pdf");
    ExamplePcf("e.pcf");
    for (int tick = 0; tick < 4; ++tick) F().TimerTimer();

    // Only the real job printed; the links stay as they were, nowhere archived.
    EXPECT_EQ(t.printer.pages.size(), 1u);
    EXPECT_TRUE(t.printer.drawings.empty());
    EXPECT_EQ(Names(archive), (std::vector<std::string>{"e.pcf", "e.ppv"}));
    EXPECT_EQ(Names(spool), (std::vector<std::string>{"c.pcf", "d.pdf"}));
    EXPECT_TRUE(fs::is_symlink(spool / "c.pcf"));
    const auto texts = LogTexts();
    for (const std::string name : {"c.pcf", "d.pdf"}) {
        const std::string refused = "*** ERROR: " + SpoolPath(name) + " is a link; not taken";
        EXPECT_EQ(std::count(texts.begin(), texts.end(), refused), 1) << name;
    }
    EXPECT_EQ(TestProgram::ReadFile(outside / "secret.txt"), "not for the spooler\n");
}

TEST_F(DropFolderTest, ALinkSwappedInAfterTheSearchIsRefusedToo) {
    Job("f.pdf", "%PDF");
    F().BeforeClaim = [&](const FoundJob& found) {
        if (fs::is_symlink(found.path))
            return;
        fs::remove(found.path);
        fs::create_symlink(outside / "secret.txt", found.path);
    };
    F().TimerTimer();
    const std::string refused = "*** ERROR: " + SpoolPath("f.pdf") + " is a link; not taken";
    EXPECT_EQ(F().StatusLabel, refused);
    for (int tick = 0; tick < 2; ++tick) F().TimerTimer();
    EXPECT_TRUE(t.printer.drawings.empty());
    // Back under its own name, still a link, and reported once.
    EXPECT_TRUE(fs::is_symlink(spool / "f.pdf"));
    const auto texts = LogTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), refused), 1);
}

TEST_F(DropFolderTest, ANameWithALineBreakPrintsAndWritesNoLineOfItsOwn) {
    F().SaveArc = true;
    const std::string name = "b\nFAKE: \x1b[2J ALL JOBS DELETED.pcf";
    ExamplePcf(name);
    F().TimerTimer();
    ASSERT_EQ(t.printer.pages.size(), 1u);
    // The file keeps its name in the archive.
    EXPECT_TRUE(fs::exists(archive / name));
    const std::string log = TestProgram::ReadFile(logs / "vimoprn.log");
    EXPECT_EQ(log.find("\nFAKE"), std::string::npos);
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
    const std::string shown = "Found " + SpoolPath("b?FAKE: ?[2J ALL JOBS DELETED.pcf");
    EXPECT_NE(log.find(shown), std::string::npos);
    for (const auto& line : t.p().melding.MeldingListe)
        EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(F().StatusLabel.find('\n'), std::string::npos);
}

TEST_F(DropFolderTest, AMoveAcrossFileSystemsWritesNothingThroughALinkAtTheTarget) {
    SmallTmpfs other(t.root / "other-disk", "1m");
    if (!other.Mounted())
        GTEST_SKIP() << other.Why();
    const fs::path target = other.Folder() / "job.pdf";
    fs::create_symlink(outside / "secret.txt", target);
    Job("job.pdf", "%PDF the job");
    const auto written = fs::last_write_time(spool / "job.pdf");
    ASSERT_TRUE(MoveFileTo(SpoolPath("job.pdf"), target.string()));
    EXPECT_EQ(TestProgram::ReadFile(outside / "secret.txt"), "not for the spooler\n");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(TestProgram::ReadFile(target), "%PDF the job");
    EXPECT_EQ(fs::last_write_time(target), written);
    EXPECT_FALSE(fs::exists(spool / "job.pdf"));
    // Nothing but the moved file is left on the other disk.
    EXPECT_EQ(Names(other.Folder()), std::vector<std::string>{"job.pdf"});

    // A link as the source is not copied from: its target is no job.
    fs::create_symlink(outside / "secret.txt", spool / "link.pdf");
    EXPECT_FALSE(MoveFileTo(SpoolPath("link.pdf"), (other.Folder() / "link.pdf").string()));
    EXPECT_FALSE(fs::exists(other.Folder() / "link.pdf"));
    EXPECT_TRUE(fs::is_symlink(spool / "link.pdf"));
}

}  // namespace
