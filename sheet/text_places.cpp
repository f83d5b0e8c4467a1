/*
 * Keeps every word box in a list and files its index under each square grid cell the box touches,
 * keyed by the cell's packed coordinates. Clear looks only in the cells a new box covers, and
 * fails if any box filed there overlaps it by more than kSharedShare of the smaller box's area.
 * Keep appends first and then files the box, so its index is its place in the list. Forget empties
 * both.
 */
#include "sheet/text_places.h"

#include <algorithm>
#include <cstdint>

namespace {

// Rounds down for negative pixels too: with a cell of 10, pixels 0 to 9 give 0 and -1 to -10 give
// -1.
int CellOf(int pixels, int cell) {
    return pixels >= 0 ? pixels / cell : -((-pixels + cell - 1) / cell);
}

double Area(const PixelBox& b) {
    return double(b.x2 - b.x1) * double(b.y2 - b.y1);
}

bool TooClose(const PixelBox& a, const PixelBox& b) {
    const double w = std::min(a.x2, b.x2) - std::max(a.x1, b.x1);
    const double h = std::min(a.y2, b.y2) - std::max(a.y1, b.y1);
    if (w <= 0 || h <= 0)
        return false;
    // For two 10 by 10 boxes sharing 3 by 3 pixels, 9 is more than 0.08 × 100, so they are too
    // close. Floored at 1 so that a flat box still has an area.
    const double smaller = std::max(1.0, std::min(Area(a), Area(b)));
    return w * h > TextPlaces::kSharedShare * smaller;
}

}  // namespace

TextPlaces::TextPlaces(int cellPixels) : cell_(std::max(1, cellPixels)) {}

long long TextPlaces::Key(int cx, int cy) const {
    return (static_cast<long long>(cx) << 32) ^ static_cast<std::uint32_t>(cy);
}

bool TextPlaces::Clear(const PixelBox& box) const {
    for (int cx = CellOf(box.x1, cell_); cx <= CellOf(box.x2, cell_); ++cx)
        for (int cy = CellOf(box.y1, cell_); cy <= CellOf(box.y2, cell_); ++cy) {
            const auto it = grid_.find(Key(cx, cy));
            if (it == grid_.end())
                continue;
            for (int i : it->second)
                if (TooClose(box, boxes_[i]))
                    return false;
        }
    return true;
}

bool TextPlaces::Clear(const std::vector<PixelBox>& boxes) const {
    return std::all_of(boxes.begin(), boxes.end(), [this](const PixelBox& b) { return Clear(b); });
}

void TextPlaces::Keep(const PixelBox& box) {
    const int index = static_cast<int>(boxes_.size());
    boxes_.push_back(box);
    for (int cx = CellOf(box.x1, cell_); cx <= CellOf(box.x2, cell_); ++cx)
        for (int cy = CellOf(box.y1, cell_); cy <= CellOf(box.y2, cell_); ++cy)
            grid_[Key(cx, cy)].push_back(index);
}

void TextPlaces::Keep(const std::vector<PixelBox>& boxes) {
    for (const PixelBox& b : boxes) Keep(b);
}

void TextPlaces::Forget() {
    boxes_.clear();
    grid_.clear();
}
