#include <cmath>
#include <set>

#include "app/program.h"
#include "pcf/Matte.h"
#include "pcf/text_helpers.h"
#include "platform/dialogs.h"
#include "preview/bender.h"
#include "preview/preview.h"

namespace {

// A length as sheet text: the chosen decimals, unpadded; with no rounding
// chosen (-1) the decimals it has, up to three.
std::string LengthText(int decimals, double value) {
    return decimals < 0 ? LengthWithItsDecimals(value) : NumToText(100, decimals, value);
}

bool BentByTheBender(const std::string& kind) {
    return kind == "rør" || kind == "bend";
}

}  // namespace

int TPreviewForm::BendingSizeIndex() const {
    const int i = program_.sizes.PipeSizeIndex;
    return i >= 0 && i < PipeSizeTables::kSizes ? i : 0;
}

double TPreviewForm::RowDiameter(int row) const {
    const std::string& diameter = bTabell.Cell(19, row);
    if (diameter.empty())
        return PipeSizeTables::Diameter()[BendingSizeIndex()];
    return TextToNum(diameter);
}

std::string TPreviewForm::MissingSizes() const {
    // Each size once, in the order the rows first show it.
    std::set<std::string> named;
    std::vector<std::string> missing;
    const int lastRow = bTabell.LastRow();
    for (int r = 1; r <= lastRow; ++r) {
        if (!BentByTheBender(bTabell.Cell(1, r)))
            continue;
        const double diameter = RowDiameter(r);
        if (program_.sizes.BenderRowFor(diameter))
            continue;
        const std::string size = NumToText(0, 1, diameter);
        if (named.insert(size).second)
            missing.push_back(size);
    }
    std::string text;
    for (const auto& size : missing) text += (text.empty() ? "" : ", ") + size;
    return text;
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
    const std::string sizes = MissingSizes();
    if (!sizes.empty())
        return "bender " + inForce + " has no row for pipe size" +
               (sizes.find(',') == std::string::npos ? " " : "s ") + sizes;
    return {};
}

TPreviewForm::BendingOutcome TPreviewForm::TestBending() {
    TBendForm* bendForm = program_.bendForm.get();
    if (!bendForm)
        return {kNoBender, "no bender named and none in force"};
    auto& sizes = program_.sizes;

    std::string missing = MissingBender(false);
    // A person at the desktop is asked; nobody else can answer. An unreadable
    // catalogue leaves nothing to choose from.
    if (!missing.empty() && !program_.dialogs.Unattended() && bendForm->CatalogueError() == 0) {
        const std::string size = MissingSizes();
        if (!size.empty())
            program_.melding.Melding(1, "VELG EN BØYE FOR " + size.substr(0, size.find(',')));
        missing = bendForm->ShowModal() ? MissingBender(true) : "no bender chosen";
    }
    if (!missing.empty())
        return {kNoBender, missing};

    // Every row is printed, so every row gets the bender's lengths, not only
    // those the window's grid shows. Each pipe is shortened by the grip and
    // each bend gets the radius of the bender's row for its own size.
    struct NewLength {
        int row;
        double length;
    };
    std::vector<NewLength> lengths;
    const int lastRow = bTabell.LastRow();
    for (int r = 1; r <= lastRow; ++r) {
        // Only a pipe that runs into a bend along the pipe is shortened; any
        // other pipe keeps its length, and a bend that starts a run of its own
        // (the walk's order is the bending order) follows no pipe.
        if (bTabell.Cell(1, r) != "rør" || bTabell.Cell(1, r + 1) != "bend" ||
            !GoesOnFromRowBefore(r + 1))
            continue;
        // Every pipe and bend has its size's row (MissingBender).
        const auto pipe = sizes.BenderRowFor(RowDiameter(r));
        const auto bend = sizes.BenderRowFor(RowDiameter(r + 1));
        if (!pipe || !bend)
            continue;
        const double length = TextToNum(bTabell.Cell(2, r));
        if (length < pipe->grip)
            return {kPipeTooShort, "the pipe at position " + bTabell.Cell(0, r) + " is " +
                                       LengthWithItsDecimals(length) +
                                       " mm long, shorter than the grip of " +
                                       LengthWithItsDecimals(pipe->grip) + " mm of bender " +
                                       bendForm->BenderInForce() + " for pipe size " +
                                       NumToText(0, 1, RowDiameter(r))};
        const double angle = TextToNum(bTabell.Cell(3, r + 1));
        // A bend of half a turn or more has no tangent length to cut by.
        if (std::fabs(angle) >= 180)
            return {kPipeTooShort, "the bend at position " + bTabell.Cell(0, r + 1) + " turns " +
                                       bTabell.Cell(3, r + 1) +
                                       " degrees, which has no tangent length for bender " +
                                       bendForm->BenderInForce()};
        lengths.push_back({r, length - pipe->grip});
        lengths.push_back({r + 1, TangentLength(bend->radius, angle)});
    }
    const int decimals = program_.LengthDecimals;
    for (const auto& [row, length] : lengths) bTabell.SetCell(2, row, LengthText(decimals, length));
    return {};
}
