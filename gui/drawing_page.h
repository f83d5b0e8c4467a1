#pragma once
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <string>

// What a drawing file becomes on paper: the checks and the pictures that the
// printer puts on a page. Sizes and rects are device pixels.

// Opens the file as a PDF with at least one page; false with the reason.
bool CheckPdf(const QString& path, std::string& why);

// Decodes a JPEG picture (never another format, whatever the content) with
// Qt's image reader, turned as its EXIF data says; false with the reason.
bool LoadPicture(const QString& path, QImage& picture, std::string& why);

// Where a picture goes in the printable rect: centred, its aspect kept, as
// large as fits but never larger than its own size at 300 dots per inch.
QRectF PicturePlacement(QSize picture, const QRectF& printable, int resolution);

// The whole of a rectangle of `size` centred in `area` with its aspect kept.
QRectF FittedRect(QSizeF size, const QRectF& area);

// The drawing on the first page of a rendered PDF, whatever that page's size:
// what it inks (with a small margin) fitted into `target` pixels at `dpi`,
// black on white, every line at least about 0.1 mm wide. False, with the
// reason, when the PDF does not open, has no page or shows nothing.
bool RenderDrawingPage(const QString& pdf, QSize target, int dpi, QImage& page, std::string& why);
