/*
 * Turns one sheet into a PDF or PNG file instead of printing it. ExportSheet chooses the format
 * from the output's extension and creates the preview form if it is missing. It converts the
 * source to a sheet when the sheet is not current, then loads it with HentVisning. Finally it
 * draws through a QtCanvas: one A4 landscape PDF at 600 dpi, or one white 150 dpi PNG per page.
 * Every target is written through a QSaveFile, so the file on disk is replaced only by a complete
 * one. The return value is an exit status: 0 on success, 1 when the file cannot be written or the
 * sheet cannot be loaded, 2 for an unknown extension, or the converter's or loader's own error
 * number.
 */
#include "gui/sheet_export.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>

#include "app/program.h"
#include "gui/qt_canvas.h"
#include "gui/qt_text.h"
#include "preview/preview.h"

namespace {

// As the "PDF file" printer: the sheet's pen widths are device pixels, drawn
// for printers of about 600 dots per inch.
constexpr int kPdfResolution = 600;
constexpr int kPngResolution = 150;
// The divisor that turns the A4 portrait width into pixels per millimetre. At 600 dpi the 210 mm
// width is about 4960 pixels, and 4960 / 200 gives 24.
constexpr int kSheetHeightMm = 200;
// Failing to write and failing to load share status 1; only a wrong extension gives 2.
constexpr int kExitUnwritable = 1;
constexpr int kExitNotLoaded = 1;
constexpr int kExitUnknownFormat = 2;

enum class ExportFormat { None, Pdf, Png };

// The extension is compared in lower case, so "ark.PDF" is a PDF. "ark.pdf.bak" has the extension
// ".bak" and a name with no extension has none; both give None.
ExportFormat FormatOf(const std::string& out) {
    std::string ext = std::filesystem::path(out).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".pdf")
        return ExportFormat::Pdf;
    if (ext == ".png")
        return ExportFormat::Png;
    return ExportFormat::None;
}

// The drawing context of an A4 sheet at this resolution, as the print
// operation sets it for a printer without margins.
void SetDrawingContext(TPreviewForm& form, int resolution) {
    QPageLayout portrait(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    QPageLayout landscape(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0));
    // The max keeps pixelprmm at 1 or more even at a resolution too low for 200 pixels across.
    form.pixelprmm = std::max(1, portrait.paintRectPixels(resolution).width() / kSheetHeightMm);
    form.PageWidth = landscape.paintRectPixels(resolution).width();
    form.PageHeight = landscape.paintRectPixels(resolution).height();
}

// Draws every page into the one PDF that the QSaveFile holds. It returns false when the painter
// cannot start, a new page cannot be added or the painter fails to end, and the caller then
// cancels the file.
bool DrawPdf(TPreviewForm& form, QSaveFile& file) {
    QPdfWriter writer(&file);
    writer.setResolution(kPdfResolution);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
    writer.setTitle(ToQString(form.JobTitle()));
    writer.setCreator(QStringLiteral("vimoprn"));
    // The form's pixel sizes are computed at the writer's own 600 dpi, so the form's coordinates
    // are the PDF's device pixels.
    SetDrawingContext(form, kPdfResolution);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    QtCanvas canvas(painter);
    // Layout measures texts with this painter, so it must run on the canvas that draws. The page
    // count it returns bounds the loop below.
    const int pages = form.LayOutPages(canvas);
    for (int page = 0; page < pages; ++page) {
        // The writer already starts with one page, so only the pages after the first ask for a new
        // one.
        if (page > 0 && !writer.newPage())
            return false;
        form.CanvasPrintPage(canvas, page);
    }
    return painter.end();
}

// The file of page n (from 1) of m: OUT itself for a one-page sheet,
// otherwise OUT with "-n" before its extension.
std::string PagePath(const std::string& out, int n, int m) {
    if (m == 1)
        return out;
    const std::filesystem::path path(out);
    return (path.parent_path() /
            (path.stem().string() + "-" + std::to_string(n) + path.extension().string()))
        .string();
}

// An image at the PNG's resolution, white.
QImage PngImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // 150 dpi is 150 / 0.0254, about 5905.5 dots per metre, rounded to 5906.
    const int dotsPerMeter = static_cast<int>(kPngResolution / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    return image;
}

bool DrawPng(TPreviewForm& form, QSaveFile& file, int page) {
    QImage image = PngImage(form.PageWidth, form.PageHeight);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter);
        form.CanvasPrintPage(canvas, page);
    }
    return image.save(&file, "PNG");
}

}  // namespace

