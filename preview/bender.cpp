/*
 * Keeps the bender chooser's model: a sorted name list with its selection, a sparse grid of text
 * cells, and labels read from the XML catalogue named in the user settings. FormShow fills the
 * list from the catalogue and then calls loadbenderdata, which reopens the catalogue, finds the
 * selected (or the sheet's) bender and copies its pipe rows into the grid. LoadBendersKnappClick
 * then moves the grid rows into the program's bender columns of the pipe size tables and records
 * the bender in force. SelectBender runs both steps for a name without showing the dialog. All
 * reading goes through the program's single XmlReader, so each step opens and closes it in turn.
 */
#include "preview/bender.h"

#include <algorithm>

#include "app/program.h"
#include "env/cp1252.h"
#include "pcf/text_helpers.h"
#include "platform/dialogs.h"
#include "preview/norwegian_order.h"
#include "preview/oppsett.h"

namespace {

// Lengths passed to Utf8Left: the bender name in force, and each name shown in the list.
constexpr std::size_t kBenderNameLength = 63;
constexpr std::size_t kListedNameLength = 59;
constexpr int kPipeColumns = 8;  // "ND" to "strekk" from the attributes of a pipe line
// The pipe element's own text goes in the last column, after the eight attribute columns.
constexpr int kTextColumn = 8;

}  // namespace

TBendForm::TBendForm(Program& program) : program_(program) {}

const std::array<const char*, TBendForm::kGridColumns>& TBendForm::GridCaptions() {
    static const std::array<const char*, kGridColumns> captions = {
        "ND", "diameter", "gripelengd", "grip. C/C", "radius", "min S", "max S", "strekk", "tekst"};
    return captions;
}

const std::array<int, TBendForm::kGridColumns>& TBendForm::GridColumnWidths() {
    static const std::array<int, kGridColumns> widths = {40, 50, 58, 56, 47, 46, 42, 45, 164};
    return widths;
}

std::string TBendForm::GridCell(int col, int row) const {
    // Only non-empty cells are stored, so a cell never set reads as empty.
    auto it = grid_.find({col, row});
    return it == grid_.end() ? std::string() : it->second;
}

void TBendForm::SetGridCell(int col, int row, const std::string& text) {
    if (text.empty())
        grid_.erase({col, row});
    else
        grid_[{col, row}] = text;
}

std::string TBendForm::BendersFile() const {
    return program_.oppsett ? program_.oppsett->BendersFile : std::string();
}

void TBendForm::AddToList(const std::string& name) {
    // upper_bound places a new name after all equal ones; for example, inserting "b" into {a, b,
    // c} gives index 2.
    auto at = std::upper_bound(BenderList.begin(), BenderList.end(), name, NorwegianLess);
    int index = static_cast<int>(at - BenderList.begin());
    BenderList.insert(at, name);
    // With ItemIndex 2 and an insertion at 1, ItemIndex becomes 3; -1 stays -1, because the index
    // is never negative.
    if (ItemIndex >= index)
        ++ItemIndex;  // the selection stays on its entry
}

bool TBendForm::SheetNamesBender() const {
    return !BenderName.empty() && BenderName != kNoBenderSelected;
}

int TBendForm::SelectBender(const std::string& name) {
    // The result is the error that loadbenderdata left, since the commit step reads no catalogue.
    BenderName = Utf8Left(name, kBenderNameLength);
    loadbenderdata(false);
    LoadBendersKnappClick(false);
    return catalogueError_;
}

void TBendForm::FormShow() {
    XmlReader& xml = program_.xml;
    // The rebuilt list drops the selection; loadbenderdata below selects BenderName again when it
    // is listed or found.
    BenderList.clear();
    ItemIndex = -1;
    const std::string file = BendersFile();
    if (xml.xmlopen(file)) {
        xml.xmlfindelement("benders");
        Caption = xml.xmlparams[0].value + "   [" + file + "]";
        // This loop ends only when the reader reports end of file; a failed find simply reads on.
        while (!xml.xmleof()) {
            if (!xml.xmlfindelement("bender"))
                continue;
            std::string shortname = Utf8Left(xml.xmlreadvalue("shortname"), kListedNameLength);
            if (shortname != "Empty")
                AddToList(shortname);
        }
        xml.xmlclose();
    }
    const auto& captions = GridCaptions();
    // Row 0 is written after the catalogue is read, giving the grid its captions.
    for (int c = 0; c < kGridColumns; ++c) SetGridCell(c, 0, captions[c]);
    loadbenderdata(false);
}

bool TBendForm::SelectListed(const std::string& name) {
    bool listed = false;
    for (int i = 0; i < static_cast<int>(BenderList.size()); ++i)
        if (BenderList[i] == name) {
            ItemIndex = i;
            listed = true;
        }
    return listed;
}

