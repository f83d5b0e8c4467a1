#pragma once
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <functional>
#include <string>

// What a drawing file becomes on paper: the checks and the pictures that the
// printer puts on a page. Sizes and rects are device pixels.

// Opens the file as a PDF with at least one page; false with the reason.
bool CheckPdf(const QString& path, std::string& why);

// What a picture may cost before it is decoded: its pixels, and the scans
// of a progressive JPEG (each scan is a pass over the whole picture).
inline constexpr qint64 kMostPicturePixels = 100'000'000;
inline constexpr int kMostJpegScans = 100;

// The size of a JPEG picture as shown (turned as its EXIF data says), read
// from its header, and whether it may be decoded at all: not more pixels or
// scans than the limits above. False with the reason.
bool PictureSize(const QString& path, QSize& size, std::string& why);

// Decodes a JPEG picture (never another format, whatever the content) with
// Qt's image reader, turned as its EXIF data says, at no more than `most`
// pixels (its aspect kept; a JPEG is decoded at the smaller size directly).
// False with the reason.
bool LoadPicture(const QString& path, QSize most, QImage& picture, std::string& why);

// The resolution a picture is never enlarged beyond.
inline constexpr int kPictureDpi = 300;

// Where a picture goes in the printable rect: centred, its aspect kept, as
// large as fits but never larger than its own size at 300 dots per inch.
QRectF PicturePlacement(QSize picture, const QRectF& printable, int resolution);

// The whole of a rectangle of `size` centred in `area` with its aspect kept.
QRectF FittedRect(QSizeF size, const QRectF& area);

// The drawing on the first page of a rendered PDF, whatever that page's size:
// what it inks (with a small margin) fitted into `target` pixels at `dpi`,
// black on white, every line at least about 0.1 mm wide. False, with the
// reason, when the PDF does not open, has no page, shows nothing, or its
// rendering was given up (`giveUp` answered true: a time limit, a stop).
bool RenderDrawingPage(const QString& pdf, QSize target, int dpi,
                       const std::function<bool()>& giveUp, QImage& page, std::string& why);
