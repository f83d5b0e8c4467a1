#pragma once
#include <string>
#include <vector>

#include "preview/sheet_table.h"
#include "sheet/sheet_layout.h"

class Program;
class Canvas;

// The preview window: holds one loaded sheet, draws and prints it. It is never
// shown; its fields are the sheet's values.
class TPreviewForm {
  public:
    explicit TPreviewForm(Program& program);

    // The loaded sheet (set by HentVisning).
    SheetTable bTabell;
    std::string Prosjekt, SFI, ror;
    bool Din2605 = false;
    bool Boying = false;
    double sveisegap = 0;
    double FlensFremtrekk = 0;
    int GlobalRoter = 0;
    double GlobalRoterX = 0, GlobalRoterY = 0, GlobalRoterZ = 0;
    std::string SourceText = "VIMO";
    std::string SpecText = " -not defined-";
    // Whether a wrong-version file gets a dialog; the spooler window clears it.
    bool ShowVersionDialog = true;

    // The drawing context, set by the print operation.
    int pixelprmm = 1;
    int PageWidth = 0;
    int PageHeight = 0;

    // Module-level values of the preview unit.
    std::string SheetFileName = "vimo.ppv";
    // The spool job that the sheet belongs to, by its own file name; empty
    // outside the spool cycle. While it is set, the job names the print job,
    // and SheetFileName (a file of a folder that others write, perhaps under
    // a claim name) is read without following a link.
    std::string SpoolJobName;
    // How lines name SheetFileName while SpoolJobName is set.
    std::string SpoolSheetShown;
    bool UnattendedPrint = false;
    bool CommandLinePrint = false;

    // Start-up handling of the command line (at creation). Returns 0, or the
    // error number of a failed conversion to end the program with (and its
    // reason in CommandLineError).
    int HandleCommandLine(const std::vector<std::string>& args);
    std::string CommandLineError;
    // After all windows exist: the "-print" run of the command line. True
    // when the sheet was printed; otherwise the reason is in `why`.
    bool RunCommandLinePrint(std::string& why);
    // The warnings of the conversion of the PCF named on the command line (and
    // that it gave nothing to show), each a line for standard error that
    // begins with its severity word.
    std::vector<std::string> CommandLineWarnings;
    // Takes the last conversion's warnings into CommandLineWarnings, with the
    // warning for a sheet that shows nothing (no part, or no part of any
    // length), which is logged too.
    void TakeConversionWarnings(const std::string& pcfPath);
    // Why the last conversion failed, for the command line ("konvertering av
    // ... feilet med feil N" and what the PCF held that made it fail).
    std::string ConversionError(const std::string& pcfPath) const;

    // Outcomes of a load of their own.
    static constexpr int kWrongVersion = 99001;
    // A bending sheet without a usable bender: nothing may be printed of it.
    static constexpr int kNoBender = 99002;
    // A sheet file that holds more part rows than a sheet may have.
    static constexpr int kTooManyRows = 99003;

    // Loads SheetFileName; the outcome is in FeilNr, 0 after a clean load.
    void HentVisning();
    // Makes sure that a bender with a row for the sheet's pipe size is in
    // force, asking the operator when one can answer, and rewrites pipe and
    // bend lengths for it (bending view). Returns why there is no such bender,
    // empty when there is one; the lengths are then left as converted.
    std::string TestBending();
    // Why the last load found no bender for its sheet (its "FEIL:" line
    // without the severity word), empty when it did not fail so.
    std::string LastLoadError;
    // The sheet as the operator knows it, for messages: the job's file and
    // the pipe name.
    std::string SheetName() const;
    // Lays the loaded sheet out for the drawing context, measuring texts on
    // the canvas it will be drawn on; returns the number of pages.
    int LayOutPages(Canvas& measure);
    // The layout that LayOutPages made last.
    const SheetLayout& Layout() const { return layout_; }
    // Draws page `index` (from 0) of the sheet as laid out last.
    void CanvasPrintPage(Canvas& canvas, int index);
    // Lays the sheet out and draws its first page on the canvas.
    void CanvasPrint(Canvas& canvas);
    // Prints the loaded sheet on the current printer. Returns true when the
    // page was handed to the print system, false when nothing was printed
    // (dialog cancelled or a failed print; a failure is reported).
    bool Skriv1Click();
    // The print job's title: the name of the source file of the sheet.
    std::string JobTitle() const;
    // The last failed print, for the caller's status line.
    std::string LastPrintError;
    // The file named on the command line (a PCF or PPV); the print job's
    // title names it while SheetFileName is that file or its converted sheet.
    std::string SourceFileName;

    // A path made absolute from the working folder, its case kept.
    std::string FullPath(const std::string& path) const;
    // The sheet path of a PCF path: the first ".pcf" (any case) removed and
    // ".ppv" appended; empty when the path holds no ".pcf".
    static std::string SheetPathFor(const std::string& path);

  private:
    bool FailPrint(const std::string& reason);
    // The steps of HentVisning; returns the load's outcome.
    int LoadSheet();
    // Why the bender in force cannot be used for this sheet, empty when it can.
    std::string MissingBender(bool chosenByOperator) const;
    // The pipe size index the bender data are taken at.
    int BendingSizeIndex() const;

    SheetLayout layout_;
    Program& program_;
};
