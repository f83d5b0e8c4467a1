#include "gui/qt_printer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "gui/drawing_page.h"

namespace {

QString ToQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QPageLayout::Orientation ToQt(Orientation o) {
    return o == Orientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
}

bool IsActiveJobState(int state) {
    // A stopped job has not printed yet either: its queue was stopped.
    return state == IPP_JSTATE_PENDING || state == IPP_JSTATE_HELD ||
           state == IPP_JSTATE_PROCESSING || state == IPP_JSTATE_STOPPED;
}

bool IsFailedJobState(int state) {
    return state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED;
}

std::string SafeStem(const std::string& title) {
    std::string stem = std::filesystem::path(title).stem().string();
    for (char& ch : stem)
        if (ch == '/' || ch == '\\')
            ch = '_';
    return stem.empty() ? std::string("sheet") : stem;
}

}  // namespace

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
    tempFile_.reset();
}

void QtPrinter::StartJob(const std::string& title) {
    CloseDocument();
    jobId_ = 0;
    failed_ = false;
    lastError_.clear();
    title_ = title;
    jobQueue_ = CurrentIsPdfFile() ? std::string() : queues_[index_];
}

bool QtPrinter::BeginDoc(const std::string& title) {
    StartJob(title);

    tempFile_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/vimoprn-XXXXXX.pdf");
    if (!tempFile_->open())
        return Fail("kan ikke lage midlertidig fil");
    tempFile_->close();

    PageSetup setup = CurrentPageSetup();
    writer_ = std::make_unique<QPdfWriter>(tempFile_->fileName());
    writer_->setResolution(setup.resolution);
    writer_->setPageLayout(setup.layout);
    writer_->setTitle(ToQString(title));
    writer_->setCreator(QStringLiteral("vimoprn"));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer_.get()))
        return Fail("kan ikke tegne siden");
    canvas_ = std::make_unique<QtCanvas>(*painter_);
    return true;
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
    for (int n = 1; std::filesystem::exists(candidate, ec); ++n)
        candidate = path + stem + "-" + std::to_string(n) + ".pdf";
    return candidate;
}

bool QtPrinter::EndDoc() {
    if (!painter_)
        return Fail(lastError_.empty() ? "ingen utskrift er startet" : lastError_);
    canvas_.reset();
    painter_->end();
    painter_.reset();
    writer_.reset();  // the PDF is complete once the writer is gone
    const std::string temp = tempFile_->fileName().toStdString();
    const bool handedOver = HandOver(temp, false);
    tempFile_.reset();
    return handedOver;
}

bool QtPrinter::HandOver(const std::string& pdf, bool fitToPage) {
    if (jobQueue_.empty())
        return PlaceInPdfFolder(pdf);
    // A stopped queue would take the job and hold it for an unknown time; the
    // job is kept in the spool folder instead and tried again later.
    if (QueueStopped(jobQueue_))
        return Fail("utskriftskøen " + jobQueue_ + " er stoppet");
    int optionCount = 0;
    cups_option_t* options = nullptr;
    if (fitToPage)
        optionCount = cupsAddOption("fit-to-page", "true", optionCount, &options);
    jobId_ = cupsPrintFile(jobQueue_.c_str(), pdf.c_str(), title_.c_str(), optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (jobId_ == 0) {
        const char* why = cupsLastErrorString();
        return Fail(why && *why ? why : "utskriftskøen tok ikke imot jobben");
    }
    return true;
}

namespace {

// Copies the file to a new hidden name in the folder; the error number when
// it cannot, 0 when it could.
int CopyToHiddenFile(const std::string& source, const std::string& folder, std::string& copy) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    std::random_device random;
    int out = -1;
    for (int attempt = 0; attempt < 100 && out < 0; ++attempt) {
        copy = folder + ".vimoprn-" + std::to_string(random()) + ".part";
        out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (out < 0 && errno != EEXIST)
            break;
    }
    int error = out < 0 ? errno : 0;
    char buffer[65536];
    while (error == 0) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            error = errno == EINTR ? 0 : errno;
            continue;
        }
        for (ssize_t done = 0; error == 0 && done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w > 0)
                done += w;
            else if (w == 0 || errno != EINTR)
                error = w == 0 ? EIO : errno;
        }
    }
    ::close(in);
    if (out >= 0 && ::close(out) != 0 && error == 0)
        error = errno;
    if (error != 0 && out >= 0)
        ::unlink(copy.c_str());
    return error;
}

