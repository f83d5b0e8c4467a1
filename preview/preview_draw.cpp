#include <string>

#include "app/program.h"
#include "preview/preview.h"
#include "sheet/sheet_painter.h"

int TPreviewForm::LayOutPages(Canvas& measure) {
    layout_ = LayOutSheet(program_, *this, measure);
    return layout_.PageCount();
}

void TPreviewForm::CanvasPrintPage(Canvas& canvas, int index) {
    SketchState walk;
    SheetPainter painter(program_, *this, canvas, walk);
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
