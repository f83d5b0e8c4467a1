#include "sheet/sheet_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "app/program.h"
#include "preview/oppsett.h"
#include "preview/preview.h"
#include "sheet/bounds_canvas.h"
#include "sheet/sheet_painter.h"

namespace {

// Rows the one-page drawing reads, also past the last row of the loaded sheet.
constexpr int kOnePageRows = 200;
// Space kept between spools placed side by side or above each other, mm.
constexpr int kSpoolGap = 4;
// Room around a split spool's ends for the break symbol and its text, mm.
constexpr int kBreakRoom = 24;
// Above a spool of the bending view: its total dimension line, mm.
constexpr int kTotalLineRoom = 32;

// A box in millimetres, relative to the cursor where its drawing begins.
struct MmBox {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool empty = true;
    void Add(const MmBox& o) {
        if (o.empty)
            return;
        if (empty) {
            *this = o;
            return;
        }
        x1 = std::min(x1, o.x1);
        y1 = std::min(y1, o.y1);
        x2 = std::max(x2, o.x2);
        y2 = std::max(y2, o.y2);
    }
};

// What one row draws, measured in a walk whose spools never wrap.
struct RowMeasure {
    int cursorX = 0, cursorY = 0;  // before the row
    double runningLength = 0;      // before the row
    MmBox box;                     // absolute, in the walk's millimetres
    bool closesSpool = false;
    bool listed = false;  // has a material-list line
};

// The area of a page that the sketch may use, millimetres.
struct Area {
    int x1, y1, x2, y2;
    int Width() const { return x2 - x1; }
    int Height() const { return y2 - y1; }
};

class Planner {
  public:
    Planner(Program& program, const TPreviewForm& sheet, Canvas& measure)
        : program_(program), sheet_(sheet), measure_(measure) {
        px_ = std::max(1, sheet.pixelprmm);
        wmm_ = sheet.PageWidth / px_;
        hmm_ = sheet.PageHeight / px_;
    }

    SheetLayout Plan() {
        SheetLayout layout;
        if (FitsAsDrawn())
            return layout;
        layout.asDrawn = false;
        MeasureRows();
        Paginate(layout);
        return layout;
    }

  private:
    bool Option(int index) const {
        const TOppsettForm* s = program_.oppsett.get();
        return s && index >= 0 && index < static_cast<int>(s->Option.size()) && s->Option[index];
    }
    int LastRow() const { return std::max(1, sheet_.bTabell.LastRow()); }
    int ListCapacity() const { return std::max(1, (hmm_ - 65) / 5); }

    // Today's one page fits when every material line stands whole on it and
    // no part of the sketch lies off the page or on the furniture and tables.
    bool FitsAsDrawn() {
        if (sheet_.bTabell.LastRow() > kOnePageRows)
            return false;
        SketchState walk;
        BoundsCanvas bounds(measure_);
        SheetPainter painter(program_, sheet_, bounds, walk);
        painter.DrawFurniture();
        const int materialRow = walk.MaterialRow;
        walk = SketchState{};
        walk.MaterialRow = materialRow;
        for (walk.Row = 1; walk.Row <= kOnePageRows; ++walk.Row) {
            painter.CoordGroup(painter.Cell(0));
            painter.MaterialLine(walk.Row);
        }
        painter.CoordLabel();
        painter.DrawViewWord();
        painter.DrawNotice();
        if (!Option(kHideMaterials) && painter.MaterialLines() > painter.MaterialLinesThatFit())
            return false;
        // The first box is the page frame: the sketch stands inside it.
        std::vector<PixelBox> furniture(bounds.boxes.begin() + 1, bounds.boxes.end());

        bounds.boxes.clear();
        walk = SketchState{};
        for (walk.Row = 1; walk.Row <= kOnePageRows; ++walk.Row) painter.DrawSketchRow();
        if (walk.SpoolStartX != walk.CursorX)
            painter.TotalDimensionLine();
        const PixelBox page{0, 0, sheet_.PageWidth, sheet_.PageHeight};
        for (const PixelBox& b : bounds.boxes) {
            if (b.x1 < page.x1 || b.y1 < page.y1 || b.x2 > page.x2 || b.y2 > page.y2)
                return false;
            for (const PixelBox& f : furniture)
                if (b.Overlaps(f))
                    return false;
        }
        return true;
    }

