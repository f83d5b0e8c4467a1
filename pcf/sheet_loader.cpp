#include <algorithm>
#include <iostream>

#include "app/program.h"
#include "env/cp1252.h"
#include "pcf/ppv_reader.h"
#include "pcf/text_helpers.h"
#include "platform/dialogs.h"
#include "preview/bender.h"
#include "preview/oppsett.h"
#include "preview/preview.h"

namespace {

constexpr std::size_t kBenderNameLength = 63;
// Lines after the table a sheet may hold: a few items for each part row.
constexpr int kMaxSectionLines = 10 * SheetTable::kMaxPartRows;

template <typename Item>
void SortByRow(std::vector<Item>& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.row < b.row; });
}

// The first failure of a load, in the order of its steps.
class FirstFailure {
  public:
    void Note(int error) {
        if (first_ == 0)
            first_ = error;
    }
    int Error() const { return first_; }

  private:
    int first_ = 0;
};

}  // namespace

void TPreviewForm::HentVisning() {
    LastLoadError.clear();
    GivenUp.clear();
    program_.textfil.FeilNr = LoadSheet();
}

// The sections after the table; items that cannot be read, and lines beyond
// what a sheet may hold, are passed over with a warning.
void TPreviewForm::ReadSections(PpvReader& reader) {
    SheetSectionReader sections(Sections);
    const bool whole = reader.ReadSections(sections, kMaxSectionLines);
    SortByRow(Sections.runs);
    SortByRow(Sections.pipelines);
    SortByRow(Sections.ends);
    std::sort(Sections.existing.begin(), Sections.existing.end());
    IndexWelds();
    if (sections.Rejected() > 0)
        program_.textfil.WriteLog("ADVARSEL: " + std::to_string(sections.Rejected()) +
                                  " linjer etter tabellen på arket " + SheetName() +
                                  " kunne ikke leses");
    if (!whole)
        program_.textfil.WriteLog("ADVARSEL: Arket " + SheetName() + " har flere enn " +
                                  std::to_string(kMaxSectionLines) +
                                  " linjer etter tabellen; resten er ikke lest");
}

// The outcome of a load is its first failure, in the order of the steps:
// opening the file, its version, reading its table, reading the bender
// catalogue, the bender of a bending sheet; 0 when there was none. A failure
// after the version check does not stop the load, so what follows is still
// read, but a failed load is never printed.
int TPreviewForm::LoadSheet() {
    if (program_.oppsett)
        program_.oppsett->LoadDefault();

    PpvReader reader(program_);
    if (!reader.Open(SheetFileName, SpoolJobName.empty(), SpoolSheetShown))
        return program_.textfil.FeilNr;
    if (!reader.ReadVersion()) {
        if (ShowVersionDialog)
            program_.dialogs.MessageBox("FEIL", "Feil versjon av filen");
        reader.Close();
        return kWrongVersion;  // the sheet loaded before stays as it was
    }
    // Nothing of an earlier sheet may stay in the table or its sections.
    bTabell.Clear();
    Sections.Clear();
    WeldsByRow.clear();

    PpvSheetHeader h = reader.ReadHeader();
    SourceText = h.sourceText;
    SpecText = h.specText;
    Prosjekt = h.prosjekt;
    SFI = h.sfi;
    ror = h.ror;
    Din2605 = h.din2605 != 0;
    Boying = h.boying == 0;
    if (program_.oppsett && program_.oppsett->Option[kBendPipe])
        Boying = true;
    if (program_.bendForm) {
        // Sheet files are single-byte text, so the line is already in that code page.
        program_.bendForm->BenderName = Utf8Left(h.benderName, kBenderNameLength);
    }
    sveisegap = h.sveisegap;
    FlensFremtrekk = h.flensFremtrekk;
    // An index outside the tables would be read past their end later on; such a
    // line keeps the index in force.
    if (h.pipeSizeIndex >= 0 && h.pipeSizeIndex < PipeSizeTables::kSizes)
        program_.sizes.PipeSizeIndex = h.pipeSizeIndex;
    GlobalRoter = h.globalRoter;
    GlobalRoterX = h.globalRoterX;
    GlobalRoterY = h.globalRoterY;
    GlobalRoterZ = h.globalRoterZ;

    // The table holds the rows the file really has: an announcement of more
    // costs nothing, and a file of more rows than a sheet may have is refused.
    const bool whole = reader.ReadTable(
        h.lastColumn, h.lastRow,
        [this](int col, int row, const std::string& text) { bTabell.SetCell(col, row, text); },
        [this](int row) {
            if (bTabell.Cell(1, row) == "rør")
                program_.sizes.SetIndexFromDiameter(TextToNum(bTabell.Cell(19, row)));
            if (GiveUp && GiveUp()) {
                GivenUp = "innlesingen ble gitt opp";
                return false;
            }
            return row < SheetTable::kMaxPartRows;
        });
    const bool tooWide = reader.RowTooWide();
    const bool givenUp = !GivenUp.empty();
    const bool tooLong = !whole && !tooWide && !givenUp && reader.AnotherRowFollows();
    if (!tooWide && !givenUp && !tooLong)
        ReadSections(reader);
    reader.Finish();

    FirstFailure outcome;
    outcome.Note(reader.ReadError());
    if (givenUp) {
        bTabell.Clear();
        LastLoadError = "Arket " + SheetName() + ": " + GivenUp;
        outcome.Note(kGivenUp);
        return outcome.Error();
    }
    if (tooWide || tooLong) {
        bTabell.Clear();
        LastLoadError =
            "Arket " + SheetName() +
            (tooWide ? " har en rad med flere enn " + std::to_string(PpvReader::kMostCellsPerRow) +
                           " celler"
                     : " har flere enn " + std::to_string(SheetTable::kMaxPartRows) + " deler") +
            " og skrives ikke ut";
        const std::string line = "FEIL: " + LastLoadError;
        program_.textfil.WriteLog(line);
        std::cerr << line << std::endl;
        outcome.Note(tooWide ? kTooManyCells : kTooManyRows);
        return outcome.Error();
    }
    if (!Boying || !program_.bendForm)
        return outcome.Error();

    TBendForm& bendForm = *program_.bendForm;
    outcome.Note(bendForm.SelectBender(bendForm.BenderName));
    const BendingOutcome bending = TestBending();
    if (bending.error != 0) {
        // A bending sheet without its bender would give wrong cut lengths,
        // and a pipe shorter than the grip no cut length at all.
        LastLoadError = (bending.error == kNoBender ? "Ingen bøyemaskin for "
                                                    : "Umulig kappelengde for bøyemaskinen i ") +
                        SheetName() + ": " + bending.reason;
        const std::string line = "FEIL: " + LastLoadError;
        program_.textfil.WriteLog(line);
        std::cerr << line << std::endl;
        outcome.Note(bending.error);
    }
    return outcome.Error();
}
