#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "sheet/sketch_state.h"

struct SheetLayout;

class Canvas;
class Program;
class TPreviewForm;
class TOppsettForm;

// Draws one sheet page: the primitives shared by every element, the page
// composition with its spool walk, the symbols, annotations, furniture, tables
// and legends. One painter draws one page and is then thrown away.
// Co-ordinates of the page are whole millimetres from the top-left corner;
// the canvas works in device pixels.
class SheetPainter {
  public:
    // The walk's state belongs to the caller: the layout that plans pages
    // and the drawing of each page share it.
    SheetPainter(Program& program, const TPreviewForm& sheet, Canvas& canvas, SketchState& walk);

    // The whole page, as one page holds every sheet that fits it.
    void CanvasPrint();
    // Page `index` of a sheet laid out on several pages.
    void PrintPage(const SheetLayout& layout, int index);
    // The sketch of the current row: its symbol, running length and balloon.
    void DrawSketchRow();
    // The page layout places every spool: a closed spool does not wrap.
    void SetPlacedSpools(bool placed) { placedSpools_ = placed; }
    // While the layout measures rows: no total dimension line, which would
    // reach back to where a spool began.
    void SetMeasuring(bool measuring) { measuring_ = measuring; }
    // Spools closed so far.
    int ClosedSpools() const { return closedSpools_; }
    // The page furniture drawn before the sketch (frame to legends).
    void DrawFurniture();
    // "ARK n AV m" in the title block's free cell.
    void DrawSheetNumber(int n, int m);
    // The short break symbol across the line at the cursor where a split
    // spool leaves or comes back, with its text.
    void DrawBreakMark(const std::string& text, bool comingBack);

    // --- geometry and primitives ---
    // Pen widths are given for a printer of this many pixels per millimetre
    // (600 dots per inch).
    static constexpr int kPenPixelsPerMm = 24;

    int pmm(int mm) const { return mm * pixelprmm_; }
    static int NyFontSize(int size) { return size; }
    int WholeMm(int pixels) const { return pixels / pixelprmm_; }
    int W() const { return pageWidth_; }              // exact right edge, pixels
    int H() const { return pageHeight_; }             // exact bottom edge, pixels
    int Wmm() const { return WholeMm(pageWidth_); }   // W'
    int Hmm() const { return WholeMm(pageHeight_); }  // H'
    void LineWidth(int w);
    void TextSize(int size);
    void RisingText(int x, int y, const std::string& text);   // pixels
    void FallingText(int x, int y, const std::string& text);  // pixels
    void LevelText(int x, int y, const std::string& text);    // pixels
    void ListFont();
    // Font style := regular (neither bold nor italic).
    void RegularStyle();
    // Millimetre helpers.
    void LineMm(int x1, int y1, int x2, int y2);
    void TextMm(int x, int y, const std::string& text);
    void RisingTextMm(int x, int y, const std::string& text) { RisingText(pmm(x), pmm(y), text); }
    void FallingTextMm(int x, int y, const std::string& text) { FallingText(pmm(x), pmm(y), text); }
    void LevelTextMm(int x, int y, const std::string& text) { LevelText(pmm(x), pmm(y), text); }

    // --- sheet access ---
    const std::string& Cell(int col) const;  // cell (col, current row)
    const std::string& CellAt(int col, int row) const;
    bool Option(int index) const;
    bool Boying() const;
    int LengthDecimals() const;
    // Length text for places outside the sheet file: the decimals it has, up
    // to three, when no rounding is chosen (-1).
    std::string LengthText(double value) const;

    // --- spool walk ---
    void IsoStep();
    void CloseSpool();  // wrap test and new spool start after an end flange
    // A run that does not go on from the row before it: the open spool is
    // closed as at an end flange and a new one begins at the cursor.
    void StartRun();
    // The mark of a run's first symbol ("FRA POS n", "SEPARAT DEL") beside
    // the point where the run begins.
    void DrawRunMark(const std::string& mark);
    // The pipeline whose name and piping spec the title block shows (0 the
    // header's).
    void SetPipeline(int pipeline) { pipeline_ = pipeline; }

