#include "gui/drawing_page.h"

#include <poppler-qt6.h>

#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The longest side of the first, coarse look at a rendered page, which finds
// where the drawing is on it.
constexpr int kSurveyPixels = 2000;
// A pixel is ink when its darkest colour, over white paper, is below this:
// coloured lines print black, not as pale grey.
constexpr int kSurveyInk = 240;
constexpr int kInk = 192;
// The margin kept around the drawing, as a share of its larger side.
constexpr double kMarginShare = 0.02;
constexpr double kMinLineMm = 0.1;
constexpr int kBandRows = 512;
// The scaled page stays within what the PDF library can address.
constexpr double kMaxScaledSide = 1 << 28;

// The document, quiet: the PDF library's complaints about a damaged file
// would only fill the program's output; the caller says what failed.
std::unique_ptr<Poppler::Document> OpenDocument(const QString& path) {
    Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant());
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked())
        return nullptr;
    document->setPaperColor(Qt::white);
    document->setRenderHint(Poppler::Document::Antialiasing, true);
    document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    return document;
}

// The darkest channel of a premultiplied pixel laid over white.
int Darkest(QRgb pixel) {
    const int paper = 255 - qAlpha(pixel);
    return std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) + paper;
}

QImage Premultiplied(QImage image) {
    return image.format() == QImage::Format_ARGB32_Premultiplied
               ? image
               : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The bounding rect of the survey's ink; empty when it has none.
QRect InkBounds(const QImage& survey) {
    int left = survey.width(), top = survey.height(), right = -1, bottom = -1;
    for (int y = 0; y < survey.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(survey.constScanLine(y));
        for (int x = 0; x < survey.width(); ++x) {
            if (Darkest(row[x]) < kSurveyInk) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Widens every inked run by `radius` pixels to each side, across and down.
void Thicken(std::vector<unsigned char>& ink, int width, int height, int radius) {
    if (radius <= 0)
        return;
    std::vector<unsigned char> across(ink.size(), 0);
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = &ink[static_cast<std::size_t>(y) * width];
        unsigned char* out = &across[static_cast<std::size_t>(y) * width];
        for (int x = 0; x < width; ++x)
            if (in[x])
                for (int dx = std::max(0, x - radius); dx <= std::min(width - 1, x + radius); ++dx)
                    out[dx] = 1;
    }
    std::fill(ink.begin(), ink.end(), 0);
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = &across[static_cast<std::size_t>(y) * width];
        for (int dy = std::max(0, y - radius); dy <= std::min(height - 1, y + radius); ++dy) {
            unsigned char* out = &ink[static_cast<std::size_t>(dy) * width];
            for (int x = 0; x < width; ++x) out[x] |= in[x];
        }
    }
}

// One bit a pixel, black first in the colour table: Qt's PDF writer stores
// such an image as it is, where it stores any other as a photograph.
QImage MonoImage(const std::vector<unsigned char>& ink, int width, int height, int dpi) {
    QImage page(width, height, QImage::Format_Mono);
    page.setColor(0, qRgb(0, 0, 0));
    page.setColor(1, qRgb(255, 255, 255));
    page.fill(1);
    for (int y = 0; y < height; ++y) {
        uchar* row = page.scanLine(y);
        const unsigned char* in = &ink[static_cast<std::size_t>(y) * width];
        for (int x = 0; x < width; ++x)
            if (in[x])
                row[x >> 3] &= static_cast<uchar>(~(0x80 >> (x & 7)));
    }
    const int dotsPerMetre = static_cast<int>(std::lround(dpi / 0.0254));
    page.setDotsPerMeterX(dotsPerMetre);
    page.setDotsPerMeterY(dotsPerMetre);
    return page;
}

}  // namespace

bool CheckPdf(const QString& path, std::string& why) {
    const std::unique_ptr<Poppler::Document> document = OpenDocument(path);
    if (!document) {
        why = "not a PDF file that opens";
        return false;
    }
    if (document->numPages() < 1) {
        why = "the PDF file has no page";
        return false;
    }
    return true;
}

namespace {

// The scans of a JPEG stream (its start-of-scan markers), read from its
// markers alone; -1 when the file is no JPEG stream.
int CountJpegScans(const uchar* data, qint64 size) {
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return -1;
    int scans = 0;
    qint64 at = 2;
    while (at + 1 < size) {
        if (data[at] != 0xFF) {
            ++at;  // entropy-coded data of a scan
            continue;
        }
        const uchar marker = data[at + 1];
        // Stuffed bytes, fill bytes and restart markers belong to the scan.
        if (marker == 0x00 || marker == 0xFF || (marker >= 0xD0 && marker <= 0xD7) ||
            marker == 0x01) {
            at += marker == 0xFF ? 1 : 2;
            continue;
        }
        if (marker == 0xD9)
            break;
        if (at + 3 >= size)
            break;
        const qint64 length = (qint64(data[at + 2]) << 8) | data[at + 3];
        if (marker == 0xDA)
            ++scans;
        at += 2 + length;
    }
    return scans;
}

QImageReader& JpegReader(QImageReader& reader) {
    // A picture job is a JPEG, as its name says, and nothing else: a guess
    // from the content would hand it to every other decoder Qt has.
    reader.setFormat("jpeg");
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(true);
    return reader;
}

bool TurnedBySide(QImageReader& reader) {
    return reader.transformation() & QImageIOHandler::TransformationRotate90;
}

}  // namespace

bool PictureSize(const QString& path, QSize& size, std::string& why) {
    QImageReader reader(path);
    JpegReader(reader);
    size = reader.size();
    if (!size.isValid()) {
        why = "the picture does not decode: " + reader.errorString().toStdString();
        return false;
    }
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > kMostPicturePixels) {
        why = "the picture has " + std::to_string(size.width()) + " x " +
              std::to_string(size.height()) + " pixels, more than " +
              std::to_string(kMostPicturePixels / 1'000'000) + " million";
        return false;
    }
    QFile file(path);
    const uchar* bytes = file.open(QIODevice::ReadOnly) ? file.map(0, file.size()) : nullptr;
    const int scans = bytes ? CountJpegScans(bytes, file.size()) : -1;
    if (scans > kMostJpegScans) {
        why = "the picture has " + std::to_string(scans) + " scans, more than " +
              std::to_string(kMostJpegScans);
        return false;
    }
    if (TurnedBySide(reader))
        size.transpose();
    return true;
}

