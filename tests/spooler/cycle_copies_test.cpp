// The copies of every sheet the spool cycle prints: "Spool_Copies" of PRINTSERVER.
#include "tests/spooler/spool_fixture.h"

namespace {

class CopiesCycleTest : public SpoolTest {
  protected:
    // The spooler's settings read at its start, then one PCF job printed.
    std::vector<int> PrintOneJob(const char* setting) {
        if (setting)
            t.p().reg.Ini().WriteString("PRINTSERVER", "Spool_Copies", setting);
        F().FormShow();
        F().SpoolFolder = spool.string() + "/";
        F().ArcFolder = archive.string() + "/";
        F().LogFolder = logs.string() + "/";
        fs::copy_file(fs::path(VIMO_SOURCE_DIR) / "examples/ballast-bw101-sp01.pcf",
                      spool / "BW101.pcf");
        F().TimerTimer();
        return t.printer.copies;
    }
};

TEST_F(CopiesCycleTest, EverySheetIsOneDocumentOfTheSetCopies) {
    EXPECT_EQ(PrintOneJob("3"), std::vector<int>{3});
    EXPECT_EQ(F().SpoolCopies, 3);
    F().FormClose();
    EXPECT_EQ(t.p().reg.Ini().ReadString("PRINTSERVER", "Spool_Copies", ""), "3");
}

TEST_F(CopiesCycleTest, OneCopyUnlessAUsableNumberIsSet) {
    for (const char* setting : {static_cast<const char*>(nullptr), "0", "-2", "many"}) {
        SCOPED_TRACE(setting ? setting : "(not set)");
        t.printer.copies.clear();
        t.printer.SetCopies(5);  // left so by the print dialog of a desktop print
        EXPECT_EQ(PrintOneJob(setting), std::vector<int>{1});
    }
}

}  // namespace
