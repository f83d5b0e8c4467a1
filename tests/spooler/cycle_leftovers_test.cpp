// Spool cycles that must neither repeat nor lose a job: a job that could not
// leave a read-only spool folder after printing is never printed, a sheet that
// met a full disk is tried again once space is free, and a conversion's own
// warnings reach the spooler log.
#include <sys/mount.h>

#include <fstream>

#include "tests/fakes/small_tmpfs.h"
#include "tests/spooler/spool_fixture.h"

namespace {

using CycleLeftoverTest = SpoolTest;

TEST_F(CycleLeftoverTest, AJobThatCouldNotLeaveAReadOnlySpoolFolderIsNotPrinted) {
    F().SaveArc = true;
    Job("a.pdf", "%PDF");
    fs::permissions(spool, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec);
    for (int tick = 0; tick < 3; ++tick) F().TimerTimer();
    fs::permissions(spool, fs::perms::owner_all);
    // Printed, it would stay and print again after every restart.
    EXPECT_TRUE(t.printer.drawings.empty());
    EXPECT_EQ(Names(spool), std::vector<std::string>{"a.pdf"});
    const std::string refused = "*** ERROR: " + SpoolPath("a.pdf") +
                                " cannot be moved out of the spool folder (no permission); "
                                "not printed";
    const auto texts = LogTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), refused), 1);

    // Mended, and the file touched as the operator is told: it prints.
    fs::last_write_time(spool / "a.pdf", fs::file_time_type::clock::now());
    F().TimerTimer();
    EXPECT_EQ(t.printer.drawings.size(), 1u);
    EXPECT_EQ(Names(archive), std::vector<std::string>{"a.pdf"});
}

TEST_F(CycleLeftoverTest, ASheetThatMetAFullDiskIsTriedAgainOnceTheRetryIsDue) {
    SmallTmpfs disk(t.root / "small", "64k");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    F().SpoolFolder = disk.Folder().string() + "/";
    // The converted sheet is made in the job's own folder, on the same full disk.
    t.p().reg.SetFolder("tmp", disk.Folder().string() + "/tmp/");
    // A pipe of 100 parts: its sheet is several times the size of its PCF.
    std::string pcf = "UNITS-BORE MM\r\nPIPELINE-REFERENCE F-1\r\n";
    for (int i = 0; i < 100; ++i)
        pcf += "PIPE\r\n    END-POINT 0 0 " + std::to_string(i * 100) +
               " 50\r\n    END-POINT 0 0 " + std::to_string(i * 100 + 100) + " 50\r\n";
    TestProgram::WriteFile(disk.Folder() / "f.pcf", pcf);
    {
        // What is left is less than the converted sheet needs, but not nothing.
        std::ofstream fill(disk.Folder() / ".filler", std::ios::binary);
        const std::string block(1024, 'x');
        while (fs::space(disk.Folder()).available > 8192 && fill.write(block.data(), block.size()))
            fill.flush();
    }
    ASSERT_GT(fs::space(disk.Folder()).available, 0u);
    F().TimerTimer();
    EXPECT_EQ(F().StatusLabel, "*** ERROR converting " + F().SpoolFolder + "f.pcf (28)");
    EXPECT_TRUE(fs::exists(disk.Folder() / "f.pcf"));
    F().TimerTimer();  // held back meanwhile
    EXPECT_TRUE(t.printer.pages.empty());

    fs::remove(disk.Folder() / ".filler");
    t.clock.ms += F().RetryInterval * 1000LL;
    F().TimerTimer();
    EXPECT_FALSE(t.printer.pages.empty());
    EXPECT_FALSE(fs::exists(disk.Folder() / "f.pcf"));
}

TEST_F(CycleLeftoverTest, AConversionsWarningsAreLinesOfItsJob) {
    // A bend whose angle disagrees with its own points.
    Job("w.pcf",
        "UNITS-BORE MM\r\nPIPELINE-REFERENCE W-1\r\nELBOW\r\n"
        "    END-POINT 0 0 0 50\r\n    END-POINT 100 100 0 50\r\n"
        "    CENTRE-POINT 100 0 0 50\r\n    ANGLE 4500\r\n");
    F().TimerTimer();
    const auto texts = LogTexts();
    const auto converting = std::find_if(texts.begin(), texts.end(), [](const std::string& s) {
        return s.rfind("CONVERTING ", 0) == 0;
    });
    ASSERT_NE(converting, texts.end());
    ASSERT_NE(converting + 1, texts.end());
    EXPECT_EQ((converting + 1)->rfind("ADVARSEL: " + SpoolPath("w.pcf") + ": vinkel 4500", 0), 0u)
        << *(converting + 1);
}

}  // namespace
