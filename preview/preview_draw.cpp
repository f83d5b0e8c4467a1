/*
 * Lays out a sheet's pages, paints one page on a canvas through a SheetPainter, and reads the logo
 * bitmap lazily. CanvasPrintPage reads the layout stored by LayOutPages, so it must run after it;
 * CanvasPrint does both for page 0.
 */
#include <string>

#include "app/program.h"
#include "env/qv_reg.h"
#include "platform/hostinfo.h"
#include "preview/preview.h"
#include "sheet/bmp_reader.h"
#include "sheet/sheet_painter.h"

int TPreviewForm::LayOutPages(Canvas& measure) {
    // The logo is read once for the pages of a layout.
    logoRead_ = false;
    layout_ = LayOutSheet(program_, *this, measure);
    return layout_.PageCount();
}

void TPreviewForm::CanvasPrintPage(Canvas& canvas, int index) {
    SketchState walk;
    SheetPainter painter(program_, *this, canvas, walk);
    // A layout marked as drawn is painted whole, whatever the index; otherwise an index outside
    // the page count draws nothing.
    if (layout_.asDrawn) {
        painter.CanvasPrint();
    } else if (index >= 0 && index < layout_.PageCount()) {
        painter.PrintPage(layout_, index);
    }
    if (painter.RanOffPage())
        program_.textfil.WriteLog("ADVARSEL: Skissen på arket " + SheetName() +
                                  " går utenfor siden og er kuttet");
}

void TPreviewForm::CanvasPrint(Canvas& canvas) {
    LayOutPages(canvas);
    CanvasPrintPage(canvas, 0);
}

const std::optional<Bitmap>& TPreviewForm::Logo() const {
    if (!logoRead_) {
        logoRead_ = true;
        // A missing or unreadable file leaves the logo empty, and it is not tried again until the
        // next layout resets logoRead_.
        logo_.reset();
        const std::string path = JoinPath(program_.host.WorkingFolder(), "logo.bmp");
        if (BmpFileExists(path)) {
            logo_ = ReadBmpFile(path);
            if (!logo_)
                program_.textfil.WriteLog("ADVARSEL: " + path +
                                          " er ikke en lesbar bitmap; logo utelatt");
        }
    }
    return logo_;
}