    // --- run symbols ---
    void ThickStep();
    void BrokenRisingStep();
    void BrokenFallingStroke();
    void DashedStep();
    void ShortDashedStep();
    void Dot();
    void FlangeBar();
    void DrawPipe();
    void DrawValve();
    void DrawReducer(bool widening);
    void DrawTee(int code);
    void DrawSaddle();
    // A cap closing the pipe; a shop-made instrument or special part.
    void DrawCap();
    void DrawInline();
    // The numbers of the welds at the cursor: at the row's entry, or at its
    // exit when no row follows them.
    void DrawWeldMarks(bool atEntry);
    void DrawStartFlange();
    void DrawEndFlange();

    // --- bend symbols ---
    void ArrowDown(int a, int b);
    void ArrowUp(int a, int b);
    // The branch mark of a bend or tee at the cursor, by direction code.
    void BranchMark(int code);
    void StraightBranch();
    void BranchRight();
    void BranchLeft();
    void InOutText(const std::string& word);
    void DrawPartBend(int code);
    void DrawBendingBend(int code, const std::string& label);

    // --- spool annotations ---
    void PositionMarker(int k);
    void OversizeBox(int upper, int lower);
    void TotalDimensionLine();
    void ReferenceBalloon();

    // --- title block and furniture ---
    void DrawTitleBlock();
    void DrawViewWord();
    void DrawNotice();
    void DrawLogo();

    // --- material list and co-ordinate table ---
    void MaterialHeading();
    // A part's material-list line, on as many list lines as its material
    // and description need; none for a part there already.
    void MaterialLine(int row);
    // The list lines MaterialLine draws for a row.
    int MaterialLinesOf(int row);
    // The weld list and the cut list of rows first..last, above the
    // material list, and the list lines they take.
    void ShopLists(int first, int last);
    int ShopListLines(int first, int last) const;
    void CoordHeading();
    void CoordGroup(const std::string& text);
    void CoordLabel();

    // --- legends ---
    void DrawBenderBlock();
    void DrawCompass();
    void DrawReferenceLegend();
    void DrawMetricLegend();

    const SketchState& State() const { return st; }
    Canvas& c;

    // Whether the sketch ran off the page (for a warning naming the sheet).
    bool RanOffPage() const { return ranOffPage_; }
    // The lines of the material list drawn, and how many of them the page
    // holds whole (the rest lie above its top edge).
    int MaterialLines() const { return st.MaterialRow - 1; }
    int MaterialLinesThatFit() const;

  private:
    // Rising and falling texts: Arial 8, black, on white, with a turned copy of the font.
    void TurnedText(int x, int y, const std::string& text, int escapement);
    // Marks the page as overrun when the cursor has left the drawing surface.
    void NoteCursor();
    // The symbol of the current row, chosen by its part kind.
    void DrawRowSymbol();
    // Pixel positions against the exact right and bottom edges.
    int FromRight(int mm) const { return pageWidth_ - pmm(mm); }
    int FromBottom(int mm) const { return pageHeight_ - pmm(mm); }
    // Rectangle and polyline with corners in millimetres.
    void RectMm(int x1, int y1, int x2, int y2);
    void PolylineMm(std::initializer_list<std::pair<int, int>> points);
    // Text of the user settings, empty when there are none.
    std::string FirmText(std::string TOppsettForm::*field) const;
    // One material-list line of cells (heading or part) at the top edge y.
    void MaterialBox(int y);
    // A list box of `lines` lines below y, across the list's width, with
    // dividers at the given distances from its left edge.
    void ListBox(int y, int lines, const int* dividers, std::size_t count);
    bool Listed(int row) const;
    bool InCutList(int row) const;
    // The item column's text: the kind word and the part's description.
    std::string ItemText(int row) const;
    std::vector<std::string> Wrapped(const std::string& text, int widthMm);
    // A list of the shop lists above the ones drawn so far.
    void DrawShopList(const std::string& title, const char* const* headings, const int* columns,
                      const int* dividers, std::size_t count,
                      std::vector<std::vector<std::string>> items);
    // The co-ordinate table's box and dividers from y1 to y2.
    void CoordBox(int y1, int y2);

    SketchState& st;
    Program& program_;
    const TPreviewForm& sheet_;
    int pixelprmm_;
    int pageWidth_;
    int pageHeight_;
    bool ranOffPage_ = false;
    bool placedSpools_ = false;
    bool measuring_ = false;
    int closedSpools_ = 0;
    int pipeline_ = 0;
    // The row being drawn is of a part there already: dotted, no dimensions.
    bool existing_ = false;
};
