#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "sheet/sheet_painter.h"
#include "sheet/text_places.h"

// The texts of the sketch stand where their symbols put them, unless a word
// of theirs would stand on a text drawn before: then they go to the nearest
// place around it where every word stands clear.

namespace {

constexpr int kFarthestMove = SheetPainter::kFarthestTextMove;

struct MmOffset {
    int dx, dy;
};

// Every offset up to the farthest move, the nearest first.
const std::vector<MmOffset>& NearbyOffsets() {
    static const std::vector<MmOffset> offsets = [] {
        std::vector<MmOffset> out;
        for (int dx = -kFarthestMove; dx <= kFarthestMove; ++dx)
            for (int dy = -kFarthestMove; dy <= kFarthestMove; ++dy) out.push_back({dx, dy});
        std::stable_sort(out.begin(), out.end(), [](const MmOffset& a, const MmOffset& b) {
            return a.dx * a.dx + a.dy * a.dy < b.dx * b.dx + b.dy * b.dy;
        });
        return out;
    }();
    return offsets;
}

PixelBox Moved(const PixelBox& b, int dx, int dy) {
    return {b.x1 + dx, b.y1 + dy, b.x2 + dx, b.y2 + dy};
}

std::vector<PixelBox> Moved(const std::vector<PixelBox>& boxes, int dx, int dy) {
    std::vector<PixelBox> out;
    out.reserve(boxes.size());
    for (const PixelBox& b : boxes) out.push_back(Moved(b, dx, dy));
    return out;
}

}  // namespace

std::vector<PixelBox> SheetPainter::WordBoxes(int x, int y, const std::string& text,
                                              int escapement) {
    std::vector<PixelBox> boxes;
    const int h = c.TextHeight(text);
    std::size_t start = 0;
    while (start < text.size()) {
        if (text[start] == ' ') {
            ++start;
            continue;
        }
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        // The word runs from the width of what stands before it to the width
        // of what stands up to its end, along the turned base line.
        const double from = start == 0 ? 0 : c.TextWidth(text.substr(0, start));
        const double to = c.TextWidth(text.substr(0, end));
        boxes.push_back(TurnedTextBox(x, y, from, to, h, escapement));
        start = end;
    }
    return boxes;
}

bool SheetPainter::FindPlace(const std::vector<PixelBox>& boxes, int& dx, int& dy, bool mayMove) {
    dx = dy = 0;
    if (!places_ || boxes.empty())
        return true;
    if (mayMove) {
        for (const MmOffset& o : NearbyOffsets()) {
            if (places_->Clear(Moved(boxes, pmm(o.dx), pmm(o.dy)))) {
                dx = pmm(o.dx);
                dy = pmm(o.dy);
                places_->Keep(Moved(boxes, dx, dy));
                return true;
            }
        }
    } else if (places_->Clear(boxes)) {
        places_->Keep(boxes);
        return true;
    }
    places_->Keep(boxes);
    places_->NoteClash();
    return false;
}

void SheetPainter::SketchText(TextTurn turn, int x, int y, const std::string& text) {
    // Lengths and tags along the line: none for a part there already.
    if (existing_ && turn == TextTurn::kRising)
        return;
    TextFont(turn);
    const int escapement = turn == TextTurn::kRising    ? kRisingEscapement
                           : turn == TextTurn::kFalling ? kFallingEscapement
                                                        : 0;
    int dx = 0, dy = 0;
    FindPlace(WordBoxes(pmm(x), pmm(y), text, escapement), dx, dy, true);
    if (turn == TextTurn::kLevel)
        c.TextOut(pmm(x) + dx, pmm(y) + dy, text);
    else
        TurnedText(pmm(x) + dx, pmm(y) + dy, text, escapement);
}
