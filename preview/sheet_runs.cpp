#include <algorithm>

#include "preview/preview.h"

// The runs and pipelines of a loaded sheet, looked up by row. The loader keeps
// the sections' items in row order.

namespace {

template <typename Item>
auto FirstAtOrAfter(const std::vector<Item>& items, int row) {
    return std::lower_bound(items.begin(), items.end(), row,
                            [](const Item& item, int r) { return item.row < r; });
}

template <typename Item>
bool HasItemAt(const std::vector<Item>& items, int row) {
    auto it = FirstAtOrAfter(items, row);
    return it != items.end() && it->row == row;
}

}  // namespace

bool TPreviewForm::StartsRun(int row) const {
    return HasItemAt(Sections.runs, row) || HasItemAt(Sections.pipelines, row);
}

bool TPreviewForm::GoesOnFromRowBefore(int row) const {
    return row > 1 && !StartsRun(row);
}

std::string TPreviewForm::RunMarkAt(int row) const {
    auto it = FirstAtOrAfter(Sections.runs, row);
    return it != Sections.runs.end() && it->row == row ? it->mark : std::string();
}

int TPreviewForm::PipelineOfRow(int row) const {
    // Pipelines are counted from their first rows: those at or before the row.
    auto it = std::upper_bound(Sections.pipelines.begin(), Sections.pipelines.end(), row,
                               [](int r, const SheetPipeline& p) { return r < p.row; });
    return static_cast<int>(it - Sections.pipelines.begin());
}

const std::string& TPreviewForm::PipelineName(int pipeline) const {
    if (pipeline <= 0 || pipeline > static_cast<int>(Sections.pipelines.size()))
        return ror;
    return Sections.pipelines[pipeline - 1].name;
}

const std::string& TPreviewForm::PipelineSpec(int pipeline) const {
    if (pipeline <= 0 || pipeline > static_cast<int>(Sections.pipelines.size()))
        return SpecText;
    return Sections.pipelines[pipeline - 1].spec;
}

const std::string& TPreviewForm::SpoolOfRow(int row, bool& startsThere) const {
    static const std::string kNone;
    // The spool of a row is the last item at or before it.
    auto it = std::upper_bound(Sections.spools.begin(), Sections.spools.end(), row,
                               [](int r, const SheetSpool& s) { return r < s.row; });
    startsThere = it != Sections.spools.begin() && std::prev(it)->row == row;
    return it == Sections.spools.begin() ? kNone : std::prev(it)->name;
}
