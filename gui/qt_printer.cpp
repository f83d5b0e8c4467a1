#include "gui/qt_printer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "env/cp1252.h"
#include "gui/drawing_page.h"
#include "gui/qt_text.h"
#include "platform/file_copy.h"

namespace {

QPageLayout::Orientation ToQt(Orientation o) {
    return o == Orientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
}

// The state of a job that the scheduler could not be asked about.
constexpr int kJobStateUnknown = -1;

bool IsActiveJobState(int state) {
    // A stopped job has not printed yet either: its queue was stopped.
    return state == IPP_JSTATE_PENDING || state == IPP_JSTATE_HELD ||
           state == IPP_JSTATE_PROCESSING || state == IPP_JSTATE_STOPPED ||
           state == kJobStateUnknown;
}

// Not printing yet: a stopped queue holds such a job for as long as it is stopped.
bool IsWaitingJobState(int state) {
    return state == IPP_JSTATE_PENDING || state == IPP_JSTATE_HELD || state == IPP_JSTATE_STOPPED;
}

std::string SafeStem(const std::string& title) {
    std::string stem = std::filesystem::path(title).stem().string();
    for (char& ch : stem)
        if (ch == '/' || ch == '\\')
            ch = '_';
    return stem.empty() ? std::string("sheet") : stem;
}

}  // namespace