    void MeasureRows() {
        SketchState walk;
        BoundsCanvas bounds(measure_);
        SheetPainter painter(program_, sheet_, bounds, walk);
        painter.SetPlacedSpools(true);
        painter.SetMeasuring(true);
        rows_.assign(LastRow() + 1, RowMeasure{});
        for (walk.Row = 1; walk.Row <= LastRow(); ++walk.Row) {
            RowMeasure& m = rows_[walk.Row];
            m.cursorX = walk.CursorX;
            m.cursorY = walk.CursorY;
            m.runningLength = walk.RunningLength;
            m.listed = !Option(kHideMaterials) && !painter.Cell(1).empty();
            bounds.boxes.clear();
            const int closed = painter.ClosedSpools();
            painter.DrawSketchRow();
            m.closesSpool = painter.ClosedSpools() != closed;
            for (const PixelBox& b : bounds.boxes)
                m.box.Add({double(b.x1) / px_, double(b.y1) / px_, double(b.x2) / px_,
                           double(b.y2) / px_, false});
        }
    }

    // The box of rows first..last drawn from a cursor at (0, 0).
    MmBox PieceBox(int first, int last, bool fromEarlier, bool onLater) const {
        MmBox box;
        for (int r = first; r <= last; ++r) box.Add(rows_[r].box);
        if (box.empty)
            box = {double(rows_[first].cursorX), double(rows_[first].cursorY),
                   double(rows_[first].cursorX), double(rows_[first].cursorY), false};
        const double ox = rows_[first].cursorX, oy = rows_[first].cursorY;
        box.x1 -= ox;
        box.x2 -= ox;
        box.y1 -= oy;
        box.y2 -= oy;
        if (sheet_.Boying && !Option(kHideBendTotalLine))
            box.y1 -= kTotalLineRoom;
        if (fromEarlier) {
            box.x1 = std::min(box.x1, -2.0);
            box.y2 = std::max(box.y2, 10.0);
        }
        if (onLater) {
            const int endX = last + 1 < static_cast<int>(rows_.size()) ? rows_[last + 1].cursorX
                                                                       : rows_[last].cursorX;
            const int endY = last + 1 < static_cast<int>(rows_.size()) ? rows_[last + 1].cursorY
                                                                       : rows_[last].cursorY;
            box.x2 = std::max(box.x2, endX - ox + kBreakRoom);
            box.y2 = std::max(box.y2, endY - oy + 8);
        }
        return box;
    }

    Area SketchArea() const {
        // Left of the bottom-right block and the material list, below the
        // legends and the co-ordinate table.
        int top = 70;
        int maxK = 0;
        for (int r = 1; r <= LastRow(); ++r) {
            const std::string& pos = sheet_.bTabell.Cell(0, r);
            const auto dot = pos.find('.');
            if (dot == std::string::npos)
                continue;
            int k = 0;
            const std::string after = pos.substr(dot + 1);
            auto [p, ec] = std::from_chars(after.data(), after.data() + after.size(), k);
            if (ec == std::errc() && p == after.data() + after.size() && k < 40)
                maxK = std::max(maxK, k);
        }
        if (!Option(kHidePosition))
            top = std::max(top, 5 * maxK + 24);
        return {4, top, wmm_ - 145, hmm_ - 4};
    }

    // Places the pieces in rows across the area at this scale; false when
    // they do not fit. Origins are in the sketch's millimetres from the
    // area's top-left corner.
    bool Place(std::vector<SketchPiece>& pieces, const std::vector<MmBox>& boxes, double scale,
               const Area& area) const {
        const double w = area.Width() / scale, h = area.Height() / scale;
        double x = 0, y = 0, shelf = 0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const double bw = boxes[i].x2 - boxes[i].x1, bh = boxes[i].y2 - boxes[i].y1;
            if (bw > w)
                return false;
            if (x > 0 && x + bw > w) {
                y += shelf + kSpoolGap;
                x = 0;
                shelf = 0;
            }
            if (y + bh > h)
                return false;
            pieces[i].x = static_cast<int>(std::ceil(x - boxes[i].x1));
            pieces[i].y = static_cast<int>(std::ceil(y - boxes[i].y1));
            x += bw + kSpoolGap + 1;
            shelf = std::max(shelf, bh + 1);
        }
        return true;
    }

