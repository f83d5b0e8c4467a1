#include <string>

#include "app/program.h"
#include "preview/preview.h"
#include "sheet/sheet_painter.h"

void TPreviewForm::CanvasPrint(Canvas& canvas) {
    SheetPainter painter(program_, *this, canvas);
    painter.CanvasPrint();
    // The page is drawn as it stands; the operator learns what it cuts off.
    if (painter.MaterialLines() > painter.MaterialLinesThatFit())
        program_.textfil.WriteLog("ADVARSEL: materiallisten for " + SheetName() + " har " +
                                  std::to_string(painter.MaterialLines()) + " linjer; " +
                                  std::to_string(painter.MaterialLinesThatFit()) + " får plass");
    if (painter.RanOffPage())
        program_.textfil.WriteLog("ADVARSEL: Skissen på arket " + SheetName() +
                                  " går utenfor siden og er kuttet");
}
