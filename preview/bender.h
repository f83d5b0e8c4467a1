#pragma once
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

class Program;

// The bender catalogue and its chooser dialog. The model holds the list, the
// grid and the labels; the Qt dialog shows them.
class TBendForm {
  public:
    explicit TBendForm(Program& program);

    // The selection list, kept sorted; ItemIndex -1 when nothing is selected.
    std::vector<std::string> BenderList;
    int ItemIndex = -1;
    // The list's text: the name of the bender in force (printed on the sheet).
    std::string BenderListText() const {
        return ItemIndex >= 0 && ItemIndex < static_cast<int>(BenderList.size())
                   ? BenderList[ItemIndex]
                   : std::string();
    }
    // Adds a name at its place in Norwegian order (without regard to case;
    // after equal names).
    void AddToList(const std::string& name);

    std::string Caption = "VIMO";
    std::string longname = "Langt navn:";
    std::string location = "Plassering:";
    std::string dims = "Spennvidde:";
    std::string remark = "Kommentar:";

    // The bender table: 9 columns, row 0 the captions.
    static constexpr int kGridColumns = 9;
    static constexpr int kGridRows = 25;
    static const std::array<const char*, kGridColumns>& GridCaptions();
    // Column widths of the dialog's grid, in pixels.
    static const std::array<int, kGridColumns>& GridColumnWidths();
    std::string GridCell(int col, int row) const;
    void SetGridCell(int col, int row, const std::string& text);
    int GridRowCount() const { return kGridRows; }

    // What the converter writes into a sheet that names no bender.
    static constexpr const char* kNoBenderSelected = "NO BENDER SELECTED";

    std::string BenderName;  // at most 63 characters
    bool BenderLoaded = false;
    // Whether BenderName names a bender (not empty, not the converter's placeholder).
    bool SheetNamesBender() const;
    // The catalogue bender whose rows the last OK step put in force; empty when
    // the bender columns hold no bender of the catalogue.
    const std::string& BenderInForce() const { return inForce_; }
    // The error of the last reading of the catalogue, 0 when it was read.
    int CatalogueError() const { return catalogueError_; }

    // Makes the name the current bender and puts its data in force. Returns
    // the error of reading the catalogue, 0 when it was read.
    int SelectBender(const std::string& name);
    // On showing the dialog: the list from the catalogue, the current bender shown.
    void FormShow();
    // The list's change handler (fromList), also called by FormShow and SelectBender.
    void loadbenderdata(bool fromList);
    // The OK step: the grid into the four bender columns.
    void LoadBendersKnappClick(bool fromButton);
    // Shows the chooser modally (through Dialogs); true when closed with "O&k".
    bool ShowModal();

    // The catalogue file of the user settings (empty before they exist).
    std::string BendersFile() const;

  private:
    // Opens the catalogue for reading; a failure is kept as CatalogueError().
    void OpenCatalogue();
    // Selects the last list entry equal to the name; false when there is none.
    bool SelectListed(const std::string& name);
    // Reads on through the catalogue to the bender of this short name; false
    // when the catalogue ends first.
    bool FindInCatalogue(const std::string& name);

    Program& program_;
    std::map<std::pair<int, int>, std::string> grid_;
    bool foundInCatalogue_ = false;  // the last search found the list's bender
    std::string inForce_;
    int catalogueError_ = 0;
};