// The PDF writer's output on a file descriptor. Unlike a buffered file it
// keeps the first failed write, so that a page cut short by a full disk is
// never taken for a complete one.
class QtPrinter::PdfSink : public QIODevice {
  public:
    explicit PdfSink(int fd) : fd_(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    int Failure() const { return failure_; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (failure_ != 0)
            return -1;
        qint64 done = 0;
        while (done < size) {
            const ssize_t n = ::write(fd_, data + done, static_cast<size_t>(size - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                failure_ = n < 0 ? errno : EIO;
                return -1;
            }
            done += n;
        }
        return done;
    }

  private:
    int fd_;
    int failure_ = 0;
};

QtPrinter::QtPrinter() {
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        queues_.push_back(name.toStdString());
    // The default queue is current; with no queue at all the "PDF file" printer.
    const std::string def = QPrinterInfo::defaultPrinterName().toStdString();
    index_ = 0;
    for (std::size_t i = 0; i < queues_.size(); ++i)
        if (queues_[i] == def)
            index_ = static_cast<int>(i);
}

QtPrinter::~QtPrinter() {
    CloseDocument();
}

void QtPrinter::SetPdfFolderProvider(std::function<std::string()> provider) {
    pdfFolder_ = std::move(provider);
}

std::vector<std::string> QtPrinter::Printers() {
    std::vector<std::string> names = queues_;
    names.push_back(kPdfPrinterName);
    return names;
}

int QtPrinter::PrinterIndex() const {
    return index_;
}

void QtPrinter::SetPrinterIndex(int index) {
    // An index outside the list keeps the current printer, as the printer
    // object of the platform refuses it.
    if (index >= 0 && index <= static_cast<int>(queues_.size()))
        index_ = index;
}

void QtPrinter::SetOrientation(Orientation orientation) {
    orientation_ = orientation;
}

namespace {
constexpr int kPdfFileResolution = 600;
constexpr int kDrawingDpi = 600;
constexpr double kPdfFileDrawingMarginMm = 5;
}  // namespace

bool QtPrinter::CurrentIsPdfFile() const {
    return index_ >= static_cast<int>(queues_.size());
}

QtPrinter::PageSetup QtPrinter::CurrentPageSetup() {
    PageSetup setup;
    if (CurrentIsPdfFile()) {
        setup.layout = QPageLayout(QPageSize(QPageSize::A4), ToQt(orientation_),
                                   QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        // The sheet's pen widths are device pixels, drawn for the shop's printers
        // of about 600 dots per inch; at that resolution a PDF sheet looks the same.
        setup.resolution = kPdfFileResolution;
        return setup;
    }
    QPrinter printer(QPrinterInfo::printerInfo(ToQString(queues_[index_])),
                     QPrinter::HighResolution);
    printer.setPageOrientation(ToQt(orientation_));
    setup.layout = printer.pageLayout();
    setup.resolution = printer.resolution() > 0 ? printer.resolution() : 1200;
    return setup;
}

int QtPrinter::PageWidth() {
    PageSetup s = CurrentPageSetup();
    return s.layout.paintRectPixels(s.resolution).width();
}

int QtPrinter::PageHeight() {
    PageSetup s = CurrentPageSetup();
    return s.layout.paintRectPixels(s.resolution).height();
}

bool QtPrinter::RefuseDrawing(const std::string& why) {
    drawingAtFault_ = true;
    return Fail(why);
}

bool QtPrinter::Fail(const std::string& why) {
    failed_ = true;
    lastError_ = why;
    CloseDocument();
    return false;
}

void QtPrinter::CloseDocument() {
    canvas_.reset();
    if (painter_ && painter_->isActive())
        painter_->end();
    painter_.reset();
    writer_.reset();
    file_.reset();
    output_.Discard();
}

void QtPrinter::StartJob(const std::string& title) {
    CloseDocument();
    jobId_ = 0;
    failed_ = false;
    drawingAtFault_ = false;
    lastError_.clear();
    lastPdfFile_.clear();
    title_ = title;
    jobQueue_ = CurrentIsPdfFile() ? std::string() : queues_[index_];
}

// The "PDF file" printer writes in its own folder, with the file mode any
// file of the user gets; a queue's document is private until handed over.
bool QtPrinter::CreateOutput() {
    std::string error;
    if (jobQueue_.empty()) {
        const std::string folder = pdfFolder_ ? pdfFolder_() : std::string();
        if (folder.empty())
            return Fail("ingen mappe for PDF-filer");
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (!output_.Create(folder, SafeStem(title_) + ".pdf", 0666, error))
            return Fail(error);
    } else if (!output_.Create(QDir::tempPath().toStdString(), "vimoprn.pdf", 0600, error)) {
        return Fail(error);
    }
    return true;
}

bool QtPrinter::BeginDoc(const std::string& title) {
    StartJob(title);
    if (!CreateOutput())
        return false;
    file_ = std::make_unique<PdfSink>(output_.Descriptor());

    PageSetup setup = CurrentPageSetup();
    writer_ = std::make_unique<QPdfWriter>(file_.get());
    writer_->setResolution(setup.resolution);
    writer_->setPageLayout(setup.layout);
    writer_->setTitle(ToQString(Utf8OrCp1252(title)));
    writer_->setCreator(QStringLiteral("vimoprn"));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer_.get()))
        return Fail("kan ikke tegne siden");
    canvas_ = std::make_unique<QtCanvas>(*painter_);
    return true;
}

bool QtPrinter::NewPage() {
    if (!writer_ || !painter_ || !painter_->isActive())
        return false;
    // The painter and its drawing state go on onto the next page of the PDF.
    return writer_->newPage();
}

Canvas& QtPrinter::PageCanvas() {
    if (canvas_)
        return *canvas_;
    if (!scratchCanvas_) {
        scratchImage_ = QImage(16, 16, QImage::Format_RGB32);
        scratchPainter_ = std::make_unique<QPainter>(&scratchImage_);
        scratchCanvas_ = std::make_unique<QtCanvas>(*scratchPainter_);
    }
    return *scratchCanvas_;
}

std::string QtPrinter::FreePdfPath(const std::string& folder, const std::string& title) {
    const std::string stem = SafeStem(title);
    std::string path = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::error_code ec;
    std::string candidate = path + stem + ".pdf";
    for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(candidate, ec)); ++n)
        candidate = path + stem + "-" + std::to_string(n) + ".pdf";
    return candidate;
}

bool QtPrinter::FinishPdf(std::string& error) {
    canvas_.reset();
    const bool drawn = painter_->end();
    painter_.reset();
    writer_.reset();  // the writer puts the end of the PDF out when it goes
    const int failure = file_->Failure();
    file_.reset();
    if (!drawn || failure != 0) {
        error = "kan ikke skrive PDF-filen " + output_.TempPath() +
                (failure != 0 ? std::string(": ") + std::strerror(failure) : std::string());
        output_.Discard();
        return false;
    }
    return output_.Close(error);
}

bool QtPrinter::EndDoc() {
    if (!painter_)
        return Fail(lastError_.empty() ? "ingen utskrift er startet" : lastError_);
    std::string error;
    if (!FinishPdf(error))
        return Fail(error);
    return jobQueue_.empty() ? PlacePdfFile() : SubmitToQueue(output_.TempPath(), false);
}

// The complete PDF gets the first free name after the job; a name taken
// meanwhile by someone else is skipped, never replaced. It is one file of the
// sheet, whatever the number of copies.
bool QtPrinter::PlacePdfFile() {
    const std::string folder =
        std::filesystem::path(output_.TempPath()).parent_path().string() + "/";
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string target = FreePdfPath(folder, title_);
        bool taken = false;
        std::string error;
        if (output_.Place(target, taken, error)) {
            lastPdfFile_ = target;
            return true;
        }
        if (!taken)
            return Fail(error);
    }
    return Fail("ingen ledig filnavn for " + title_ + " i " + folder);
}

