#include "sheet/sheet_layout.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "app/program.h"
#include "preview/oppsett.h"
#include "preview/preview.h"
#include "sheet/bounds_canvas.h"
#include "sheet/sheet_painter.h"
#include "sheet/text_places.h"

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
    int ListCapacity(int first, int last) const {
        SketchState walk;
        BoundsCanvas bounds(measure_);
        SheetPainter painter(program_, sheet_, bounds, walk);
        painter.LayOutFurniture(first, last);
        return std::max(1, painter.MaterialLinesThatFit());
    }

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
        painter.DrawFurniture(1, kOnePageRows);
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
        TextPlaces places(4 * px_);
        painter.SetTextPlaces(&places);
        // Each row's box, and the stretch of spools along one line it
        // belongs to: a spool that goes on where the one before it ended
        // belongs to its stretch, one that starts again elsewhere to a new one.
        std::vector<std::pair<PixelBox, int>> rows;
        for (walk.Row = 1; walk.Row <= kOnePageRows; ++walk.Row) {
            const std::size_t first = bounds.boxes.size();
            const int stretch = painter.Wraps();
            painter.DrawSketchRow();
            if (bounds.boxes.size() > first)
                rows.push_back({Union(bounds.boxes, first), stretch});
        }
        if (walk.SpoolStartX != walk.CursorX)
            painter.TotalDimensionLine();
        // No text of the sketch on another.
        if (places.Clashes() > 0)
            return false;
        const PixelBox page{0, 0, sheet_.PageWidth, sheet_.PageHeight};
        for (const PixelBox& b : bounds.boxes) {
            if (b.x1 < page.x1 || b.y1 < page.y1 || b.x2 > page.x2 || b.y2 > page.y2)
                return false;
            for (const PixelBox& f : furniture)
                if (b.Overlaps(f))
                    return false;
        }
        // The sketch against itself: a stretch that starts again elsewhere
        // stands clear of every other.
        for (std::size_t i = 0; i < rows.size(); ++i)
            for (std::size_t j = i + 1; j < rows.size(); ++j)
                if (rows[i].second != rows[j].second && rows[i].first.Overlaps(rows[j].first))
                    return false;
        return true;
    }

    static PixelBox Union(const std::vector<PixelBox>& boxes, std::size_t from) {
        PixelBox u = boxes[from];
        for (std::size_t i = from + 1; i < boxes.size(); ++i) {
            u.x1 = std::min(u.x1, boxes[i].x1);
            u.y1 = std::min(u.y1, boxes[i].y1);
            u.x2 = std::max(u.x2, boxes[i].x2);
            u.y2 = std::max(u.y2, boxes[i].y2);
        }
        return u;
    }

    // Measures the row the walk stands at with the painter, into m.
    void MeasureRow(SheetPainter& painter, BoundsCanvas& bounds, TextPlaces& places,
                    const SketchState& walk, RowMeasure& m) const {
        m.cursorX = walk.CursorX;
        m.cursorY = walk.CursorY;
        m.runningLength = walk.RunningLength;
        m.listLines = painter.MaterialLinesOf(walk.Row);
        bounds.boxes.clear();
        // A run starts a piece of its own, whose texts the page places apart
        // from the others: measured the same way.
        if (sheet_.StartsRun(walk.Row))
            places.Forget();
        const int closed = painter.ClosedSpools();
        painter.DrawSketchRow();
        m.closesSpool = painter.ClosedSpools() != closed;
        if (m.closesSpool)
            places.Forget();
        for (const PixelBox& b : bounds.boxes) m.box.Add(MmOf(b));
    }

    MmBox MmOf(const PixelBox& b) const {
        return {double(b.x1) / px_, double(b.y1) / px_, double(b.x2) / px_, double(b.y2) / px_,
                false};
    }

    void MeasureRows() {
        SketchState walk;
        BoundsCanvas bounds(measure_);
        SheetPainter painter(program_, sheet_, bounds, walk);
        painter.SetPlacedSpools(true);
        painter.SetMeasuring(true);
        // Texts stand clear of each other within a spool, as each spool is
        // drawn on its page apart from the others.
        TextPlaces places(4 * px_);
        painter.SetTextPlaces(&places);
        rows_.assign(LastRow() + 1, RowMeasure{});
        for (walk.Row = 1; walk.Row <= LastRow(); ++walk.Row)
            MeasureRow(painter, bounds, places, walk, rows_[walk.Row]);
    }

    // A spool that goes on from an earlier page is drawn from its break mark,
    // without the texts of its rows on that page: its rows are measured again
    // as the page draws them, from row `from`, as far as they are asked for.
    struct Again {
        int from = -1;
        SketchState walk;
        std::unique_ptr<BoundsCanvas> bounds;
        std::unique_ptr<TextPlaces> places;
        std::unique_ptr<SheetPainter> painter;
        std::vector<RowMeasure> rows;  // row from + i
        MmBox mark;
    };

    const RowMeasure& MeasuredFrom(int from, int row) const {
        if (again_.from != from) {
            again_.from = from;
            again_.walk = SketchState{};
            again_.walk.CursorX = again_.walk.SpoolStartX = rows_[from].cursorX;
            again_.walk.CursorY = again_.walk.SpoolStartY = rows_[from].cursorY;
            again_.walk.AtSpoolStart = false;
            again_.walk.SpoolFromEarlierPage = true;
            again_.walk.RunningLength = rows_[from].runningLength;
            again_.bounds = std::make_unique<BoundsCanvas>(measure_);
            again_.places = std::make_unique<TextPlaces>(4 * px_);
            again_.painter =
                std::make_unique<SheetPainter>(program_, sheet_, *again_.bounds, again_.walk);
            again_.painter->SetPlacedSpools(true);
            again_.painter->SetMeasuring(true);
            again_.painter->SetTextPlaces(again_.places.get());
            again_.rows.clear();
            again_.walk.Row = from;
            again_.painter->DrawComingBack("FRA ARK 999");
            again_.mark = MmBox{};
            for (const PixelBox& b : again_.bounds->boxes) again_.mark.Add(MmOf(b));
        }
        while (from + static_cast<int>(again_.rows.size()) <= row) {
            again_.walk.Row = from + static_cast<int>(again_.rows.size());
            again_.rows.emplace_back();
            MeasureRow(*again_.painter, *again_.bounds, *again_.places, again_.walk,
                       again_.rows.back());
        }
        return again_.rows[row - from];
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
            MmBox b = fromEarlier ? MeasuredFrom(first, r).box : rows_[r].box;
            if (b.empty)
                continue;
            add({b.x1 - ox, b.y1 - oy, b.x2 - ox, b.y2 - oy, false});
        }
        if (fromEarlier) {
            MeasuredFrom(first, first);
            const MmBox& b = again_.mark;
            if (!b.empty)
                add({b.x1 - ox, b.y1 - oy, b.x2 - ox, b.y2 - oy, false});
        }
        if (shape.box.empty)
            add({0, 0, 0, 0, false});
        // Where the piece ends: the cursor after its last row, or before the
        // empty step that an end flange takes after closing its spool.
        const bool next = last + 1 < static_cast<int>(rows_.size());
        double ex = (next ? rows_[last + 1].cursorX : rows_[last].cursorX) - ox;
        double ey = (next ? rows_[last + 1].cursorY : rows_[last].cursorY) - oy;
        if (rows_[last].closesSpool) {
            ex -= 10;
            ey += 5;
        }
        if (sheet_.Boying && !Option(kHideBendTotalLine) && !onLater)
            add(TotalLineRoom(ex, ey, fromEarlier));
        // The short break marks with their texts, which may move as any text.
        const double room = SheetPainter::kFarthestTextMove;
        if (fromEarlier)
            add({-4 - room, -6 - room, kBreakRoom + room, 10 + room, false});
        if (onLater)
            add({ex - 4 - room, ey - 6 - room, ex + kBreakRoom + room, ey + 10 + room, false});
        return shape;
    }

    // The total dimension line over a piece from (0, 0) to (ex, ey), 25 mm
    // above the spool, and its text at its middle, which may move as any text.
    MmBox TotalLineRoom(double ex, double ey, bool fromEarlier) const {
        BoundsCanvas bounds(measure_);
        SketchState walk;
        SheetPainter painter(program_, sheet_, bounds, walk);
        painter.TextFont(SheetPainter::TextTurn::kRising);
        const std::string text = fromEarlier ? "TOTAL SPOOL 99999.9" : " 99999.9";
        const double w = double(bounds.TextWidth(text)) / px_;
        const double h = double(bounds.TextHeight(text)) / px_;
        const double tx = std::trunc(ex / 2) - 5, ty = std::trunc((ey - 60) / 2) - 1;
        const double room = SheetPainter::kFarthestTextMove;
        // A rising text's box: up and to the right of where it starts.
        MmBox text_box{tx - room, ty - w * 0.447 - room, tx + w * 0.894 + h * 0.447 + room,
                       ty + h * 0.894 + room, false};
        MmBox line{std::min(0.0, ex), std::min(0.0, ey) - 30, std::max(0.0, ex),
                   std::max(0.0, ey) - 20, false};
        line.Add(text_box);
        return line;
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
        painter.DrawFurniture(first, last);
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

    // Whether the pieces fit one page: its material list and its free area.
    bool Fit(std::vector<SketchPiece> pieces) const {
        // A piece whose line alone runs wider or higher than the page does
        // not fit: found without going over its rows.
        const Area area = PageArea();
        for (const auto& p : pieces) {
            const int last = std::min(p.lastRow + 1, LastRow());
            if (rows_[last].cursorX - rows_[p.firstRow].cursorX > area.Width() ||
                rows_[p.firstRow].cursorY - rows_[last].cursorY > area.Height())
                return false;
        }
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
        if (lines > ListCapacity(pieces.front().firstRow, pieces.back().lastRow))
            return false;
        const auto obstacles = Obstacles(pieces.front().firstRow, pieces.back().lastRow);
        return Place(pieces, boxes, kMinSketchScale, obstacles);
    }

    // The piece of spool u from row `from`, whole (to its last row) or to row last.
    SketchPiece Piece(int from, int last, bool fromEarlier, bool onLater) const {
        return {from, last, fromEarlier, onLater, rows_[from].runningLength};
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
        auto nextSpool = [&] {
            ++u;
            if (u < spools.size())
                from = spools[u].first;
            fromEarlier = false;
        };
        while (u < spools.size()) {
            std::vector<SketchPiece> pieces;
            while (u < spools.size()) {
                // The rest of the spool, whole, when it fits beside the pieces.
                const int end = spools[u].second;
                std::vector<SketchPiece> tried = pieces;
                tried.push_back(Piece(from, end, fromEarlier, false));
                if (Fit(tried)) {
                    pieces = tried;
                    nextSpool();
                    continue;
                }
                // A spool that fits a page of its own waits for the next page;
                // one longer than a page goes on from here, as many of its rows
                // as fit, and the rest on the next pages.
                if (!pieces.empty() && Fit({Piece(from, end, fromEarlier, false)}))
                    break;
                int last = from - 1;
                for (int k = from; k < end; ++k) {
                    std::vector<SketchPiece> split = pieces;
                    split.push_back(Piece(from, k, fromEarlier, true));
                    if (!Fit(split))
                        break;
                    last = k;
                }
                if (last < from) {
                    if (!pieces.empty())
                        break;
                    // A row that fits nowhere still gets its page.
                    last = from;
                }
                pieces.push_back(Piece(from, last, fromEarlier, last < end));
                if (last >= end) {
                    nextSpool();
                } else {
                    from = last + 1;
                    fromEarlier = true;
                }
                break;
            }
            SheetPagePlan page;
            page.pieces = pieces;
            page.pipeline = pipeline;
            page.scale = kMinSketchScale;
            page.firstRow = pieces.front().firstRow;
            page.lastRow = pieces.back().lastRow;
            // Placed once more as the page holds them.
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
    mutable Again again_;
};

}  // namespace

SheetLayout LayOutSheet(Program& program, const TPreviewForm& sheet, Canvas& measure) {
    return Planner(program, sheet, measure).Plan();
}
