#pragma once
#include <unordered_map>
#include <vector>

#include "sheet/bounds_canvas.h"

// The boxes of the words drawn on one page's sketch, so that a new text can
// be put where it stands clear of them. Boxes are axis-parallel, in the
// drawing's pixels; a turned word takes the box around it. They are kept in
// a grid of square cells, so that a look costs the same however full the
// page is.
class TextPlaces {
  public:
    // cellPixels: the grid's cell side, about the height of a text.
    explicit TextPlaces(int cellPixels);

    // Whether the box overlaps none kept by more than a small share of the
    // smaller of the two.
    bool Clear(const PixelBox& box) const;
    bool Clear(const std::vector<PixelBox>& boxes) const;
    void Keep(const PixelBox& box);
    void Keep(const std::vector<PixelBox>& boxes);
    void Forget();

    // Texts that found no clear place and stand on another.
    int Clashes() const { return clashes_; }
    void NoteClash() { ++clashes_; }

    // The share of the smaller box that two boxes may have in common.
    static constexpr double kSharedShare = 0.08;

  private:
    long long Key(int cx, int cy) const;
    int cell_;
    std::vector<PixelBox> boxes_;
    std::unordered_map<long long, std::vector<int>> grid_;
    int clashes_ = 0;
};
