#include "sheet/furniture_layout.h"

#include <algorithm>
#include <set>
#include <string>

#include "app/program.h"
#include "pcf/tessapi.h"
#include "pcf/text_helpers.h"
#include "platform/canvas.h"
#include "preview/oppsett.h"
#include "preview/preview.h"
#include "sheet/sheet_painter.h"

// The furniture is sized from its texts: a list column as wide as its widest
// text, the notice and the bender block as tall as their lines. Today's sizes
// are the least each takes.

namespace {

// The material list's columns: heading and least width (mm).
constexpr std::array<const char*, 7> kListHeadings = {"Pos.no", "Dim.",     "Number", "Material",
                                                      "Item",   "Standard", "Remarks"};
constexpr std::array<int, 7> kListWidths = {8, 8, 9, 9, 36, 12, 18};
constexpr std::array<const char*, 5> kCoordHeadings = {"Pos nr.", "X", "Y", "Z", "V"};
constexpr std::array<int, 5> kCoordWidths = {20, 10, 10, 10, 10};
// Room on either side of a text in its box, mm.
constexpr int kTextRoom = 1;
// The blocks beside the title block end here, 1 mm left of it.
constexpr int kColumnRight = 81;
constexpr int kNoticeWidth = 60;
constexpr int kLegendWidth = 20, kLegendHeight = 19;
constexpr int kCompassWidth = 40, kCompassHeight = 24;

}  // namespace

const std::array<const char*, 4>& SheetPainter::NoticeLines() {
    // The drawing office's standing notice beside the title block.
    static const std::array<const char*, 4> lines = {
        "Kontroller alle mål mot modell før kapping.",
        "Skissen er ikke i målestokk: bruk påførte mål.",
        "Avvik meldes tegnekontoret før arbeidet går videre.",
        "Spørsmål: tegnekontoret eller verksmester.",
    };
    return lines;
}

int SheetPainter::TextWidthMm(const std::string& text) {
    return (c.TextWidth(text) + pixelprmm_ - 1) / pixelprmm_;
}

int SheetPainter::TextHeightMm(const std::string& text) {
    return (c.TextHeight(text) + pixelprmm_ - 1) / pixelprmm_;
}

std::vector<double> SheetPainter::BentSizes(int firstRow, int lastRow) const {
    std::set<double> sizes;
    for (int r = firstRow; r <= lastRow; ++r) {
        const std::string& kind = CellAt(1, r);
        if (kind == "rør" || kind == "bend")
            sizes.insert(sheet_.RowDiameter(r));
    }
    if (sizes.empty()) {
        const int i = program_.sizes.PipeSizeIndex;
        sizes.insert(PipeSizeTables::Diameter()[i >= 0 && i < PipeSizeTables::kSizes ? i : 0]);
    }
    return {sizes.begin(), sizes.end()};
}

void SheetPainter::LayOutFurniture(int firstRow, int lastRow) {
    FurnitureLayout f;
    const CanvasFont own = c.font;
    const int right = Wmm() - kColumnRight;

    // The material list, as wide as its texts.
    ListFont();
    std::array<int, 7> widths{};
    for (std::size_t i = 0; i < widths.size(); ++i)
        widths[i] = std::max(kListWidths[i], TextWidthMm(kListHeadings[i]) + 2 * kTextRoom);
    for (int r = firstRow; r <= lastRow; ++r) {
        // Parts there already are not listed; a material wraps within its
        // column's least width, as a description does within the item's.
        if (CellAt(1, r).empty() || sheet_.IsExisting(r))
            continue;
        const std::array<std::string, 5> texts = {CellAt(0, r), CellAt(19, r), "1", "",
                                                  CellAt(1, r)};
        for (std::size_t i = 0; i < texts.size(); ++i)
            widths[i] = std::max(widths[i], TextWidthMm(texts[i]) + 2 * kTextRoom);
    }
    int total = 0;
    for (int w : widths) total += w;
    f.listEdges[0] = Wmm() - total;
    for (std::size_t i = 0; i < widths.size(); ++i) f.listEdges[i + 1] = f.listEdges[i] + widths[i];

    // The notice, at the bottom.
    c.font = {"Arial", kSmallestText, false, false, kBlack, 0};
    const int lineHeight = c.TextHeight("Mg");
    int noticeWidth = kNoticeWidth;
    for (const char* line : NoticeLines())
        noticeWidth = std::max(noticeWidth, TextWidthMm(line) + 2 * kTextRoom + 1);
    const int noticeHeight = (4 * lineHeight + pixelprmm_ - 1) / pixelprmm_ + 2 * kTextRoom + 1;
    f.notice = {right - noticeWidth, Hmm() - 1 - noticeHeight, right, Hmm() - 1};
    int bottom = f.notice.y1 - 1;

    // The bender block above it, a line for each size.
    if (Boying()) {
        f.hasBender = true;
        const BenderBlockLines block = BenderBlock(firstRow, lastRow);
        f.bender = {right - block.width, bottom - block.height, right, bottom};
        bottom = f.bender.y1 - 1;
    }

    // The reference legend, and the compass beside it.
    f.legend = {right - kLegendWidth, bottom - kLegendHeight, right, bottom};
    f.columnTop = f.legend.y1;
    if (Option(kShowCompass)) {
        f.hasCompass = true;
        f.compass = {f.legend.x1 - 1 - kCompassWidth, bottom - kCompassHeight, f.legend.x1 - 1,
                     bottom};
        f.columnTop = std::min(f.columnTop, f.compass.y1);
    }
    // The material list stands above the title block, and above these blocks.
    f.listBase = std::min(Hmm() - 60, f.columnTop - 1);

    // The co-ordinate table, as wide as its texts.
    c.font = {"Arial", kSmallestText, true, false, kBlack, 0};
    std::array<int, 5> coord{};
    for (std::size_t i = 0; i < coord.size(); ++i)
        coord[i] = std::max(kCoordWidths[i], TextWidthMm(kCoordHeadings[i]) + 2 * kTextRoom + 1);
    c.font.bold = false;
    for (int r = firstRow; r <= lastRow; ++r) {
        const std::string& position = CellAt(0, r);
        if (position.find('.') == std::string::npos)
            continue;
        // The label "n..m" and the row number k beside it.
        const std::string n = position.substr(0, position.find('.'));
        const std::string k = position.substr(position.find('.') + 1);
        coord[0] =
            std::max(coord[0], 2 + TextWidthMm(n + ".." + n) + 1 + std::max(4, TextWidthMm(k) + 1));
        const std::array<int, 4> cells = {8, 7, 9, 10};
        for (std::size_t i = 0; i < cells.size(); ++i)
            coord[i + 1] = std::max(coord[i + 1], TextWidthMm(CellAt(cells[i], r)) + 2);
    }
    f.coordEdges[0] = 2;
    for (std::size_t i = 0; i < coord.size(); ++i) f.coordEdges[i + 1] = f.coordEdges[i] + coord[i];

    c.font = own;
    furniture_ = f;
}
