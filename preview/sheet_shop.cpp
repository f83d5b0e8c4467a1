#include <algorithm>

#include "preview/preview.h"

// What a loaded sheet tells the shop beyond its rows, looked up by row: the
// parts there already, the welds and the end preparations.

namespace {

// The row a weld is drawn at, and listed with. A weld that touches no row
// is drawn nowhere, but listed with the first row, so that no weld of the
// file is left out of the weld lists.
int DrawnRow(const SheetWeld& w) {
    return std::max(1, w.rowAfter > 0 ? w.rowAfter : w.rowBefore);
}

}  // namespace

bool TPreviewForm::IsExisting(int row) const {
    return std::binary_search(Sections.existing.begin(), Sections.existing.end(), row);
}

void TPreviewForm::IndexWelds() {
    WeldsByRow.resize(Sections.welds.size());
    for (std::size_t i = 0; i < WeldsByRow.size(); ++i) WeldsByRow[i] = static_cast<int>(i);
    std::stable_sort(WeldsByRow.begin(), WeldsByRow.end(), [this](int a, int b) {
        return DrawnRow(Sections.welds[a]) < DrawnRow(Sections.welds[b]);
    });
}

std::vector<int> TPreviewForm::WeldsOnRows(int first, int last) const {
    auto rowOf = [this](int i) { return DrawnRow(Sections.welds[i]); };
    auto from = std::lower_bound(WeldsByRow.begin(), WeldsByRow.end(), first,
                                 [&](int i, int row) { return rowOf(i) < row; });
    std::vector<int> welds;
    for (auto it = from; it != WeldsByRow.end() && rowOf(*it) <= last; ++it) welds.push_back(*it);
    std::sort(welds.begin(), welds.end());
    return welds;
}

std::vector<int> TPreviewForm::WeldsAt(int row, bool atEntry) const {
    std::vector<int> welds = WeldsOnRows(row, row);
    welds.erase(std::remove_if(welds.begin(), welds.end(),
                               [&](int i) {
                                   const SheetWeld& w = Sections.welds[i];
                                   return (w.rowAfter == 0 && w.rowBefore == 0) ||
                                          (w.rowAfter > 0) != atEntry;
                               }),
                welds.end());
    return welds;
}

const SheetWeld* TPreviewForm::WeldAfter(int row) const {
    for (int i : WeldsOnRows(row + 1, row + 1)) {
        const SheetWeld& w = Sections.welds[i];
        if (w.rowBefore == row && w.rowAfter == row + 1)
            return &w;
    }
    return nullptr;
}

bool TPreviewForm::FieldWeldAfter(int row) const {
    const SheetWeld* weld = WeldAfter(row);
    return weld && weld->field;
}

bool TPreviewForm::BoltedToNext(int row) const {
    // Only a sheet that lists its welds tells a bolted joint from a weld.
    return !Sections.welds.empty() && !StartsRun(row + 1) && bTabell.Cell(1, row) == "flens" &&
           bTabell.Cell(1, row + 1) == "flens" && !WeldAfter(row);
}

const SheetRowEnds* TPreviewForm::EndsOf(int row) const {
    auto it = std::lower_bound(Sections.ends.begin(), Sections.ends.end(), row,
                               [](const SheetRowEnds& e, int r) { return e.row < r; });
    return it != Sections.ends.end() && it->row == row ? &*it : nullptr;
}
