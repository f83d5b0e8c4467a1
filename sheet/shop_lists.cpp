#include <array>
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

// Left edges of the lists' columns from the list's left edge, in mm.
constexpr std::array<int, 3> kWeldDividers = {12, 26, 46};
constexpr std::array<int, 4> kCutDividers = {12, 26, 46, 66};
// A list beyond its lines: a free line, its heading and its title.
constexpr int kListFrame = 3;

}  // namespace

bool SheetPainter::InCutList(int r) const {
    return CellAt(1, r) == "rør" && !sheet_.IsExisting(r);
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

void SheetPainter::DrawShopList(const std::string& title, const char* const* headings,
                                const int* columns, const int* dividers, std::size_t count,
                                std::vector<std::vector<std::string>> items) {
    const int x0 = Wmm() - 100;
    // A free line, then the heading.
    st.MaterialRow += 1;
    int y = Hmm() - 60 - 5 * st.MaterialRow;
    LineWidth(1);
    ListBox(y, 1, dividers, count);
    ListFont();
    for (std::size_t i = 0; i <= count; ++i) TextMm(x0 + columns[i], y - 4, headings[i]);
    st.MaterialRow += 1;
    LineWidth(0);
    for (const auto& cells : items) {
        y = Hmm() - 60 - 5 * st.MaterialRow;
        ListBox(y, 1, dividers, count);
        ListFont();
        for (std::size_t i = 0; i < cells.size() && i <= count; ++i)
            TextMm(x0 + columns[i], y - 4, cells[i]);
        st.MaterialRow += 1;
    }
    y = Hmm() - 60 - 5 * st.MaterialRow;
    ListFont();
    c.font.bold = true;
    TextMm(x0 + 1, y - 4, title);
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
        static const char* const headings[] = {"Nr.", "Dim.", "Utføres", "Id"};
        static const int columns[] = {1, 13, 27, 47};
        DrawShopList("SVEISELISTE", headings, columns, kWeldDividers.data(), kWeldDividers.size(),
                     std::move(welds));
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
        static const char* const headings[] = {"Pos.no", "Dim.", "Kapplengde", "Ende 1", "Ende 2"};
        static const int columns[] = {1, 13, 27, 47, 67};
        DrawShopList("KAPPLISTE", headings, columns, kCutDividers.data(), kCutDividers.size(),
                     std::move(cuts));
    }
}
