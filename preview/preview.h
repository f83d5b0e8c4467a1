#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pcf/sheet_sections.h"
#include "platform/canvas.h"
#include "preview/sheet_table.h"
#include "sheet/sheet_layout.h"

class Program;
class Canvas;
class PpvReader;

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
    // The facts of the sheet beyond its part rows (the sections after its
    // table): run starts, further pipelines, ... Emptied at each load; a
    // sheet without sections leaves it empty. Its items are kept in row order.
    SheetSections Sections;
    // Sections.welds' indices by the row each is drawn at: filled at load,
    // and by IndexWelds for welds set otherwise.
    std::vector<int> WeldsByRow;
    void IndexWelds();

    // Along the pipe (from the sections): whether `row` goes on from the row
    // before it (no run and no pipeline starts there, and it is not row 1).
    bool GoesOnFromRowBefore(int row) const;
    // Whether a run (or a further pipeline) starts at `row`.
    bool StartsRun(int row) const;
    // The mark of the run that starts at `row` ("FRA POS n", "SEPARAT DEL"),
    // empty when none is given.
    std::string RunMarkAt(int row) const;
    // The pipeline a row belongs to: 0 the header's, k the k-th of the
    // PIPELINES section.
    int PipelineOfRow(int row) const;
    int PipelineCount() const { return 1 + static_cast<int>(Sections.pipelines.size()); }
    // Whether the part of `row` is there already (EXISTING): drawn dotted,
    // without dimensions, and in no list or total.
    bool IsExisting(int row) const;
    // The welds drawn at `row`, as indices into Sections.welds in their
    // numbers' order: at the row's entry (a weld with a row after it) or at
    // its exit (a weld with no row after it).
    std::vector<int> WeldsAt(int row, bool atEntry) const;
    // The weld that joins the row to the next one; none where they are
    // bolted, screwed or not joined.
    const SheetWeld* WeldAfter(int row) const;
    // Whether a weld made in the field joins the row to the next one, so
    // that the shop's spool ends there.
    bool FieldWeldAfter(int row) const;
    // Whether the row is a flange bolted to a flange on the next row.
    bool BoltedToNext(int row) const;
    // The welds drawn at rows first..last, in their numbers' order.
    std::vector<int> WeldsOnRows(int first, int last) const;
    // The end preparation of a row's entry and exit; empty where none is known.
    const SheetRowEnds* EndsOf(int row) const;
    // The name of the shop's spool that a row belongs to (SPOOLS), empty for
    // a row of none; `startsThere` tells whether the spool starts at the row.
    const std::string& SpoolOfRow(int row, bool& startsThere) const;
    // A pipeline's name ("RØR:") and piping spec.
    const std::string& PipelineName(int pipeline) const;
    const std::string& PipelineSpec(int pipeline) const;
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
    // Asked between rows while a sheet is read and between pages while it is
    // printed: true gives the load or the print up (a time limit passed, the
    // program is to stop). Empty: never given up.
    std::function<bool()> GiveUp;
    // Why the last load or print was given up; empty when it was not.
    std::string GivenUp;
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
    // A bending sheet whose cut lengths the bender cannot give: a pipe
    // shorter than the bender's grip (its cut length would be negative), or
    // a bend of half a turn or more after a pipe (no tangent length).
    static constexpr int kPipeTooShort = 99004;
    // A sheet file with a row of more cells than a sheet has.
    static constexpr int kTooManyCells = 99005;
    // A load given up (GiveUp answered true).
    static constexpr int kGivenUp = 99006;

    // Loads SheetFileName; the outcome is in FeilNr, 0 after a clean load.
    void HentVisning();
    // What the bendability test found: 0, or kNoBender or kPipeTooShort with
    // the reason.
    struct BendingOutcome {
        int error = 0;
        std::string reason;
    };
    // Makes sure that a bender with a row for the pipe size of every pipe and
    // bend row is in force, asking the operator when one can answer, and
    // rewrites pipe and bend lengths for it, each row by the bender's row for
    // its own size (bending view). When there is no such bender, or a pipe is
    // shorter than the grip, the lengths are left as converted.
    BendingOutcome TestBending();
    // The outside diameter of a row's pipe: its own, the sheet's pipe size
    // for a row without one.
    double RowDiameter(int row) const;
    // Why the last load failed on its own terms (its "FEIL:" line without
    // the severity word), empty when it did not fail so.
    std::string LastLoadError;
    // The sheet as the operator knows it, for messages: the job's file and
    // the pipe name.
    std::string SheetName() const;
    // Lays the loaded sheet out for the drawing context, measuring texts on
    // the canvas it will be drawn on; returns the number of pages.
    int LayOutPages(Canvas& measure);
    // The layout that LayOutPages made last.
    const SheetLayout& Layout() const { return layout_; }
    // The firm's logo ("logo.bmp" in the working folder), read once for the
    // pages of a layout; nothing when there is none or it is no bitmap
    // (which the log says once).
    const std::optional<Bitmap>& Logo() const;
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
    // The sheet path of a PCF path, beside the PCF: the first ".pcf" (any
    // case) of the file's name removed and ".ppv" appended; empty when the
    // file's name holds no ".pcf".
    static std::string SheetPathFor(const std::string& path);

  private:
    bool FailPrint(const std::string& reason);
    // The steps of HentVisning; returns the load's outcome.
    int LoadSheet();
    void ReadSections(PpvReader& reader);
    // Why the bender in force cannot be used for this sheet, empty when it can.
    std::string MissingBender(bool chosenByOperator) const;
    // The pipe size index of a row without a diameter of its own.
    int BendingSizeIndex() const;
    // The sizes of pipe and bend rows that the bender in force has no row
    // for, as their diameters joined by ", "; empty when it has them all.
    std::string MissingSizes() const;

    SheetLayout layout_;
    Program& program_;
    mutable bool logoRead_ = false;
    mutable std::optional<Bitmap> logo_;
};