bool LoadPicture(const QString& path, QSize most, QImage& picture, std::string& why) {
    QSize size;
    if (!PictureSize(path, size, why))
        return false;
    QImageReader reader(path);
    JpegReader(reader);
    if (size.width() > most.width() || size.height() > most.height()) {
        QSize scaled = size.scaled(most, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        // The reader scales before it turns the picture.
        if (TurnedBySide(reader))
            scaled.transpose();
        reader.setScaledSize(scaled);
    }
    picture = reader.read();
    if (picture.isNull()) {
        why = "the picture does not decode: " + reader.errorString().toStdString();
        return false;
    }
    return true;
}

QRectF FittedRect(QSizeF size, const QRectF& area) {
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    const double scale = std::min(area.width() / size.width(), area.height() / size.height());
    const QSizeF fitted = size * scale;
    return {area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted};
}

QRectF PicturePlacement(QSize picture, const QRectF& printable, int resolution) {
    const double ownScale = static_cast<double>(resolution) / kPictureDpi;
    const QSizeF own(picture.width() * ownScale, picture.height() * ownScale);
    QRectF placed = FittedRect(own, printable);
    if (placed.width() > own.width())
        placed = QRectF(printable.center() - QPointF(own.width() / 2, own.height() / 2), own);
    return placed;
}

namespace {

bool GiveUpRendering(const QVariant& closure) {
    const auto* giveUp = reinterpret_cast<const std::function<bool()>*>(closure.value<quintptr>());
    return giveUp && *giveUp && (*giveUp)();
}

// A band of the page, or a null image when the rendering was given up.
QImage RenderBand(const Poppler::Page& page, double scale, int x, int y, int w, int h,
                  const std::function<bool()>& giveUp) {
    return page.renderToImage(72 * scale, 72 * scale, x, y, w, h, Poppler::Page::Rotate0, nullptr,
                              nullptr, GiveUpRendering,
                              QVariant::fromValue(reinterpret_cast<quintptr>(&giveUp)));
}

}  // namespace

bool RenderDrawingPage(const QString& pdf, QSize target, int dpi,
                       const std::function<bool()>& giveUp, QImage& page, std::string& why) {
    const std::unique_ptr<Poppler::Document> document = OpenDocument(pdf);
    if (!document) {
        why = "the rendered PDF does not open";
        return false;
    }
    const std::unique_ptr<Poppler::Page> first =
        document->numPages() > 0 ? document->page(0) : nullptr;
    if (!first) {
        why = "the rendered PDF has no page";
        return false;
    }
    const QSizeF points = first->pageSizeF();
    if (!(points.width() > 0 && points.height() > 0) || target.isEmpty()) {
        why = "the rendered page has no size";
        return false;
    }

    // A coarse look finds the drawing on a page of any size.
    const double surveyScale = kSurveyPixels / std::max(points.width(), points.height());
    const QSize surveySize(std::max(1, static_cast<int>(std::ceil(points.width() * surveyScale))),
                           std::max(1, static_cast<int>(std::ceil(points.height() * surveyScale))));
    const QImage survey =
        RenderBand(*first, surveyScale, 0, 0, surveySize.width(), surveySize.height(), giveUp);
    if (giveUp && giveUp()) {
        why = "the rendered page took too long to draw";
        return false;
    }
    const QRect inked = InkBounds(Premultiplied(survey));
    if (inked.isEmpty()) {
        why = "the rendered page is empty";
        return false;
    }
    QRectF drawing(inked.x() / surveyScale, inked.y() / surveyScale,
                   (inked.width() + 1) / surveyScale, (inked.height() + 1) / surveyScale);
    const double margin = kMarginShare * std::max(drawing.width(), drawing.height());
    drawing = drawing.adjusted(-margin, -margin, margin, margin)
                  .intersected(QRectF(QPointF(0, 0), points));

    // The drawing fitted into the target, rendered in bands to keep memory small.
    double scale = std::min(target.width() / drawing.width(), target.height() / drawing.height());
    scale = std::min(scale, kMaxScaledSide / std::max(points.width(), points.height()));
    const int left = static_cast<int>(std::floor(drawing.x() * scale));
    const int top = static_cast<int>(std::floor(drawing.y() * scale));
    const int width =
        std::clamp(static_cast<int>(std::lround(drawing.width() * scale)), 1, target.width());
    const int height =
        std::clamp(static_cast<int>(std::lround(drawing.height() * scale)), 1, target.height());
    std::vector<unsigned char> ink(static_cast<std::size_t>(width) * height, 0);
    bool anyInk = false;
    for (int bandTop = 0; bandTop < height; bandTop += kBandRows) {
        const int rows = std::min(kBandRows, height - bandTop);
        const QImage band =
            Premultiplied(RenderBand(*first, scale, left, top + bandTop, width, rows, giveUp));
        if (giveUp && giveUp()) {
            why = "the rendered page took too long to draw";
            return false;
        }
        if (band.width() < width || band.height() < rows) {
            why = "the rendered page cannot be drawn";
            return false;
        }
        for (int y = 0; y < rows; ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(band.constScanLine(y));
            unsigned char* out = &ink[static_cast<std::size_t>(bandTop + y) * width];
            for (int x = 0; x < width; ++x)
                if (Darkest(in[x]) < kInk) {
                    out[x] = 1;
                    anyInk = true;
                }
        }
    }
    if (!anyInk) {
        why = "the rendered page is empty";
        return false;
    }
    const double minLinePixels = kMinLineMm * dpi / 25.4;
    Thicken(ink, width, height, static_cast<int>(std::lround((minLinePixels - 1) / 2)));
    page = MonoImage(ink, width, height, dpi);
    return true;
}
