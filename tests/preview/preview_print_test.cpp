/*
 * Tests the print, command-line and job-title behaviour of TPreviewForm against a TestProgram
 * whose fake printer and dialogs record every call. Skriv1Click prints the current sheet; it shows
 * the print dialog unless UnattendedPrint is set, and it records a failure in LastPrintError.
 * HandleCommandLine picks the sheet and the print flag, converting a PCF file first when one is
 * given. RunCommandLinePrint then loads and prints that sheet only when the flag was set. The
 * fixture shares one program and one form; tests that need untouched counters build their own.
 */
#include <gtest/gtest.h>

#include "preview/preview.h"
#include "tests/fakes/test_program.h"

namespace {

class PreviewPrint : public ::testing::Test {
  protected:
    TestProgram t;
    TPreviewForm form{t.p()};
};

struct WidthCase {
    int portraitWidth;
    int pixelprmm;
};

TEST_F(PreviewPrint, PixelsPerMillimetreFromPortraitWidthAndNeverZero) {
    // These cases fit the portrait width divided by 200, rounded down, with a floor of 1. For
    // example, 4799 gives 23.99, which becomes 23, and both 199 and 0 become 1.
    const WidthCase cases[] = {{4760, 23}, {4799, 23}, {400, 2}, {200, 1}, {199, 1}, {0, 1}};
    for (const auto& c : cases) {
        t.printer.portraitWidth = c.portraitWidth;
        form.UnattendedPrint = true;
        ASSERT_TRUE(form.Skriv1Click());
        EXPECT_EQ(form.pixelprmm, c.pixelprmm) << "portrait width " << c.portraitWidth;
    }
}

TEST_F(PreviewPrint, PrintsOneLandscapePageTitledAfterTheSource) {
    // The printer reports portrait sizes. The page is printed in landscape, so the expected width
    // and height are the reported ones swapped.
    t.printer.portraitWidth = 4760;
    t.printer.portraitHeight = 6814;
    form.SheetFileName = "/jobs/spool/Line7.ppv";
    form.UnattendedPrint = true;

    EXPECT_TRUE(form.Skriv1Click());

    EXPECT_EQ(form.PageWidth, 6814);
    EXPECT_EQ(form.PageHeight, 4760);
    EXPECT_EQ(t.printer.orientation, Orientation::Landscape);
    ASSERT_EQ(t.printer.titles.size(), 1u);
    EXPECT_EQ(t.printer.titles[0], "Line7.ppv");
    // A false inDocument means the print job was ended again after its one page.
    EXPECT_FALSE(t.printer.inDocument);
    EXPECT_EQ(t.dialogs.printDialogs, 0);
    EXPECT_TRUE(t.dialogs.boxes.empty());
    EXPECT_TRUE(form.LastPrintError.empty());
}

TEST_F(PreviewPrint, DialogIsShownUnlessUnattendedAndCancelPrintsNothingSilently) {
    t.dialogs.printDialogAnswer = false;
    // Cancelling the dialog returns false without printing, and it is not an error: no message box
    // appears and LastPrintError stays empty.
    EXPECT_FALSE(form.Skriv1Click());
    EXPECT_EQ(t.dialogs.printDialogs, 1);
    EXPECT_TRUE(t.printer.titles.empty());
    EXPECT_TRUE(t.dialogs.boxes.empty());
    EXPECT_TRUE(form.LastPrintError.empty());

    t.dialogs.printDialogAnswer = true;
    EXPECT_TRUE(form.Skriv1Click());
    // The dialog counter runs on across both calls, so the second call brings it to 2.
    EXPECT_EQ(t.dialogs.printDialogs, 2);
    EXPECT_EQ(t.printer.titles.size(), 1u);
}

struct FailureCase {
    const char* name;
    bool canBegin;
    bool endOk;
    bool unattendedPrint;  // the spool cycle's print: it reports the failure itself
};

// Each case builds a fresh program, so the message boxes and the log start empty. Logging is
// switched on, so the error must also appear in LogList, prefixed with "FEIL: ". The error text
// names both the sheet file and the printer.
TEST_F(PreviewPrint, PrinterThatCannotBeginOrRefusesTheJobIsAFailedPrint) {
    const FailureCase cases[] = {{"cannot begin", false, true, true},
                                 {"refused", true, false, true},
                                 {"refused with the dialog", true, false, false}};
    for (const auto& c : cases) {
        TestProgram fresh;
        fresh.p().textfil.LogActive = true;
        TPreviewForm f(fresh.p());
        f.SheetFileName = "/jobs/Line9.ppv";
        f.UnattendedPrint = c.unattendedPrint;
        fresh.printer.canBegin = c.canBegin;
        fresh.printer.endOk = c.endOk;

        EXPECT_FALSE(f.Skriv1Click()) << c.name;

        EXPECT_FALSE(f.LastPrintError.empty()) << c.name;
        EXPECT_NE(f.LastPrintError.find("Line9.ppv"), std::string::npos) << c.name;
        EXPECT_NE(f.LastPrintError.find("Shop printer"), std::string::npos) << c.name;
        // In an unattended print no box is shown. With the dialog, exactly one box titled "FEIL"
        // repeats LastPrintError.
        if (c.unattendedPrint) {
            EXPECT_TRUE(fresh.dialogs.boxes.empty()) << c.name;
        } else {
            ASSERT_EQ(fresh.dialogs.boxes.size(), 1u) << c.name;
            EXPECT_EQ(fresh.dialogs.boxes[0].title, "FEIL");
            EXPECT_EQ(fresh.dialogs.boxes[0].text, f.LastPrintError);
        }
        bool logged = false;
        for (const auto& line : fresh.p().textfil.LogList)
            logged = logged || line.find("FEIL: " + f.LastPrintError) != std::string::npos;
        EXPECT_TRUE(logged) << c.name;
    }
}

// LastPrintError is kept on the form until a later print succeeds on the same form.
TEST_F(PreviewPrint, AFailureIsClearedByTheNextGoodPrint) {
    form.UnattendedPrint = true;
    t.printer.canBegin = false;
    ASSERT_FALSE(form.Skriv1Click());
    ASSERT_FALSE(form.LastPrintError.empty());
    t.printer.canBegin = true;
    EXPECT_TRUE(form.Skriv1Click());
    EXPECT_TRUE(form.LastPrintError.empty());
}

struct PrintFlagCase {
    std::vector<std::string> args;
    bool print;
};

// Only the second argument counts, and only when it is exactly "-print" in lower case. Any
// arguments after it are ignored, and every case still returns 0.
TEST_F(PreviewPrint, OnlyAnExactPrintInSecondPlaceAsksForPrinting) {
    const PrintFlagCase cases[] = {
        {{"a.ppv", "-print"}, true}, {{"a.ppv", "-PRINT"}, false},     {{"-print", "a.ppv"}, false},
        {{"a.ppv"}, false},          {{"a.ppv", "-print", "x"}, true},
    };
    for (const auto& c : cases) {
        TPreviewForm f(t.p());
        EXPECT_EQ(f.HandleCommandLine(c.args), 0);
        EXPECT_EQ(f.CommandLinePrint, c.print) << c.args[0] << " " << c.args.size();
    }
}

struct SheetPathCase {
    const char* path;
    const char* sheet;
};

// Only the file name part is searched, so ".pcf" inside a folder name is left alone. The first
// ".pcf" is removed in any case, and ".ppv" is appended. A file name without ".pcf" gives an empty
// string.
TEST(PreviewSheetPath, FirstPcfOfTheFileNameAnyCaseIsRemovedAndPpvAppended) {
    const SheetPathCase cases[] = {
        {"/jobs/Line1.PCF", "/jobs/Line1.ppv"},
        {"/jobs/line1.pcf", "/jobs/line1.ppv"},
        {"/a.pcfdata/Line1.PCF", "/a.pcfdata/Line1.ppv"},
        {"/a.pcfdata/Line1.ppv", ""},
        {"/jobs/Line1.Pcf.old", "/jobs/Line1.old.ppv"},
        {"/jobs/Line1.ppv", ""},
        {"/jobs/pcf", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TPreviewForm::SheetPathFor(c.path), c.sheet) << c.path;
}

// Relative arguments are resolved against the work folder, with "." and ".." removed and the case
// kept. Even an argument starting with dashes is taken as a file name. Parsing the command line
// never starts a print job.
TEST_F(PreviewPrint, CommandLineSheetIsMadeAbsoluteAndKeepsItsCase) {
    const std::string work = t.work.string() + "/";
    const std::pair<std::string, std::string> cases[] = {
        {"Sheets/Line7.PPV", work + "Sheets/Line7.PPV"},
        {"./Sheets/../Line8.ppv", work + "Line8.ppv"},
        {"--debug", work + "--debug"},
        {"/Abs/Line9.ppv", "/Abs/Line9.ppv"},
    };
    for (const auto& [arg, expected] : cases) {
        TPreviewForm f(t.p());
        EXPECT_EQ(f.HandleCommandLine({arg}), 0) << arg;
        EXPECT_EQ(f.SheetFileName, expected) << arg;
        EXPECT_FALSE(t.printer.inDocument);
    }
}

TEST_F(PreviewPrint, WithoutArgumentsTheSheetIsInTheTmpFolder) {
    EXPECT_EQ(form.HandleCommandLine({}), 0);
    // With no arguments, the sheet is vimo.ppv in the tmp folder, and nothing is printed.
    EXPECT_EQ(form.SheetFileName, t.p().reg.solvantapath("tmp") + "vimo.ppv");
    EXPECT_FALSE(form.CommandLinePrint);
    EXPECT_TRUE(t.printer.titles.empty());
}

// The sheet is written beside the PCF file, and the job title keeps the PCF's own name and case.
TEST_F(PreviewPrint, APcfOnTheCommandLineIsConvertedNextToItself) {
    const auto corpus = std::filesystem::path(VIMO_SOURCE_DIR) / "examples/fuel-fo314-sp02.pcf";
    // A folder whose name holds ".pcf" is no part of the sheet's name.
    const auto pcf = t.work / "Jobs.pcfdata" / "Line1.PCF";
    std::filesystem::create_directories(pcf.parent_path());
    std::filesystem::copy_file(corpus, pcf);

    EXPECT_EQ(form.HandleCommandLine({"Jobs.pcfdata/Line1.PCF", "-print"}), 0);

    const std::string sheet = (t.work / "Jobs.pcfdata" / "Line1.ppv").string();
    EXPECT_EQ(form.SheetFileName, sheet);
    EXPECT_TRUE(std::filesystem::exists(sheet));
    EXPECT_TRUE(form.CommandLinePrint);
    EXPECT_EQ(form.JobTitle(), "Line1.PCF");
}

TEST_F(PreviewPrint, AMissingPcfEndsWithTheErrorNumberOfTheFailedOpening) {
    int code = form.HandleCommandLine({"Missing.pcf", "-print"});
    // The return value is the error number left by the failed open, and no sheet is written.
    EXPECT_EQ(code, 2);
    EXPECT_EQ(code, t.p().textfil.FeilNr);
    EXPECT_FALSE(std::filesystem::exists(t.work / "Missing.ppv"));
}

// Warnings are collected in CommandLineWarnings even with logging off. An unknown pipe size and a
// sheet with no lengths only warn and return 0. An unknown unit stops the conversion, returns its
// error number and sets CommandLineError.
TEST_F(PreviewPrint, TheConversionsWarningsAreForStandardErrorWhateverTheLogSays) {
    struct Case {
        const char* lines;
        int code;
        std::vector<std::string> warnings;
        std::string error;
    };
    const std::string pcf = (t.work / "w.pcf").string();
    const std::vector<Case> cases = {
        {"PIPE\n END-POINT 0 0 0 11\n END-POINT 0 0 500 11\n",
         0,
         {"ADVARSEL: Rørdimensjon 11 finnes ikke i rørtabellen (" + pcf + ")"},
         ""},
        {"PIPE\n END-POINT 0 0 0 50\n END-POINT 0 0 0 50\n",
         0,
         {"ADVARSEL: " + pcf + " har ingen deler med lengde; arket blir tomt"},
         ""},
        {"UNITS-CO-ORDS FEET\nPIPE\n END-POINT 0 0 0 50\n END-POINT 0 0 9 50\n",
         99005,
         {},
         "konvertering av " + pcf +
             " feilet med feil 99005: \"UNITS-CO-ORDS FEET\" names a unit this program does not "
             "know"},
    };
    t.p().textfil.LogActive = false;
    for (const auto& c : cases) {
        TestProgram::WriteFile(pcf, c.lines);
        TPreviewForm f(t.p());
        EXPECT_EQ(f.HandleCommandLine({pcf, "-print"}), c.code) << c.lines;
        EXPECT_EQ(f.CommandLineWarnings, c.warnings) << c.lines;
        EXPECT_EQ(f.CommandLineError, c.error) << c.lines;
    }
}

// The command-line print loads the converted sheet, shows the dialog once and leaves the reason
// empty. The last printed page must record drawing calls.
TEST_F(PreviewPrint, CommandLinePrintLoadsThenPrintsWithTheDialog) {
    const auto corpus = std::filesystem::path(VIMO_SOURCE_DIR) / "examples/fuel-fo314-sp02.pcf";
    std::filesystem::copy_file(corpus, t.work / "Line2.pcf");
    ASSERT_EQ(form.HandleCommandLine({"Line2.pcf", "-print"}), 0);

    std::string why;
    EXPECT_TRUE(form.RunCommandLinePrint(why));
    EXPECT_EQ(why, "");

    EXPECT_EQ(t.dialogs.printDialogs, 1);
    ASSERT_EQ(t.printer.titles.size(), 1u);
    EXPECT_EQ(t.printer.titles[0], "Line2.pcf");
    EXPECT_FALSE(t.printer.pages.back()->calls.empty());
}

TEST_F(PreviewPrint, CommandLinePrintOfASheetThatFailsToLoadPrintsNothing) {
    // The loader refuses this header line as the wrong version. The version dialog is turned off
    // so the load fails without waiting on a dialog.
    TestProgram::WriteFile(t.work / "Old.ppv", "Vimo Preview 0.9\r\n");
    ASSERT_EQ(form.HandleCommandLine({"Old.ppv", "-print"}), 0);
    form.ShowVersionDialog = false;

    std::string why;
    EXPECT_FALSE(form.RunCommandLinePrint(why));

    EXPECT_NE(t.p().textfil.FeilNr, 0);
    EXPECT_NE(why.find("Old.ppv (feil versjon)"), std::string::npos) << why;
    EXPECT_TRUE(t.printer.titles.empty());
    EXPECT_EQ(t.dialogs.printDialogs, 0);
}

struct NotPrintedCase {
    const char* what;
    bool dialogAnswer;
    bool printerTakesIt;
    const char* reason;  // found in the reason given
};

// The same form serves both cases, so only the dialog answer and the printer's answer change. The
// reason names the cause: a cancelled dialog, or the job the printer refused.
TEST_F(PreviewPrint, CommandLinePrintSaysWhyNothingWasPrinted) {
    const auto corpus = std::filesystem::path(VIMO_SOURCE_DIR) / "examples/fuel-fo314-sp02.pcf";
    std::filesystem::copy_file(corpus, t.work / "Line4.pcf");
    ASSERT_EQ(form.HandleCommandLine({"Line4.pcf", "-print"}), 0);
    const NotPrintedCase cases[] = {
        {"dialog cancelled", false, true, "avbrutt"},
        {"printer refused", true, false, "Utskrift av Line4.pcf ble avvist"},
    };
    for (const auto& c : cases) {
        t.dialogs.printDialogAnswer = c.dialogAnswer;
        t.printer.endOk = c.printerTakesIt;
        std::string why;
        EXPECT_FALSE(form.RunCommandLinePrint(why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

TEST_F(PreviewPrint, WithoutPrintOnTheCommandLineNothingIsLoadedOrPrinted) {
    TestProgram::WriteFile(t.work / "Line3.ppv", "Vimo Preview 0.9\r\n");
    ASSERT_EQ(form.HandleCommandLine({"Line3.ppv"}), 0);
    // The error number is cleared here, so any nonzero value afterwards could only come from a
    // load. This sheet would fail to load, so a zero proves it was never loaded.
    t.p().textfil.FeilNr = 0;

    std::string why;
    EXPECT_FALSE(form.RunCommandLinePrint(why));

    EXPECT_EQ(t.p().textfil.FeilNr, 0);
    EXPECT_TRUE(t.printer.titles.empty());
    EXPECT_EQ(t.dialogs.printDialogs, 0);
}

}  // namespace

namespace {

struct TitleCase {
    const char* source;  // SourceFileName
    const char* sheet;   // SheetFileName
    const char* job;     // SpoolJobName
    const char* title;
};

// In these cases, the source file's name is used while the sheet is the source itself or the sheet
// made beside it. A spool job's name wins whenever one is set. Otherwise the sheet's own file name
// is used.
TEST(PreviewJobTitle, NamesTheSourceFileOfTheSheetBeingPrinted) {
    const TitleCase cases[] = {
        {"/jobs/Line1.PCF", "/jobs/Line1.ppv", "", "Line1.PCF"},
        {"/jobs/Line2.ppv", "/jobs/Line2.ppv", "", "Line2.ppv"},
        // A later spool job: the command line's file no longer applies, and
        // the job is named by its own name, not by the hidden file it is in.
        {"/jobs/Line1.PCF", "/spool/.Line7.PCF.claim-pc-1.ppv", "Line7.PCF", "Line7.PCF"},
        {"", "/spool/.Line8.ppv.claim-pc-1", "Line8.ppv", "Line8.ppv"},
        {"/jobs/Line1.PCF", "/spool/Line9.ppv", "", "Line9.ppv"},
    };
    for (const auto& c : cases) {
        // A fresh program for each case keeps the names set on one form out of the next.
        TestProgram t;
        TPreviewForm f(t.p());
        f.SourceFileName = c.source;
        f.SheetFileName = c.sheet;
        f.SpoolJobName = c.job;
        EXPECT_EQ(f.JobTitle(), c.title) << c.source << " | " << c.sheet;
    }
}

}  // namespace
