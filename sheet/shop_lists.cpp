#include <string>
#include <vector>

#include "pcf/text_helpers.h"
#include "platform/canvas.h"
#include "preview/oppsett.h"
#include "preview/preview.h"
#include "sheet/sheet_painter.h"

// The lists a page gives the shop above its material list: the weld list
// ("SVEISELISTE") of the welds drawn on the page and the cut list
// ("KAPPLISTE") of its pipes. Each grows upwards as the material list does:
// its heading below, its lines above it, its title on top, and one free line
// below the list under it.

namespace {

// The material list's columns that the lists' columns start at: the weld
// list's number, size, maker and identifier; the cut list's position, size,
// length and its two ends.
const std::vector<int> kWeldColumns = {0, 1, 2, 4};
const std::vector<int> kCutColumns = {0, 1, 2, 4, 5};
// A list beyond its lines: a free line, its heading and its title.
constexpr int kListFrame = 3;

}  // namespace

bool SheetPainter::InCutList(int r) const {
    // A pipe whose ends coincide in the model is nothing to cut.
    return CellAt(1, r) == "rør" && !sheet_.IsExisting(r) && TextToNum(CellAt(2, r)) > 0;
}

int SheetPainter::ShopListLines(int first, int last) const {
    if (Option(kHideMaterials))
        return 0;
    int lines = 0;
    const std::size_t welds = sheet_.WeldsOnRows(first, last).size();
    if (welds > 0)
        lines += kListFrame + static_cast<int>(welds);
    int cuts = 0;
    for (int r = first; r <= last; ++r) cuts += InCutList(r);
    if (cuts > 0)
        lines += kListFrame + cuts;
    return lines;
}

void SheetPainter::DrawShopList(const std::string& title, const std::vector<int>& columns,
                                const std::vector<std::string>& headings,
                                const std::vector<std::vector<std::string>>& items) {
    const auto& edges = furniture_.listEdges;
    const int h = FurnitureLayout::kListLine;
    std::vector<int> dividers;
    for (std::size_t i = 1; i < columns.size(); ++i)
        dividers.push_back(edges[columns[i]] - edges.front());
    auto line = [&](const std::vector<std::string>& cells) {
        const int y = furniture_.listBase - h * st.MaterialRow;
        ListBox(y, 1, dividers);
        ListFont();
        for (std::size_t i = 0; i < cells.size() && i < columns.size(); ++i)
            if (!cells[i].empty())
                TextMm(edges[columns[i]] + 1, y - h + 1, cells[i]);
        st.MaterialRow += 1;
    };
    // A free line, the heading, the items, and the title on top.
    st.MaterialRow += 1;
    LineWidth(1);
    line(headings);
    LineWidth(0);
    for (const auto& cells : items) line(cells);
    ListFont();
    c.font.bold = true;
    TextMm(edges.front() + 1, furniture_.listBase - h * st.MaterialRow - h + 1, title);
    RegularStyle();
    st.MaterialRow += 1;
}

void SheetPainter::ShopLists(int first, int last) {
    if (Option(kHideMaterials))
        return;
    std::vector<std::vector<std::string>> welds;
    for (int i : sheet_.WeldsOnRows(first, last)) {
        const SheetWeld& w = sheet_.Sections.welds[i];
        welds.push_back({w.number, TrimBlanks(NumToText(100, 1, w.diameter)),
                         w.field ? "MONTASJE" : "VERKSTED", w.identifier});
    }
    if (!welds.empty()) {
        DrawShopList("SVEISELISTE", kWeldColumns, {"Nr.", "Dim.", "Utføres", "Id"}, welds);
    }
    std::vector<std::vector<std::string>> cuts;
    for (int r = first; r <= last; ++r) {
        if (!InCutList(r))
            continue;
        const SheetRowEnds* ends = sheet_.EndsOf(r);
        cuts.push_back({CellAt(0, r), TrimBlanks(CellAt(19, r)), ShortNumberText(CellAt(2, r)),
                        ends ? ends->entry : std::string(), ends ? ends->exit : std::string()});
    }
    if (!cuts.empty()) {
        DrawShopList("KAPPLISTE", kCutColumns, {"Pos.no", "Dim.", "Kapplengde", "Ende 1", "Ende 2"},
                     cuts);
    }
}
