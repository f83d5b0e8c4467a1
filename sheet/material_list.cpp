#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "platform/canvas.h"
#include "preview/oppsett.h"
#include "sheet/sheet_painter.h"

namespace {

constexpr Rgb kYellow{255, 255, 0};

constexpr int kCoordTop = 15;

// Row numbers beyond this lie far below any page; refusing them keeps the
// millimetre arithmetic inside 32 bits.
constexpr int kMaxCoordRow = 99999;

bool ParseWhole(const std::string& text, int& value) {
    if (text.empty() || text.size() > 9)
        return false;
    for (char ch : text)
        if (ch < '0' || ch > '9')
            return false;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return true;
}

// "n.k": position n in table row k. A text whose parts around the first "."
// are not both whole numbers has no table position.
bool ParsePosition(const std::string& text, int& n, int& k) {
    const auto dot = text.find('.');
    if (dot == std::string::npos)
        return false;
    return ParseWhole(text.substr(0, dot), n) && ParseWhole(text.substr(dot + 1), k) &&
           k <= kMaxCoordRow;
}

}  // namespace

int SheetPainter::MaterialLinesThatFit() const {
    // Line n stands from base - 5 - 5n to base - 5n: whole while its top is on the page.
    return std::max(
        0, (furniture_.listBase - FurnitureLayout::kListLine) / FurnitureLayout::kListLine);
}

void SheetPainter::MaterialBox(int y) {
    const auto& edges = furniture_.listEdges;
    const int h = FurnitureLayout::kListLine;
    RectMm(edges.front(), y, edges.back(), y - h);
    for (std::size_t i = 1; i + 1 < edges.size(); ++i) LineMm(edges[i], y, edges[i], y - h);
}

void SheetPainter::MaterialTexts(int y, const std::array<std::string, 7>& texts) {
    ListFont();
    // Each text 1 mm right of its column's left edge and 1 mm below the line's top.
    const int top = y - FurnitureLayout::kListLine + 1;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (!texts[i].empty())
            TextMm(furniture_.listEdges[i] + 1, top, texts[i]);
}

void SheetPainter::MaterialHeading() {
    if (Option(kHideMaterials))
        return;
    LineWidth(1);
    MaterialBox(furniture_.listBase);
    MaterialTexts(furniture_.listBase,
                  {"Pos.no", "Dim.", "Number", "Material", "Item", "Standard", "Remarks"});
    st.MaterialRow = 1;
}

void SheetPainter::MaterialLine(int r) {
    if (Option(kHideMaterials) || CellAt(1, r).empty())
        return;
    const int yr = furniture_.listBase - FurnitureLayout::kListLine * st.MaterialRow;
    LineWidth(0);
    MaterialBox(yr);
    MaterialTexts(yr, {CellAt(0, r), CellAt(19, r), "1", CellAt(22, r), CellAt(1, r), "", ""});
    st.MaterialRow += 1;
}

void SheetPainter::CoordBox(int y1, int y2) {
    const auto& edges = furniture_.coordEdges;
    RectMm(edges.front(), y1, edges.back(), y2);
    for (std::size_t i = 1; i + 1 < edges.size(); ++i) LineMm(edges[i], y1, edges[i], y2);
}

void SheetPainter::CoordHeading() {
    if (Option(kHidePosition))
        return;
    const auto& edges = furniture_.coordEdges;
    c.brush = kYellow;
    LineWidth(3);
    CoordBox(kCoordTop, kCoordTop + 6);
    c.font.bold = true;
    c.font.italic = false;
    c.font.name = "Arial";
    TextSize(kSmallestText);
    LevelTextMm(edges[0] + 2, kCoordTop + 1, "Pos nr.");
    LevelTextMm(edges[1] + 4, kCoordTop + 1, "X");
    LevelTextMm(edges[2] + 4, kCoordTop + 1, "Y");
    LevelTextMm(edges[3] + 4, kCoordTop + 1, "Z");
    TextMm(edges[4] + 4, kCoordTop + 1, "V");
    c.brush = kWhite;
}

void SheetPainter::CoordGroup(const std::string& text) {
    if (Option(kHidePosition))
        return;
    int n = 0, k = 0;
    if (!ParsePosition(text, n, k))
        return;
    if (k == st.CoordRow) {
        st.RangeLast = n;
        return;
    }
    CoordLabel();
    st.RangeFirst = n;
    st.CoordRow = k;

    const auto& edges = furniture_.coordEdges;
    LineWidth(1);
    c.brush = kWhite;
    CoordBox(5 * k + 16, 5 * k + 21);
    RegularStyle();
    c.font.name = "Arial";
    TextSize(kSmallestText);
    const int y = 5 * k + 17;
    LevelTextMm(edges[1] + 1, y, Cell(8));
    LevelTextMm(edges[2] + 1, y, Cell(7));
    LevelTextMm(edges[3] + 1, y, Cell(9));
    LevelTextMm(edges[4] + 1, y, Cell(10));
}

void SheetPainter::CoordLabel() {
    if (st.RangeFirst == 0 || Option(kHidePosition))
        return;
    LineWidth(1);
    RegularStyle();
    c.font.name = "Arial";
    TextSize(kSmallestText);
    std::string label = std::to_string(st.RangeFirst);
    if (st.RangeLast > 0)
        label += ".." + std::to_string(st.RangeLast);
    const int y = 5 * st.CoordRow + 17;
    const std::string row = std::to_string(st.CoordRow);
    LevelTextMm(furniture_.coordEdges[0] + 2, y, label);
    LevelTextMm(furniture_.coordEdges[1] - 4, y, row);
    st.RangeLast = 0;
}
