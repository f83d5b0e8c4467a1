#pragma once
#include <map>
#include <string>
#include <utility>

// The sheet table bTabell: text cells by (column, row). The window shows 24
// columns by 50 rows; cells written outside that size are kept all the same.
// A cell never written reads as empty.
class SheetTable {
  public:
    static constexpr int kColumns = 24;
    static constexpr int kRows = 50;
    // Part rows a sheet may hold: far above any pipeline, and a bound on what
    // a damaged or hostile file can make the program hold and draw.
    static constexpr int kMaxPartRows = 20000;

    const std::string& Cell(int col, int row) const {
        auto it = cells_.find({row, col});
        return it == cells_.end() ? empty_ : it->second;
    }
    void SetCell(int col, int row, std::string text) {
        if (text.empty()) {
            cells_.erase({row, col});
        } else {
            cells_[{row, col}] = std::move(text);
        }
    }
    void Clear() { cells_.clear(); }
    // The last row that holds a cell, 0 when none does.
    int LastRow() const { return cells_.empty() ? 0 : cells_.rbegin()->first.first; }
    std::size_t StoredCells() const { return cells_.size(); }

  private:
    // Keyed by row, then column: the last row is the last key.
    std::map<std::pair<int, int>, std::string> cells_;
    std::string empty_;
};