bool QtPrinter::SubmitToQueue(const std::string& pdf, bool fitToPage) {
    // A stopped queue would take the job and hold it for an unknown time; the
    // job is kept in the spool folder instead and tried again later.
    if (QueueStopped(jobQueue_)) {
        output_.Discard();
        return Fail("utskriftskøen " + jobQueue_ + " er stoppet");
    }
    // The queue makes the copies of the one job.
    cups_option_t* options = nullptr;
    int optionCount = 0;
    if (Copies() > 1)
        optionCount =
            cupsAddOption("copies", std::to_string(Copies()).c_str(), optionCount, &options);
    if (fitToPage)
        optionCount = cupsAddOption("fit-to-page", "true", optionCount, &options);
    // The print system takes a job's name as UTF-8 only; a name from a
    // Windows share may be Windows-1252.
    const std::string jobName = Utf8OrCp1252(title_);
    jobId_ = cupsPrintFile(jobQueue_.c_str(), pdf.c_str(), jobName.c_str(), optionCount, options);
    cupsFreeOptions(optionCount, options);
    output_.Discard();
    if (jobId_ == 0) {
        const char* why = cupsLastErrorString();
        return Fail(why && *why ? why : "utskriftskøen tok ikke imot jobben");
    }
    return true;
}

// A complete PDF of someone else's (a drawing) printed as it is: to the
// queue, or copied into the "PDF file" printer's folder, where it is named
// only once the copy is complete.
bool QtPrinter::HandOverPdf(const std::string& pdf, bool fitToPage) {
    if (!jobQueue_.empty())
        return SubmitToQueue(pdf, fitToPage);
    if (!CreateOutput())
        return false;
    const int in = ::open(pdf.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    int failure = in < 0 ? errno : CopyDescriptor(in, output_.Descriptor());
    if (in >= 0)
        ::close(in);
    std::string error;
    if (failure != 0) {
        output_.Discard();
        return Fail("kan ikke skrive PDF-filen " + output_.TempPath() + ": " +
                    std::strerror(failure));
    }
    if (!output_.Close(error))
        return Fail(error);
    return PlacePdfFile();
}

QRect QtPrinter::DrawingArea(Orientation orientation, int& resolution) {
    const Orientation sheetOrientation = orientation_;
    orientation_ = orientation;
    PageSetup setup = CurrentPageSetup();
    orientation_ = sheetOrientation;
    resolution = setup.resolution;
    QRect area(QPoint(0, 0), setup.layout.paintRectPixels(setup.resolution).size());
    if (CurrentIsPdfFile()) {
        // Paper has no printable edge: a PDF meant for printing later keeps one.
        const int margin =
            static_cast<int>(std::lround(kPdfFileDrawingMarginMm / 25.4 * resolution));
        area.adjust(margin, margin, -margin, -margin);
    }
    return area;
}

bool QtPrinter::PrintImagePage(const std::string& title, Orientation orientation,
                               const QImage& image, const QRectF& placement) {
    const Orientation sheetOrientation = orientation_;
    orientation_ = orientation;
    const bool begun = BeginDoc(title);
    orientation_ = sheetOrientation;
    if (!begun)
        return false;
    // A drawing's lines stay sharp; a photograph may be stored as one.
    painter_->setRenderHint(QPainter::LosslessImageRendering, image.depth() == 1);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, image.depth() > 1);
    painter_->drawImage(placement, image);
    return EndDoc();
}

