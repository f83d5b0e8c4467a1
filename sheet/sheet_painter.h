#pragma once
#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sheet/furniture_layout.h"
#include "sheet/sketch_state.h"

struct SheetLayout;
struct PixelBox;
class TextPlaces;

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
    // Times a closed spool sent the next one back to the lower left of the page.
    int Wraps() const { return wraps_; }
    // The page furniture drawn before the sketch (frame to legends), laid
    // out for the rows firstRow to lastRow that the page holds.
    void DrawFurniture(int firstRow, int lastRow);
    // Where the furniture stands, sized for the page's rows (lists, bender
    // block); DrawFurniture lays it out first.
    void LayOutFurniture(int firstRow, int lastRow);
    const FurnitureLayout& Furniture() const { return furniture_; }
    // "ARK n AV m" in the title block's free cell.
    void DrawSheetNumber(int n, int m);
    // The short break symbol across the line at the cursor where a split
    // spool leaves or comes back, with its text.
    void DrawBreakMark(const std::string& text, bool comingBack);
    // The mark where a spool comes back from an earlier page, at the row the
    // walk stands at, with the spool's name.
    void DrawComingBack(const std::string& text);

    // The smallest text of the sheet, points: its capitals stand 1.94 mm
    // high, above the 1.8 mm that drawing standards take as the smallest
    // lettering.
    static constexpr int kSmallestText = 8;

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
    // The three ways a text stands, and the font each sets.
    enum class TextTurn { kLevel, kRising, kFalling };
    static constexpr int kRisingEscapement = 266;
    static constexpr int kFallingEscapement = 3334;
    void TextFont(TextTurn turn);
    void ListFont();
    // A text's width and height in the current font, whole millimetres up.
    int TextWidthMm(const std::string& text);
    int TextHeightMm(const std::string& text);
    // The text as it fits in widthPx: cut at its end with "…" when it does not.
    std::string FitEnd(const std::string& text, int widthPx);
    // A label and a path as they fit: the file's name with as much of its
    // folder as fits ("SOURCE: …/jobs/line7.pcf").
    std::string FitPath(const std::string& label, const std::string& path, int widthPx);
    // The font size from `size` down to kSmallestText at which the text fits.
    void FitSize(const std::string& text, int size, int widthPx);
    // Font style := regular (neither bold nor italic).
    void RegularStyle();
    // Millimetre helpers.
    void LineMm(int x1, int y1, int x2, int y2);
    void TextMm(int x, int y, const std::string& text);
    void RisingTextMm(int x, int y, const std::string& text) { RisingText(pmm(x), pmm(y), text); }
    void FallingTextMm(int x, int y, const std::string& text) { FallingText(pmm(x), pmm(y), text); }
    void LevelTextMm(int x, int y, const std::string& text) { LevelText(pmm(x), pmm(y), text); }

    // --- texts of the sketch ---
    // How far a text may move from where its symbol puts it, mm.
    static constexpr int kFarthestTextMove = 8;
    // The sketch's texts are kept clear of each other on the page through
    // these places (none: every text stands where its symbol puts it).
    void SetTextPlaces(TextPlaces* places) { places_ = places; }
    // A text of the sketch at (x, y) mm, or, when one of its words would
    // stand on a text drawn before, at the nearest place where all stand clear.
    void SketchText(TextTurn turn, int x, int y, const std::string& text);
    // The boxes of a text's words at (x, y) pixels in the current font,
    // turned by the escapement (tenths of a degree).
    std::vector<PixelBox> WordBoxes(int x, int y, const std::string& text, int escapement);
    // Finds where boxes that something would draw stand clear of the texts
    // drawn before: the move in pixels (dx, dy) to the nearest clear place,
    // or none when it may not move; keeps them there. False when no place is
    // clear (they are kept where they stand, as a clash).
    bool FindPlace(const std::vector<PixelBox>& boxes, int& dx, int& dy, bool mayMove);
    // A rotation cell as shown: a number with its degree sign ("12.7" is
    // "12.7°", "0.0" is "0°"), any other text as written.
    static std::string RotationText(const std::string& cell);
    // Whether a rotation cell turns a bend by other than 0 or 180 degrees.
    static bool IsRotated(const std::string& cell);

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
    // Keeps the way of the total dimension line over this step free of texts.
    void KeepTotalLineClear();
    void CloseSpool();  // wrap test and new spool start after an end flange
    // Ends the spool after the row where the shop's work ends without an end
    // flange: at a field weld, or after a flange that stands alone.
    void EndSpoolAtFieldJoint(bool startFlange);
    // A run that does not go on from the row before it: the open spool is
    // closed as at an end flange and a new one begins at the cursor.
    void StartRun();
    // The mark of a run's first symbol ("FRA POS n", "SEPARAT DEL") beside
    // the point where the run begins.
    void DrawRunMark(const std::string& mark);
    // The shop's spool number where the spool begins on the page.
    void DrawSpoolName(const std::string& name);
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
    // The position marker of a part whose arrow points at (x, y) mm.
    void PositionMarkerAt(int x, int y, int k);
    // The flange's oversize over its setback, each as the flange notes show it.
    void OversizeBox(const std::string& upper, const std::string& lower);
    void TotalDimensionLine();
    void ReferenceBalloon();

    // --- title block and furniture ---
    void DrawTitleBlock();
    void DrawViewWord();
    void DrawNotice();
    void DrawLogo();
    static const std::array<const char*, 4>& NoticeLines();
    // The logo's box in the firm's cell, empty when no logo is shown.
    MmRect LogoBox() const;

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
    // The bender block's lines: its heading and, for each size of pipe and
    // bend on the page, the size and the bender's values for it.
    struct BenderBlockLines {
        std::string heading;
        std::vector<std::array<std::string, 4>> lines;
        std::array<int, 4> columns{};  // mm from the block's left edge
        int width = 0, height = 0;     // mm
    };
    BenderBlockLines BenderBlock(int firstRow, int lastRow);
    // The outside diameters of the pipe and bend rows firstRow to lastRow,
    // smallest first; the sheet's size when there are none.
    std::vector<double> BentSizes(int firstRow, int lastRow) const;
    void DrawBenderBlock();
    void DrawCompass();
    void DrawReferenceLegend();
    void DrawMetricLegend();

    const SketchState& State() const { return st; }
    Canvas& c;

    // Whether the sketch ran off the page (for a warning naming the sheet).
    bool RanOffPage() const { return ranOffPage_; }
    // Texts of the page's sketch that found no place clear of the others.
    int TextClashes() const { return textClashes_; }
    // The lines of the material list drawn, and how many of them the page
    // holds whole (the rest lie above its top edge).
    int MaterialLines() const { return st.MaterialRow - 1; }
    int MaterialLinesThatFit() const;

  private:
    // Rising and falling texts: Arial 8, black, on white, with a turned copy of the font.
    void TurnedText(int x, int y, const std::string& text, int escapement);
    // Marks the page as overrun when the cursor has left the drawing surface.
    void NoteCursor();
    // Whether the row before drew a flange's bar alone at the cursor.
    bool FlangeBarAtCursor() const;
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
    // One material-list line of cells (heading or part) with its bottom at y.
    void MaterialBox(int y);
    // A list box of `lines` lines below y, across the list's width, with
    // dividers at the given distances from its left edge.
    void ListBox(int y, int lines, const std::vector<int>& dividers);
    // The material list's dividers from its left edge.
    std::vector<int> MaterialDividers() const;
    bool Listed(int row) const;
    bool InCutList(int row) const;
    // The item column's text: the kind word and the part's description.
    std::string ItemText(int row) const;
    std::vector<std::string> Wrapped(const std::string& text, int widthMm);
    // A list of the shop lists above the ones drawn so far.
    void DrawShopList(const std::string& title, const std::vector<int>& columns,
                      const std::vector<std::string>& headings,
                      const std::vector<std::vector<std::string>>& items);
    // The texts of a material-list line with its bottom at y, by column.
    void MaterialTexts(int y, const std::array<std::string, 7>& texts);
    // The co-ordinate table's box and dividers from y1 to y2.
    void CoordBox(int y1, int y2);

    SketchState& st;
    FurnitureLayout furniture_;
    TextPlaces* places_ = nullptr;
    // Where the last flange drawn as its bar alone stands, and its row.
    int barX_ = 0, barY_ = 0, barRow_ = -1;
    int pageFirstRow_ = 1, pageLastRow_ = 0;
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
    int wraps_ = 0;
    int textClashes_ = 0;
};
