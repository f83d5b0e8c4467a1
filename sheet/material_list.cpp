#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "preview/oppsett.h"
#include "preview/preview.h"
#include "sheet/sheet_painter.h"

namespace {

constexpr Rgb kYellow{255, 255, 0};

constexpr int kCoordTop = 15;

// The widths that the material and item texts wrap at, mm: their columns'
// least widths less a millimetre on either side. The columns are never
// narrower, so a text wrapped at them always stands within its column.
constexpr int kMaterialTextWidth = 7, kItemTextWidth = 34;

// The length of the UTF-8 letter that starts at `at`.
std::size_t LetterLength(const std::string& text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return end - at;
}

// A text in lines no wider than `width` pixels, broken between words, and
// within a word too long for a line of its own; never cut. An empty text is
// one empty line.
std::vector<std::string> WrapText(Canvas& c, const std::string& text, int width) {
    std::vector<std::string> lines(1);
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(at, end - at);
        at = end;
        const std::string joined = lines.back().empty() ? word : lines.back() + " " + word;
        if (c.TextWidth(joined) <= width) {
            lines.back() = joined;
            continue;
        }
        if (!lines.back().empty())
            lines.emplace_back();
        // Letter by letter where the word alone is too wide.
        for (std::size_t i = 0; i < word.size();) {
            const std::size_t n = LetterLength(word, i);
            const std::string longer = lines.back() + word.substr(i, n);
            if (!lines.back().empty() && c.TextWidth(longer) > width)
                lines.emplace_back(word.substr(i, n));
            else
                lines.back() = longer;
            i += n;
        }
    }
    return lines;
}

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
    ListBox(y, 1, MaterialDividers());
}

std::vector<int> SheetPainter::MaterialDividers() const {
    const auto& edges = furniture_.listEdges;
    std::vector<int> dividers;
    for (std::size_t i = 1; i + 1 < edges.size(); ++i) dividers.push_back(edges[i] - edges[0]);
    return dividers;
}

void SheetPainter::ListBox(int y, int lines, const std::vector<int>& dividers) {
    const auto& edges = furniture_.listEdges;
    const int top = y - FurnitureLayout::kListLine * lines;
    RectMm(edges.front(), y, edges.back(), top);
    for (int d : dividers) LineMm(edges.front() + d, y, edges.front() + d, top);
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

bool SheetPainter::Listed(int r) const {
    return !Option(kHideMaterials) && !CellAt(1, r).empty() && !sheet_.IsExisting(r);
}

std::string SheetPainter::ItemText(int r) const {
    // The kind word, and what the file says the part is.
    const std::string& description = CellAt(23, r);
    return description.empty() ? CellAt(1, r) : CellAt(1, r) + ": " + description;
}

std::vector<std::string> SheetPainter::Wrapped(const std::string& text, int widthMm) {
    const CanvasFont own = c.font;
    ListFont();
    std::vector<std::string> lines = WrapText(c, text, pmm(widthMm));
    c.font = own;
    return lines;
}

int SheetPainter::MaterialLinesOf(int r) {
    if (!Listed(r))
        return 0;
    const std::size_t material = Wrapped(CellAt(22, r), kMaterialTextWidth).size();
    const std::size_t item = Wrapped(ItemText(r), kItemTextWidth).size();
    return static_cast<int>(std::max<std::size_t>({1, material, item}));
}

void SheetPainter::MaterialLine(int r) {
    if (!Listed(r))
        return;
    // A part whose material or description takes more lines stands on as
    // many list lines, its first on top.
    const std::vector<std::string> material = Wrapped(CellAt(22, r), kMaterialTextWidth);
    const std::vector<std::string> item = Wrapped(ItemText(r), kItemTextWidth);
    const int lines = static_cast<int>(std::max<std::size_t>({1, material.size(), item.size()}));
    const int h = FurnitureLayout::kListLine;
    const int yr = furniture_.listBase - h * st.MaterialRow;
    const int firstBottom = yr - h * (lines - 1);
    LineWidth(0);
    ListBox(yr, lines, MaterialDividers());
    for (int i = 0; i < lines; ++i) {
        const std::string& m = i < static_cast<int>(material.size()) ? material[i] : std::string();
        const std::string& t = i < static_cast<int>(item.size()) ? item[i] : std::string();
        if (i == 0)
            MaterialTexts(firstBottom, {CellAt(0, r), CellAt(19, r), "1", m, t, "", ""});
        else
            MaterialTexts(firstBottom + h * i, {"", "", "", m, t, "", ""});
    }
    st.MaterialRow += lines;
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