    // The largest scale at which the page's pieces fit, 0 when none does.
    double Fit(std::vector<SketchPiece>& pieces, const Area& area) const {
        std::vector<MmBox> boxes;
        int lines = 0;
        for (const auto& p : pieces) {
            boxes.push_back(PieceBox(p.firstRow, p.lastRow, p.fromEarlierPage, p.onLaterPage));
            for (int r = p.firstRow; r <= p.lastRow; ++r) lines += rows_[r].listed;
        }
        if (lines > ListCapacity())
            return 0;
        for (double s = 1.0; s >= kMinSketchScale - 1e-9; s -= 0.05)
            if (Place(pieces, boxes, s, area))
                return s;
        return 0;
    }

    void Paginate(SheetLayout& layout) {
        // Spools as the walk closes them; rows after the last close are one more.
        std::vector<std::pair<int, int>> spools;
        int first = 1;
        for (int r = 1; r <= LastRow(); ++r)
            if (rows_[r].closesSpool || r == LastRow()) {
                spools.emplace_back(first, r);
                first = r + 1;
            }
        const Area area = SketchArea();
        std::size_t u = 0;
        int from = spools.empty() ? 1 : spools[0].first;
        bool fromEarlier = false;
        while (u < spools.size()) {
            SheetPagePlan page;
            std::vector<SketchPiece> pieces;
            double scale = 1;
            while (u < spools.size()) {
                std::vector<SketchPiece> tried = pieces;
                tried.push_back(
                    {from, spools[u].second, fromEarlier, false, rows_[from].runningLength});
                const double s = Fit(tried, area);
                if (s > 0) {
                    pieces = tried;
                    scale = s;
                    ++u;
                    if (u < spools.size())
                        from = spools[u].first;
                    fromEarlier = false;
                    continue;
                }
                if (pieces.empty()) {
                    // A spool longer than a page: as many of its rows as fit,
                    // at least one, and the rest on the next page.
                    int last = from;
                    double bestScale = kMinSketchScale;
                    std::vector<SketchPiece> best;
                    for (int k = from; k < spools[u].second; ++k) {
                        std::vector<SketchPiece> split = {
                            {from, k, fromEarlier, true, rows_[from].runningLength}};
                        const double s2 = Fit(split, area);
                        if (s2 == 0 && !best.empty())
                            break;
                        if (s2 > 0 || best.empty()) {
                            best = split;
                            last = k;
                            bestScale = s2 > 0 ? s2 : kMinSketchScale;
                            if (s2 > 0)
                                Fit(best, area);  // leaves the placement in best
                        }
                    }
                    if (best.empty()) {
                        // A row that fits nowhere still gets its page.
                        last = from;
                        best = {{from, from, fromEarlier, from < spools[u].second,
                                 rows_[from].runningLength}};
                    }
                    if (last >= spools[u].second) {
                        ++u;
                        if (u < spools.size())
                            from = spools[u].first;
                        pieces = best;
                        scale = bestScale;
                        fromEarlier = false;
                        break;
                    }
                    pieces = best;
                    scale = bestScale;
                    from = last + 1;
                    fromEarlier = true;
                }
                break;
            }
            page.pieces = pieces;
            page.scale = scale;
            page.firstRow = pieces.front().firstRow;
            page.lastRow = pieces.back().lastRow;
            page.offsetX = area.x1 * px_;
            page.offsetY = area.y1 * px_;
            // The placement was made at the page's scale: do it once more so
            // that the pieces hold the placement of the scale chosen.
            std::vector<MmBox> boxes;
            for (const auto& p : page.pieces)
                boxes.push_back(PieceBox(p.firstRow, p.lastRow, p.fromEarlierPage, p.onLaterPage));
            Place(page.pieces, boxes, page.scale, area);
            layout.pages.push_back(std::move(page));
        }
        if (layout.pages.empty())
            layout.pages.push_back({});
    }

    Program& program_;
    const TPreviewForm& sheet_;
    Canvas& measure_;
    int px_, wmm_, hmm_;
    std::vector<RowMeasure> rows_;
};

}  // namespace

SheetLayout LayOutSheet(Program& program, const TPreviewForm& sheet, Canvas& measure) {
    return Planner(program, sheet, measure).Plan();
}
