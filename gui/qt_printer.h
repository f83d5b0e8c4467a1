#pragma once
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/qt_canvas.h"
#include "platform/output_file.h"
#include "platform/printer.h"

// The process's printer: the CUPS queues in the order CUPS lists them, then
// the built-in "PDF file" printer. Every document is drawn into a temporary
// PDF laid out like the queue's page; only a PDF that was written completely
// is handed to CUPS with libcups, so the job can be followed by its id. The
// "PDF file" printer writes its PDF under a temporary name in its folder and
// names it after the job once complete, one file whatever the number of copies.
class QtPrinter : public Printer {
  public:
    static constexpr const char* kPdfPrinterName = "PDF file";

    QtPrinter();
    ~QtPrinter() override;

    // Where the "PDF file" printer writes its sheets (a folder ending in "/").
    void SetPdfFolderProvider(std::function<std::string()> provider);

    std::vector<std::string> Printers() override;
    int PrinterIndex() const override;
    void SetPrinterIndex(int index) override;
    void SetOrientation(Orientation orientation) override;
    int PageWidth() override;
    int PageHeight() override;
    bool BeginDoc(const std::string& title) override;
    Canvas& PageCanvas() override;
    bool NewPage() override;
    bool EndDoc() override;
    void AbandonDoc() override { CloseDocument(); }
    bool Printing() override;
    bool PrintDrawing(const DrawingJob& drawing) override;
    PrintJobStatus FollowLastJob() override;
    int LastJobNumber() const override { return jobId_; }
    std::string LastError() const override;
    std::string LastFileWritten() const override { return lastPdfFile_; }
    std::string OutputFolder() override;
    bool DrawingAtFault() const override { return drawingAtFault_; }
    bool QueueAcceptsJobs() override;

    // The CUPS job of the last document handed over; 0 when none.
    int LastJobId() const { return jobId_; }
    // The file the "PDF file" printer wrote last.
    const std::string& LastPdfFile() const { return lastPdfFile_; }

    // A file name in the folder for a sheet of this title: the title without
    // its extension, then ".pdf"; "-1", "-2", ... added before ".pdf" while a
    // file of that name exists.
    static std::string FreePdfPath(const std::string& folder, const std::string& title);

  private:
    class PdfSink;
    struct PageSetup {
        QPageLayout layout;
        int resolution = 1200;
    };
    bool CurrentIsPdfFile() const;
    PageSetup CurrentPageSetup();
    // The job's state in CUPS, 0 when CUPS does not know it (any more), -1
    // when the scheduler did not answer.
    int QueryJobState();
    // Whether the queue has been stopped (cupsdisable): it holds every job.
    static bool QueueStopped(const std::string& queue);
    bool Fail(const std::string& why);
    // A drawing that cannot be printed as it is (not what its name says,
    // nothing on it, no renderer for it): a failure of the drawing's own.
    bool RefuseDrawing(const std::string& why);
    void CloseDocument();
    // Ends the drawing and closes the temporary PDF; false when any of it
    // could not be written.
    bool FinishPdf(std::string& error);
    // A new job on the current printer: no job id, no failure yet.
    void StartJob(const std::string& title);
    // The job's document file, in the "PDF file" printer's folder or private.
    bool CreateOutput();
    bool PlacePdfFile();
    bool SubmitToQueue(const std::string& pdf, bool fitToPage);
    bool HandOverPdf(const std::string& pdf, bool fitToPage);
    // One page in the orientation holding the image at `placement`.
    bool PrintImagePage(const std::string& title, Orientation orientation, const QImage& image,
                        const QRectF& placement);
    // The current printer's page: the printable rect in device pixels (its
    // origin is the painter's) and the resolution, for a drawing or a
    // picture (the "PDF file" printer keeps a margin for them too).
    QRect DrawingArea(Orientation orientation, int& resolution);
    // Takes back a job that a stopped queue holds: cancelled by the spooler.
    void TakeBack();

    std::vector<std::string> queues_;
    int index_ = 0;
    Orientation orientation_ = Orientation::Portrait;
    std::function<std::string()> pdfFolder_;

    OutputFile output_;
    std::unique_ptr<PdfSink> file_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<QtCanvas> canvas_;
    std::string title_;
    std::string jobQueue_;

    // A canvas for drawing outside a document (nothing is kept).
    QImage scratchImage_;
    std::unique_ptr<QPainter> scratchPainter_;
    std::unique_ptr<QtCanvas> scratchCanvas_;

    int jobId_ = 0;
    bool failed_ = false;
    bool drawingAtFault_ = false;
    // Jobs that the spooler cancelled itself, told apart from a person's cancel.
    std::set<int> ownCancels_;
    std::string lastError_;
    std::string lastPdfFile_;
};
