// Bending sheets in an unattended spool cycle: a sheet without a usable
// bender is a failed load that stays, and the jobs behind it print.

#include "env/cp1252.h"
#include "tests/spooler/spool_fixture.h"

namespace {

class BendingCycleTest : public SpoolTest {
  protected:
    void SetUp() override {
        SpoolTest::SetUp();
        t.dialogs.unattended = true;
        t.p().preview->ShowVersionDialog = false;
        t.p().reg.Ini().WriteString("TEKNISK", "BendPipe", "1");
        TestProgram::WriteFile(t.p().oppsett->BendersFile,
                               TestProgram::ReadFile(TestProgram::Fixture("xml/benders.xml")));
    }
    // A converted sheet that names a bender, as a design office may write it.
    void SheetNaming(const std::string& example, const std::string& bender,
                     const std::string& name) {
        const std::string path = (t.work / "converted.ppv").string();
        t.p().pcf.ConvertPcf((kExamples / example).string(), path);
        ASSERT_EQ(t.p().textfil.FeilNr, 0);
        std::string bytes = TestProgram::ReadFile(path);
        const std::string line = "\r\nNO BENDER SELECTED\r\n";
        ASSERT_NE(bytes.find(line), std::string::npos);
        bytes.replace(bytes.find(line), line.size(), "\r\n" + bender + "\r\n");
        Job(name, bytes);
    }
};

TEST_F(BendingCycleTest, ASheetWithoutItsBenderStaysAndTheNextJobPrints) {
    F().SaveArc = true;
    fs::copy_file(kExamples / "cooling-sw205-sp03.pcf", spool / "a-cool.pcf");  // names none
    SheetNaming("fuel-fo314-sp02.pcf", "B1", "b-fuel.ppv");  // 60.3, which B1 bends
    for (int tick = 0; tick < 3; ++tick) F().TimerTimer();

    ASSERT_EQ(t.printer.pages.size(), 1u);
    EXPECT_NE(t.printer.pages[0]->FindText("BENDER: B1"), nullptr);
    EXPECT_NE(t.printer.pages[0]->FindText("Grip: 120.0"), nullptr);
    EXPECT_EQ(Names(spool), std::vector<std::string>{"a-cool.pcf"});
    EXPECT_EQ(Names(archive), std::vector<std::string>{"b-fuel.ppv"});
    std::vector<std::string> texts;
    for (const auto& text : LogTexts()) texts.push_back(Cp1252ToUtf8(text));  // the log's code page
    // Reported once, with its reason.
    EXPECT_EQ(std::count(texts.begin(), texts.end(),
                         "*** ERROR loading " + SpoolPath("a-cool.pcf") +
                             ": Ingen bøyemaskin for a-cool.pcf (SW205-SP03): no bender named "
                             "and none in force"),
              1);
    EXPECT_EQ(t.dialogs.benderChoosers, 0);
}

// A pipe shorter than the bender's grip: the job fails with the reason, once,
// stays, and the next job prints.
TEST_F(BendingCycleTest, ASheetWithAPipeShorterThanTheGripStaysAndTheNextJobPrints) {
    std::string bytes = TestProgram::ReadFile(TestProgram::Fixture("ppv/bending.ppv"));
    const std::string pipe = "\r\n    1000.0\r\n";
    ASSERT_NE(bytes.find(pipe), std::string::npos);
    bytes.replace(bytes.find(pipe), pipe.size(), "\r\n      99.5\r\n");
    Job("a-short.ppv", bytes);
    SheetNaming("fuel-fo314-sp02.pcf", "B1", "b-fuel.ppv");
    for (int tick = 0; tick < 3; ++tick) F().TimerTimer();

    ASSERT_EQ(t.printer.pages.size(), 1u);
    EXPECT_EQ(Names(spool), std::vector<std::string>{"a-short.ppv"});
    std::vector<std::string> texts;
    for (const auto& text : LogTexts()) texts.push_back(Cp1252ToUtf8(text));
    EXPECT_EQ(
        std::count(texts.begin(), texts.end(),
                   "*** ERROR loading " + SpoolPath("a-short.ppv") +
                       ": Umulig kappelengde for bøyemaskinen i a-short.ppv (P-B): the pipe at "
                       "position 1 is 99.5 mm long, shorter than the grip of 120 mm of "
                       "bender B1 for pipe size 60.3"),
        1);
}

}  // namespace