int ExportSheet(Program& program, const std::string& file, const std::string& out,
                std::string& error) {
    error.clear();
    const ExportFormat format = FormatOf(out);
    if (format == ExportFormat::None) {
        error = "ukjent filtype for " + out + " (bruk .pdf eller .png)";
        return kExitUnknownFormat;
    }
    // The preview form is created on demand. A nonzero code from CreateWindows becomes the exit
    // status unchanged.
    if (!program.preview) {
        int code = program.CreateWindows();
        if (code != 0) {
            error = "konvertering feilet med feil " + std::to_string(code);
            return code;
        }
    }
    TPreviewForm& form = *program.preview;
    const std::string source = form.FullPath(file);
    form.SourceFileName = source;
    const std::string sheet = TPreviewForm::SheetPathFor(source);
    // An empty sheet path means the source is drawn as it stands, with no conversion.
    if (sheet.empty()) {
        form.SheetFileName = source;
    } else if (form.SheetFileName != sheet) {
        // Not yet converted by the start-up handling of the same command line.
        program.textfil.FeilNr = 0;
        program.pcf.ConvertPcf(source, sheet);
        if (program.textfil.FeilNr != 0) {
            error = form.ConversionError(source);
            return program.textfil.FeilNr;
        }
        form.TakeConversionWarnings(source);
        form.SheetFileName = sheet;
    }

    form.ShowVersionDialog = false;
    // The error number is cleared again so that a leftover from conversion is not read as a load
    // failure.
    program.textfil.FeilNr = 0;
    form.HentVisning();
    if (program.textfil.FeilNr != 0) {
        const int code = program.textfil.FeilNr;
        if (code == TPreviewForm::kTooManyRows || code == TPreviewForm::kPipeTooShort)
            error = form.LastLoadError + " (feil " + std::to_string(code) + ")";
        else if (code == TPreviewForm::kNoBender)
            error = "arket " + form.SheetFileName + " tegnes ikke uten bøyemaskin (feil " +
                    std::to_string(code) + ")";
        else
            error = "kan ikke lese arket " + form.SheetFileName +
                    (code == TPreviewForm::kWrongVersion ? " (feil versjon)"
                                                         : " (feil " + std::to_string(code) + ")");
        // An exit status keeps only 8 bits: 99001 would read as 185, and a
        // multiple of 256 as success.
        return code > 0 && code < 256 ? code : kExitNotLoaded;
    }

    if (format == ExportFormat::Png) {
        SetDrawingContext(form, kPngResolution);
        // Texts are measured at the PNG's own resolution, as they are drawn.
        QImage probe = PngImage(16, 16);
        int pages = 1;
        {
            QPainter painter(&probe);
            QtCanvas canvas(painter);
            pages = form.LayOutPages(canvas);
        }
        // Each page goes to its own file. The first file that fails stops the export and leaves
        // the pages already written in place.
        for (int page = 0; page < pages; ++page) {
            const std::string path = PagePath(out, page + 1, pages);
            QSaveFile target(ToQString(path));
            if (!target.open(QIODevice::WriteOnly) || !DrawPng(form, target, page) ||
                !target.commit()) {
                // cancelWriting discards the temporary file, so an existing file of that name
                // stays as it was.
                target.cancelWriting();
                error = "kan ikke skrive " + path + ": " + target.errorString().toStdString();
                return kExitUnwritable;
            }
        }
        // Only a sheet of several pages reports the range of files written, for example "ark-1.png
        // til ark-3.png".
        if (pages > 1)
            std::cout << "arket har " << pages << " sider: " << PagePath(out, 1, pages) << " til "
                      << PagePath(out, pages, pages) << std::endl;
        return 0;
    }

    // For a PDF a failure to open is reported before anything is drawn. A failed drawing or commit
    // is cancelled the same way, so no partial PDF replaces the target.
    QSaveFile target(ToQString(out));
    if (!target.open(QIODevice::WriteOnly)) {
        error = "kan ikke skrive " + out + ": " + target.errorString().toStdString();
        return kExitUnwritable;
    }
    if (!DrawPdf(form, target) || !target.commit()) {
        target.cancelWriting();
        error = "kan ikke skrive " + out + ": " + target.errorString().toStdString();
        return kExitUnwritable;
    }
    return 0;
}
