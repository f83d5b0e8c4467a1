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

// Left edges of the material list's columns from the list's left edge, in mm.
constexpr std::array<int, 6> kListDividers = {8, 16, 25, 34, 70, 82};
constexpr std::array<int, 4> kCoordDividers = {22, 32, 42, 52};
constexpr int kCoordLeft = 2, kCoordRight = 62;

// The widths that the material and item texts wrap at, mm: their columns
// less a millimetre on either side.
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
    // Line n stands from H' - 65 - 5n to H' - 60 - 5n: whole while its top is on the page.
    return std::max(0, (Hmm() - 65) / 5);
}

void SheetPainter::MaterialBox(int y) {
    ListBox(y, 1, kListDividers.data(), kListDividers.size());
}

void SheetPainter::ListBox(int y, int lines, const int* dividers, std::size_t count) {
    const int x0 = Wmm() - 100;
    RectMm(x0, y, x0 + 100, y - 5 * lines);
    for (std::size_t i = 0; i < count; ++i)
        LineMm(x0 + dividers[i], y, x0 + dividers[i], y - 5 * lines);
}

void SheetPainter::MaterialHeading() {
    if (Option(kHideMaterials))
        return;
    const int x0 = Wmm() - 100, y0 = Hmm() - 60;
    LineWidth(1);
    MaterialBox(y0);
    ListFont();
    const int y = y0 - 4;
    TextMm(x0 + 1, y, "Pos.no");
    TextMm(x0 + 9, y, "Dim.");
    TextMm(x0 + 17, y, "Number");
    TextMm(x0 + 26, y, "Material");
    TextMm(x0 + 35, y, "Item");
    TextMm(x0 + 71, y, "Standard");
    TextMm(x0 + 83, y, "Remarks");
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
    ListFont();
    return WrapText(c, text, pmm(widthMm));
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
    const int x0 = Wmm() - 100;
    // A part whose material or description takes more lines stands on as
    // many list lines, its first on top.
    const std::vector<std::string> material = Wrapped(CellAt(22, r), kMaterialTextWidth);
    const std::vector<std::string> item = Wrapped(ItemText(r), kItemTextWidth);
    const int lines = static_cast<int>(std::max<std::size_t>({1, material.size(), item.size()}));
    const int yr = Hmm() - 60 - 5 * st.MaterialRow;
    const int top = yr - 5 * (lines - 1);
    LineWidth(0);
    ListBox(yr, lines, kListDividers.data(), kListDividers.size());
    ListFont();
    const int y = top - 4;
    TextMm(x0 + 1, y, CellAt(0, r));
    TextMm(x0 + 9, y, CellAt(19, r));
    TextMm(x0 + 17, y, "1");
    for (std::size_t i = 0; i < material.size(); ++i)
        TextMm(x0 + 26, y + 5 * static_cast<int>(i), material[i]);
    for (std::size_t i = 0; i < item.size(); ++i)
        TextMm(x0 + 35, y + 5 * static_cast<int>(i), item[i]);
    st.MaterialRow += lines;
}

void SheetPainter::CoordBox(int y1, int y2) {
    RectMm(kCoordLeft, y1, kCoordRight, y2);
    for (int x : kCoordDividers) LineMm(x, y1, x, y2);
}

void SheetPainter::CoordHeading() {
    if (Option(kHidePosition))
        return;
    c.brush = kYellow;
    LineWidth(3);
    CoordBox(15, 21);
    c.font.bold = true;
    c.font.italic = false;
    c.font.name = "Arial";
    TextSize(6);
    LevelTextMm(4, 16, "Pos nr.");
    LevelTextMm(26, 16, "X");
    LevelTextMm(36, 16, "Y");
    LevelTextMm(46, 16, "Z");
    TextMm(56, 16, "V");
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

    LineWidth(1);
    c.brush = kWhite;
    CoordBox(5 * k + 16, 5 * k + 21);
    RegularStyle();
    c.font.name = "Arial";
    TextSize(6);
    const int y = 5 * k + 17;
    LevelTextMm(23, y, Cell(8));
    LevelTextMm(33, y, Cell(7));
    LevelTextMm(43, y, Cell(9));
    LevelTextMm(53, y, Cell(10));
}

void SheetPainter::CoordLabel() {
    if (st.RangeFirst == 0 || Option(kHidePosition))
        return;
    LineWidth(1);
    RegularStyle();
    c.font.name = "Arial";
    TextSize(6);
    std::string label = std::to_string(st.RangeFirst);
    if (st.RangeLast > 0)
        label += ".." + std::to_string(st.RangeLast);
    const int y = 5 * st.CoordRow + 17;
    LevelTextMm(4, y, label);
    LevelTextMm(18, y, std::to_string(st.CoordRow));
    st.RangeLast = 0;
}
