#include "sheet/sheet_layout.h"

#include <algorithm>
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
// Room kept clear around the tables, title block and legends, mm.
constexpr double kObstacleRoom = 2;
// How far an empty shelf moves down past what blocks it, mm.
constexpr double kShelfStep = 3;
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

// A piece's drawing relative to its cursor: its box, and the smaller boxes
// it is made of, which may stand in the corners left free by the tables.
struct Shape {
    MmBox box;
    std::vector<MmBox> parts;
};

// What one row draws, measured in a walk whose spools never wrap.
struct RowMeasure {
    int cursorX = 0, cursorY = 0;  // before the row
    double runningLength = 0;      // before the row
    MmBox box;                     // absolute, in the walk's millimetres
    bool closesSpool = false;
    int listLines = 0;  // its lines in the material list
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
        // Runs that start anew and further pipelines are placed apart, as the
        // planner places spools.
        if (!sheet_.Sections.runs.empty() || !sheet_.Sections.pipelines.empty())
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
        painter.ShopLists(1, kOnePageRows);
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
        // The list lines are measured apart, leaving the sketch's drawing
        // state as the page has it.
        SketchState listWalk;
        BoundsCanvas listBounds(measure_);
        SheetPainter lister(program_, sheet_, listBounds, listWalk);
        rows_.assign(LastRow() + 1, RowMeasure{});
        for (walk.Row = 1; walk.Row <= LastRow(); ++walk.Row) {
            RowMeasure& m = rows_[walk.Row];
            m.cursorX = walk.CursorX;
            m.cursorY = walk.CursorY;
            m.runningLength = walk.RunningLength;
            m.listLines = lister.MaterialLinesOf(walk.Row);
            bounds.boxes.clear();
            const int closed = painter.ClosedSpools();
            painter.DrawSketchRow();
            m.closesSpool = painter.ClosedSpools() != closed;
            for (const PixelBox& b : bounds.boxes)
                m.box.Add({double(b.x1) / px_, double(b.y1) / px_, double(b.x2) / px_,
                           double(b.y2) / px_, false});
        }
    }

    // The shape of rows first..last drawn from a cursor at (0, 0).
    Shape PieceShape(int first, int last, bool fromEarlier, bool onLater) const {
        Shape shape;
        const double ox = rows_[first].cursorX, oy = rows_[first].cursorY;
        auto add = [&](MmBox b) {
            if (b.empty)
                return;
            shape.box.Add(b);
            shape.parts.push_back(b);
        };
        for (int r = first; r <= last; ++r) {
            MmBox b = rows_[r].box;
            if (b.empty)
                continue;
            add({b.x1 - ox, b.y1 - oy, b.x2 - ox, b.y2 - oy, false});
        }
        if (shape.box.empty)
            add({0, 0, 0, 0, false});
        if (sheet_.Boying && !Option(kHideBendTotalLine))
            add({shape.box.x1, shape.box.y1 - kTotalLineRoom, shape.box.x2, shape.box.y1, false});
        if (fromEarlier)
            add({-4, -6, kBreakRoom, 10, false});
        if (onLater) {
            const bool next = last + 1 < static_cast<int>(rows_.size());
            const double ex = (next ? rows_[last + 1].cursorX : rows_[last].cursorX) - ox;
            const double ey = (next ? rows_[last + 1].cursorY : rows_[last].cursorY) - oy;
            add({ex - 4, ey - 6, ex + kBreakRoom, ey + 10, false});
        }
        return shape;
    }

    // The part of the page inside its frame, millimetres.
    Area PageArea() const { return {4, 4, wmm_ - 4, hmm_ - 4}; }

    // Where this page's tables, title block and legends stand, millimetres,
    // with room kept around them: drawn as the page will draw them, without
    // its sketch.
    std::vector<MmBox> Obstacles(int first, int last) const {
        SketchState walk;
        BoundsCanvas bounds(measure_);
        SheetPainter painter(program_, sheet_, bounds, walk);
        painter.DrawFurniture();
        // The largest sheet number it may carry.
        painter.DrawSheetNumber(999, 999);
        const int materialRow = walk.MaterialRow;
        walk = SketchState{};
        walk.MaterialRow = materialRow;
        for (walk.Row = first; walk.Row <= last; ++walk.Row) {
            painter.CoordGroup(painter.Cell(0));
            painter.MaterialLine(walk.Row);
        }
        painter.ShopLists(first, last);
        painter.CoordLabel();
        painter.DrawViewWord();
        painter.DrawNotice();
        if (Option(kLogoVis))
            painter.DrawLogo();
        std::vector<MmBox> boxes;
        // The first box is the page frame: the sketch stands inside it.
        for (std::size_t i = 1; i < bounds.boxes.size(); ++i) {
            const PixelBox& b = bounds.boxes[i];
            boxes.push_back({double(b.x1) / px_ - kObstacleRoom, double(b.y1) / px_ - kObstacleRoom,
                             double(b.x2) / px_ + kObstacleRoom, double(b.y2) / px_ + kObstacleRoom,
                             false});
        }
        return boxes;
    }

    // Places the pieces at this scale in shelves from the top of the page
    // down, each as far left as it goes clear of the obstacles; false when
    // they do not all fit. Origins are in the sketch's millimetres from the
    // page's top-left corner.
    bool Place(std::vector<SketchPiece>& pieces, const std::vector<Shape>& shapes, double scale,
               const std::vector<MmBox>& obstacles) const {
        const Area area = PageArea();
        double y = area.y1, shelf = 0, x = area.x1;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const MmBox& box = shapes[i].box;
            const double bw = (box.x2 - box.x1) * scale + 1;
            const double bh = (box.y2 - box.y1) * scale + 1;
            if (bw > area.Width())
                return false;
            bool placed = false;
            while (!placed) {
                if (y + bh > area.y2)
                    return false;
                // The first free place on this shelf, right of x.
                double px = x;
                while (px + bw <= area.x2) {
                    // Past every obstacle that one of the parts would touch.
                    double clear = px;
                    for (const MmBox& o : obstacles) {
                        if (!(px < o.x2 && o.x1 < px + bw && y < o.y2 && o.y1 < y + bh))
                            continue;
                        for (const MmBox& part : shapes[i].parts) {
                            const double x1 = px + (part.x1 - box.x1) * scale;
                            const double x2 = px + (part.x2 - box.x1) * scale + 1;
                            const double y1 = y + (part.y1 - box.y1) * scale;
                            const double y2 = y + (part.y2 - box.y1) * scale + 1;
                            if (x1 < o.x2 && o.x1 < x2 && y1 < o.y2 && o.y1 < y2)
                                clear = std::max(clear, o.x2 - (x1 - px));
                        }
                    }
                    if (clear == px)
                        break;
                    px = clear;
                }
                if (px + bw <= area.x2) {
                    pieces[i].x = static_cast<int>(std::ceil(px / scale - box.x1));
                    pieces[i].y = static_cast<int>(std::ceil(y / scale - box.y1));
                    x = px + bw + kSpoolGap * scale;
                    shelf = std::max(shelf, bh);
                    placed = true;
                } else {
                    // The next shelf: below this one's pieces, or a step down
                    // past what blocks an empty one.
                    y += shelf > 0 ? shelf + kSpoolGap * scale : kShelfStep;
                    x = area.x1;
                    shelf = 0;
                }
            }
        }
        return true;
    }

    // The largest scale at which the page's pieces fit, 0 when none does.
    double Fit(std::vector<SketchPiece>& pieces) const {
        std::vector<Shape> boxes;
        int lines = 0;
        for (const auto& p : pieces) {
            boxes.push_back(PieceShape(p.firstRow, p.lastRow, p.fromEarlierPage, p.onLaterPage));
            for (int r = p.firstRow; r <= p.lastRow; ++r) lines += rows_[r].listLines;
        }
        {
            SketchState walk;
            BoundsCanvas bounds(measure_);
            lines += SheetPainter(program_, sheet_, bounds, walk)
                         .ShopListLines(pieces.front().firstRow, pieces.back().lastRow);
        }
        if (lines > ListCapacity())
            return 0;
        const auto obstacles = Obstacles(pieces.front().firstRow, pieces.back().lastRow);
        for (double s = 1.0; s >= kMinSketchScale - 1e-9; s -= 0.05)
            if (Place(pieces, boxes, s, obstacles))
                return s;
        return 0;
    }

    void Paginate(SheetLayout& layout) {
        // Spools as the walk closes them, and as runs start anew; rows after
        // the last close are one more. A pipeline starts on a page of its own.
        std::vector<std::pair<int, int>> spools;
        int first = 1;
        for (int r = 1; r <= LastRow(); ++r)
            if (rows_[r].closesSpool || r == LastRow() || sheet_.StartsRun(r + 1)) {
                spools.emplace_back(first, r);
                first = r + 1;
            }
        std::size_t from = 0;
        while (from < spools.size()) {
            const int pipeline = sheet_.PipelineOfRow(spools[from].first);
            std::size_t to = from;
            while (to < spools.size() && sheet_.PipelineOfRow(spools[to].first) == pipeline) ++to;
            PaginateSpools({spools.begin() + from, spools.begin() + to}, pipeline, layout);
            from = to;
        }
        if (layout.pages.empty())
            layout.pages.push_back({});
    }

    void PaginateSpools(const std::vector<std::pair<int, int>>& spools, int pipeline,
                        SheetLayout& layout) {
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
                const double s = Fit(tried);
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
                        const double s2 = Fit(split);
                        if (s2 == 0 && !best.empty())
                            break;
                        if (s2 > 0 || best.empty()) {
                            best = split;
                            last = k;
                            bestScale = s2 > 0 ? s2 : kMinSketchScale;
                            if (s2 > 0)
                                Fit(best);  // leaves the placement in best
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
            page.pipeline = pipeline;
            page.scale = scale;
            page.firstRow = pieces.front().firstRow;
            page.lastRow = pieces.back().lastRow;
            page.offsetX = 0;
            page.offsetY = 0;
            // The placement was made at the page's scale: do it once more so
            // that the pieces hold the placement of the scale chosen.
            std::vector<Shape> boxes;
            for (const auto& p : page.pieces)
                boxes.push_back(
                    PieceShape(p.firstRow, p.lastRow, p.fromEarlierPage, p.onLaterPage));
            Place(page.pieces, boxes, page.scale, Obstacles(page.firstRow, page.lastRow));
            layout.pages.push_back(std::move(page));
        }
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