bool QtPrinter::PrintDrawing(const DrawingJob& drawing) {
    StartJob(drawing.title);
    const QString path = ToQString(drawing.path);
    std::string why;
    if (drawing.kind == "pdf") {
        if (!CheckPdf(path, why))
            return RefuseDrawing(why);
        return HandOverPdf(drawing.path, true);
    }
    int resolution = 0;
    if (drawing.kind == "jpg") {
        // Its size first, from its header: a picture too large to decode is
        // refused before it costs anything.
        QSize own;
        if (!PictureSize(path, own, why))
            return RefuseDrawing(why);
        const Orientation orientation =
            own.width() > own.height() ? Orientation::Landscape : Orientation::Portrait;
        const QRect area = DrawingArea(orientation, resolution);
        const QRectF placement = PicturePlacement(own, area, resolution);
        // Decoded at no more pixels than the page shows of it.
        const QSize most(
            static_cast<int>(std::ceil(placement.width() * kPictureDpi / resolution)),
            static_cast<int>(std::ceil(placement.height() * kPictureDpi / resolution)));
        QImage picture;
        if (!LoadPicture(path, most, picture, why))
            return RefuseDrawing(why);
        return PrintImagePage(drawing.title, orientation, picture, placement);
    }
    RenderedPdf rendered;
    if (!rendered.Render(drawing.kind, drawing.path, drawing.rendering, why))
        return RefuseDrawing(why);
    const QRect area = DrawingArea(Orientation::Landscape, resolution);
    // Drawn at the printer's resolution, up to what a print shows.
    const int dpi = std::min(resolution, kDrawingDpi);
    const QSize target(area.width() * dpi / resolution, area.height() * dpi / resolution);
    // Drawing the rendered page has the renderer's time limit too.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::seconds(std::max(1, drawing.rendering.timeoutSeconds));
    const std::function<bool()> giveUp = [&] {
        return std::chrono::steady_clock::now() > deadline ||
               (drawing.rendering.stopRequested && drawing.rendering.stopRequested());
    };
    QImage page;
    if (!RenderDrawingPage(ToQString(rendered.Path()), target, dpi, giveUp, page, why))
        return RefuseDrawing(why);
    const QSizeF placedSize(page.width() * static_cast<double>(resolution) / dpi,
                            page.height() * static_cast<double>(resolution) / dpi);
    return PrintImagePage(drawing.title, Orientation::Landscape, page,
                          FittedRect(placedSize, area));
}

bool QtPrinter::QueueStopped(const std::string& queue) {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
    if (!dest)
        return false;
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    bool stopped = state && std::atoi(state) == IPP_PSTATE_STOPPED;
    cupsFreeDests(1, dest);
    return stopped;
}

bool QtPrinter::QueueAcceptsJobs() {
    if (CurrentIsPdfFile())
        return true;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queues_[index_].c_str(), nullptr);
    if (!dest)
        return false;
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const char* accepting =
        cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool takes = !(state && std::atoi(state) == IPP_PSTATE_STOPPED) &&
                       !(accepting && std::strcmp(accepting, "false") == 0);
    cupsFreeDests(1, dest);
    return takes;
}

// Asks CUPS for this one job's state by its id (Get-Job-Attributes), never
// for the queue's list: CUPS gives at most 500 jobs of a list, and a long
// history would hide the job.
int QtPrinter::QueryJobState() {
    if (jobId_ == 0)
        return 0;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/jobs/%d", jobId_);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    static const char* const kWanted[] = {"job-state"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr,
                  kWanted);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    // A job CUPS no longer knows has left its history; a scheduler that did
    // not answer says nothing about the job, which is then looked at again.
    int state = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND ? 0 : kJobStateUnknown;
    if (response) {
        if (ipp_attribute_t* attr = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
            state = ippGetInteger(attr, 0);
        ippDelete(response);
    }
    return state;
}

bool QtPrinter::Printing() {
    if (failed_ || jobId_ == 0)
        return false;
    return IsActiveJobState(QueryJobState());
}

void QtPrinter::TakeBack() {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, jobQueue_.c_str(), jobId_, 0);
    ownCancels_.insert(jobId_);
    failed_ = true;
    lastError_ = "utskriftskøen " + jobQueue_ + " er stoppet";
}

PrintJobStatus QtPrinter::FollowLastJob() {
    if (failed_)
        return PrintJobStatus::Failed;
    if (jobId_ == 0)
        return PrintJobStatus::Printed;
    const int state = QueryJobState();
    // A job that a queue stopped after it was handed over is taken back, so
    // that it cannot print later as well as at the next try.
    if (IsWaitingJobState(state) && QueueStopped(jobQueue_)) {
        TakeBack();
        return PrintJobStatus::Failed;
    }
    if (state == IPP_JSTATE_CANCELED && !ownCancels_.count(jobId_))
        return PrintJobStatus::Cancelled;
    if (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED) {
        failed_ = true;
        lastError_ = state == IPP_JSTATE_CANCELED ? "jobben ble tatt tilbake"
                                                  : "utskriftssystemet avbrøt jobben";
        return PrintJobStatus::Failed;
    }
    return IsActiveJobState(state) ? PrintJobStatus::InProgress : PrintJobStatus::Printed;
}

std::string QtPrinter::OutputFolder() {
    return CurrentIsPdfFile() && pdfFolder_ ? pdfFolder_() : std::string();
}

std::string QtPrinter::LastError() const {
    return lastError_;
}