bool TBendForm::FindInCatalogue(const std::string& name) {
    XmlReader& xml = program_.xml;
    std::string shortname;
    // Searches forward from the reader's current position, so the outcome depends on where an
    // earlier search stopped. An empty name matches at once, without reading.
    while (shortname != name && !xml.xmleof()) {
        xml.xmlfindelement("bender");
        shortname = xml.xmlreadvalue("shortname");
    }
    return shortname == name;
}

void TBendForm::OpenCatalogue() {
    // Only the first error is kept. A nonzero FeilNr is preferred over the generic kCannotOpen.
    if (!program_.xml.xmlopen(BendersFile()) && catalogueError_ == 0)
        catalogueError_ =
            program_.textfil.FeilNr != 0 ? program_.textfil.FeilNr : XmlReader::kCannotOpen;
}

void TBendForm::loadbenderdata(bool fromList) {
    XmlReader& xml = program_.xml;
    BenderLoaded = false;
    // The error is reset on each load, so CatalogueError describes this call only.
    catalogueError_ = 0;
    OpenCatalogue();
    bool found = false;
    // A sheet that names a bender of the catalogue gets that bender, also while
    // the list does not hold it (the chooser has not listed the catalogue yet).
    // A name the catalogue lacks, or none, keeps the selection: the list holds
    // benders of the catalogue only.
    if (!fromList && !SelectListed(BenderName) && SheetNamesBender() && catalogueError_ == 0) {
        found = FindInCatalogue(BenderName);
        if (found) {
            AddToList(BenderName);
            SelectListed(BenderName);
        } else {
            // A failed search has read to the end, so the catalogue is reopened to search for the
            // list's selection from its start.
            xml.xmlclose();
            OpenCatalogue();
        }
    }
    const std::string wanted = BenderListText();
    if (!found)
        found = FindInCatalogue(wanted);
    // With nothing selected the rows below are read from the catalogue's
    // start, but no bender of it has been chosen.
    foundInCatalogue_ = found && !wanted.empty() && catalogueError_ == 0;
    if (found) {
        // Rows 1 to 25 are cleared first, so a bender with fewer pipes leaves no rows of the one
        // before. When nothing is found, the grid is left as it was.
        for (int row = 1; row <= kGridRows; ++row)
            for (int c = 0; c < kGridColumns; ++c) SetGridCell(c, row, "");
        longname = xml.xmlparams[0].value;
        location = "Plassering: " + xml.xmlreadvalue("location");
        remark = xml.xmlreadvalue("remark");
        dims = "Spennvidde: " + xml.xmlreadvalue("dims");
        int row = 1;
        for (;;) {
            // Each pipe element fills one row; the first empty pipe value ends the rows.
            std::string text = xml.xmlreadvalue("pipe");
            if (text.empty())
                break;
            SetGridCell(kTextColumn, row, text);
            for (int c = 0; c < kPipeColumns; ++c) SetGridCell(c, row, xml.xmlparams[c].value);
            ++row;
        }
    }
    xml.xmlclose();
}

void TBendForm::LoadBendersKnappClick(bool) {
    PipeSizeTables& sizes = program_.sizes;
    // Clearing first means that sizes absent from the grid keep no values of an earlier bender.
    sizes.ClearBenderColumns();
    const auto& diameters = PipeSizeTables::Diameter();
    for (int row = 1; row <= kGridRows; ++row) {
        const std::string diameterText = GridCell(1, row);
        if (diameterText.empty())
            continue;
        const double d = TextToNum(diameterText);
        // The diameter must equal a table entry exactly to use the indexed columns.
        auto match = std::find(diameters.begin(), diameters.end(), d);
        if (match == diameters.end()) {
            // A size outside the table's entries is kept by its diameter;
            // a later row for it replaces an earlier one.
            if (d <= 0)
                continue;
            std::erase_if(sizes.BenderOtherSizes,
                          [d](const PipeSizeTables::BenderRow& row) { return row.diameter == d; });
            sizes.BenderOtherSizes.push_back(
                {d, TextToNum(GridCell(2, row)), TextToNum(GridCell(3, row)),
                 TextToNum(GridCell(4, row)), TextToNum(GridCell(7, row))});
            continue;
        }
        const auto k = static_cast<std::size_t>(match - diameters.begin());
        // Columns 2, 3, 4 and 7 (gripelengd, grip. C/C, radius, strekk) fill the four columns; min
        // S and max S are not used here.
        sizes.BenderGrip[k] = TextToNum(GridCell(2, row));
        sizes.BenderRadius[k] = TextToNum(GridCell(4, row));
        sizes.BenderStretch[k] = TextToNum(GridCell(7, row));
        sizes.BenderGripCC[k] = TextToNum(GridCell(3, row));
    }
    BenderLoaded = true;
    // Empty unless the last loadbenderdata found the list's bender, even though the grid's rows
    // were put in force above.
    inForce_ = foundInCatalogue_ ? BenderListText() : std::string();
    // Closing the dialog with its OK result is the view's part when the button was used.
}

bool TBendForm::ShowModal() {
    // The list and grid are refreshed before the dialog sees them.
    FormShow();
    return program_.dialogs.ShowBenderChooser(*this);
}
