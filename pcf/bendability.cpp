#include "app/program.h"
#include "pcf/Matte.h"
#include "pcf/text_helpers.h"
#include "platform/dialogs.h"
#include "preview/bender.h"
#include "preview/preview.h"

namespace {

// A length as sheet text: the chosen decimals, unpadded; with no rounding
// chosen (-1) the general form.
std::string LengthText(int decimals, double value) {
    return decimals < 0 ? NumToText(0, 0, value) : NumToText(100, decimals, value);
}

std::string DiameterText(int sizeIndex) {
    return NumToText(0, 1, PipeSizeTables::Diameter()[sizeIndex]);
}

}  // namespace

int TPreviewForm::BendingSizeIndex() const {
    const int i = program_.sizes.PipeSizeIndex;
    return i >= 0 && i < PipeSizeTables::kSizes ? i : 0;
}

std::string TPreviewForm::MissingBender(bool chosenByOperator) const {
    const TBendForm& form = *program_.bendForm;
    if (form.CatalogueError() != 0)
        return "the bender catalogue " + form.BendersFile() + " cannot be read (error " +
               std::to_string(form.CatalogueError()) + ")";
    const std::string& inForce = form.BenderInForce();
    if (chosenByOperator && inForce.empty())
        return "no bender chosen";
    // The sheet's own bender counts, not one left in force by an earlier sheet;
    // the operator's choice stands for the sheet.
    if (!chosenByOperator && form.SheetNamesBender() && inForce != form.BenderName)
        return "bender " + form.BenderName + " is not in the bender catalogue";
    if (inForce.empty())
        return "no bender named and none in force";
    const int i = BendingSizeIndex();
    if (program_.sizes.BenderRadius[i] == 0)
        return "bender " + inForce + " has no row for pipe size " + DiameterText(i);
    return {};
}

std::string TPreviewForm::TestBending() {
    TBendForm* bendForm = program_.bendForm.get();
    if (!bendForm)
        return "no bender named and none in force";
    auto& sizes = program_.sizes;
    const int i = BendingSizeIndex();

    std::string missing = MissingBender(false);
    // A person at the desktop is asked; nobody else can answer. An unreadable
    // catalogue leaves nothing to choose from.
    if (!missing.empty() && !program_.dialogs.Unattended() && bendForm->CatalogueError() == 0) {
        if (sizes.BenderRadius[i] == 0)
            program_.melding.Melding(1, "VELG EN BØYE FOR " + DiameterText(i));
        missing = bendForm->ShowModal() ? MissingBender(true) : "no bender chosen";
    }
    if (!missing.empty())
        return missing;

    const int decimals = program_.LengthDecimals;
    // Every row is printed, so every row gets the bender's lengths, not only
    // those the window's grid shows.
    const int lastRow = bTabell.LastRow();
    for (int r = 1; r <= lastRow; ++r) {
        if (bTabell.Cell(1, r) != "rør")
            continue;
        // Only a pipe that runs into a bend is shortened; any other pipe keeps
        // its length.
        if (bTabell.Cell(1, r + 1) != "bend")
            continue;
        double length = TextToNum(bTabell.Cell(2, r));
        double angle = TextToNum(bTabell.Cell(3, r + 1));
        double newLength = length - sizes.BenderGrip[i];
        bTabell.SetCell(2, r + 1,
                        LengthText(decimals, TangentLength(sizes.BenderRadius[i], angle)));
        bTabell.SetCell(2, r, LengthText(decimals, newLength));
    }
    return {};
}