// Gives the file the name unless a file of that name exists; errno EEXIST then.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that kind of rename: a hard link never replaces either.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

}  // namespace

bool QtPrinter::PlaceInPdfFolder(const std::string& pdf) {
    std::string folder = pdfFolder_ ? pdfFolder_() : std::string();
    if (folder.empty())
        return Fail("ingen mappe for PDF-filer");
    if (folder.back() != '/')
        folder += '/';
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Written under a hidden name and named only when complete, so that no one
    // takes a half-written file; a name taken meanwhile is never replaced.
    std::string copy;
    if (const int error = CopyToHiddenFile(pdf, folder, copy); error != 0)
        return Fail((QFileInfo(ToQString(folder)).isWritable() ? "kan ikke skrive PDF-filen i "
                                                               : "kan ikke skrive i ") +
                    folder + ": " + std::strerror(error));
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string target = FreePdfPath(folder, title_);
        if (RenameNoReplace(copy, target)) {
            lastPdfFile_ = target;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    ::unlink(copy.c_str());
    return Fail("kan ikke skrive PDF-filen i " + folder);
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
    // A file the spooler may not read is said to be so, not taken for a bad drawing.
    const int fd = ::open(drawing.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Fail("cannot read the drawing: " + std::string(std::strerror(errno)));
    ::close(fd);
    const QString path = ToQString(drawing.path);
    std::string why;
    if (drawing.kind == "pdf") {
        if (!CheckPdf(path, why))
            return Fail(why);
        return HandOver(drawing.path, true);
    }
    int resolution = 0;
    if (drawing.kind == "jpg") {
        QImage picture;
        if (!LoadPicture(path, picture, why))
            return Fail(why);
        const Orientation orientation =
            picture.width() > picture.height() ? Orientation::Landscape : Orientation::Portrait;
        const QRect area = DrawingArea(orientation, resolution);
        return PrintImagePage(drawing.title, orientation, picture,
                              PicturePlacement(picture.size(), area, resolution));
    }
    RenderedPdf rendered;
    if (!rendered.Render(drawing.kind, drawing.path, drawing.rendering, why))
        return Fail(why);
    const QRect area = DrawingArea(Orientation::Landscape, resolution);
    // Drawn at the printer's resolution, up to what a print shows.
    const int dpi = std::min(resolution, kDrawingDpi);
    const QSize target(area.width() * dpi / resolution, area.height() * dpi / resolution);
    QImage page;
    if (!RenderDrawingPage(ToQString(rendered.Path()), target, dpi, page, why))
        return Fail(why);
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

int QtPrinter::QueryJobState() {
    if (jobId_ == 0)
        return 0;
    cups_job_t* jobs = nullptr;
    int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, jobQueue_.c_str(), 0, CUPS_WHICHJOBS_ALL);
    int state = 0;
    for (int i = 0; i < count; ++i)
        if (jobs[i].id == jobId_)
            state = jobs[i].state;
    cupsFreeJobs(count, jobs);
    return state;
}

bool QtPrinter::Printing() {
    if (jobId_ == 0)
        return false;
    int state = QueryJobState();
    // A job waiting on a queue that was stopped after it was handed over is
    // taken back, so that it cannot print later as well as at the next try.
    if ((state == IPP_JSTATE_PENDING || state == IPP_JSTATE_HELD) && QueueStopped(jobQueue_)) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, jobQueue_.c_str(), jobId_, 0);
        failed_ = true;
        lastError_ = "utskriftskøen " + jobQueue_ + " er stoppet";
        jobId_ = 0;
        return false;
    }
    if (IsFailedJobState(state) && !failed_) {
        failed_ = true;
        lastError_ = state == IPP_JSTATE_CANCELED ? "jobben ble avbrutt" : "jobben ble stoppet";
    }
    return IsActiveJobState(state);
}

bool QtPrinter::LastJobFailed() {
    if (!failed_ && jobId_ != 0)
        Printing();
    return failed_;
}

std::string QtPrinter::LastError() const {
    return lastError_;
}
