#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "platform/drawing_renderer.h"

class Canvas;

enum class Orientation { Portrait, Landscape };

// What became of the last document handed to the print system, as far as is
// known now.
enum class PrintJobStatus {
    InProgress,  // waiting or printing
    Printed,     // completed, or nothing left to follow (a file was written)
    Cancelled,   // cancelled in the print system by someone else than the spooler
    Failed,      // refused, aborted, or taken back by the spooler itself
};

// A drawing of the spool folder to print.
struct DrawingJob {
    // The copy the spooler made of the drawing, in a folder only it can
    // write: read by name as often as needed, it is still what was taken.
    std::string path;
    // "pdf", "jpg", "dxf" or "dwg".
    std::string kind;
    // The print job's name: the drawing's file name.
    std::string title;
    // How a DXF or DWG drawing becomes PDF first.
    DrawingRendering rendering;
};

// The process's printer object: installed printers, the current one, the page
// and one document at a time.
class Printer {
  public:
    virtual ~Printer() = default;
    // Installed printer names in the platform's order; the built-in "PDF file"
    // printer comes last.
    virtual std::vector<std::string> Printers() = 0;
    virtual int PrinterIndex() const = 0;
    virtual void SetPrinterIndex(int index) = 0;
    std::string CurrentPrinterName() {
        auto names = Printers();
        int i = PrinterIndex();
        return i >= 0 && i < static_cast<int>(names.size()) ? names[i] : std::string();
    }
    virtual void SetOrientation(Orientation orientation) = 0;
    // Printable page size in device pixels in the current orientation.
    virtual int PageWidth() = 0;
    virtual int PageHeight() = 0;
    // Begins a document of one or more pages; false when the printer cannot.
    virtual bool BeginDoc(const std::string& title) = 0;
    // The page canvas; valid between BeginDoc and EndDoc.
    virtual Canvas& PageCanvas() = 0;
    // Ends the page drawn so far and begins the next page of the same
    // document, on the same canvas; false when the printer cannot.
    virtual bool NewPage() = 0;
    // Ends the document and hands it to the print system once it is complete;
    // false when that failed (nothing was handed over).
    virtual bool EndDoc() = 0;
    // Ends the document without handing any of it to the print system.
    virtual void AbandonDoc() = 0;
    // Prints a drawing on the current printer, as one document: a PDF as it
    // is, a picture or a rendered CAD drawing fitted onto one page. False when
    // it could not be handed over (the reason in LastError); once handed over
    // it is followed with Printing and FollowLastJob, as a sheet is.
    virtual bool PrintDrawing(const DrawingJob& drawing) = 0;
    // Asks only: whether the last document handed over is still waiting or
    // printing.
    virtual bool Printing() = 0;
    // Follows the last document one step and records the verdict: a job that
    // a stopped queue holds is taken back (cancelled by the spooler itself,
    // a failed print).
    virtual PrintJobStatus FollowLastJob() = 0;
    // The print system's number of the last document; 0 when none.
    virtual int LastJobNumber() const = 0;
    // A short text saying why the last document failed.
    virtual std::string LastError() const = 0;
    // Whether the last drawing failed for what it is (no PDF, a picture that
    // does not decode, no renderer or converter for it, an empty page), which
    // only a change of the drawing or of a setting mends; false for a failure
    // of the print system (a stopped queue, a full disk).
    virtual bool DrawingAtFault() const { return false; }
    // Whether the current printer's queue takes jobs and prints them now:
    // false while it is stopped or refuses jobs. A printer without a queue
    // always does.
    virtual bool QueueAcceptsJobs() { return true; }
    // The file the last document was written to (the "PDF file" printer);
    // empty for a print queue.
    virtual std::string LastFileWritten() const { return {}; }
    // The folder the current printer writes its documents into (the "PDF
    // file" printer's folder); empty for a print queue.
    virtual std::string OutputFolder() { return {}; }

    // Copies of every document handed over from now on; one print job each.
    static constexpr int kMaxCopies = 999;
    void SetCopies(int copies) { copies_ = std::clamp(copies, 1, kMaxCopies); }
    int Copies() const { return copies_; }

  private:
    int copies_ = 1;
};
