#pragma once
#include <array>
#include <cstddef>
#include <initializer_list>
#include <vector>

// The parts that the pipe walk orders, each with its points, and where the
// walk enters a part.

struct WalkPoint {
    double x = 0, y = 0, z = 0;
};

// An end of a part: an END-POINT of the file.
struct WalkEnd {
    WalkPoint at;
    // A flanged end may face another across a gasket (up to 10 mm apart):
    // an END-POINT of end type FL, or any end of a flange, blind flange,
    // valve, filter, instrument or miscellaneous part when the file gives no
    // end type.
    bool flanged = false;
};

// The ends of a part. A part of a PCF keeps at most two, as the model does;
// they stand inside the part, so that a pipeline of many thousand parts is not
// as many small allocations.
template <typename Point>
class PartPoints {
  public:
    static constexpr std::size_t kMost = 2;

    PartPoints() = default;
    PartPoints(std::initializer_list<Point> points) {
        for (const Point& point : points) push_back(point);
    }
    // A point beyond the second is not kept.
    void push_back(const Point& point) {
        if (count_ < kMost)
            points_[count_++] = point;
    }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Point& operator[](std::size_t i) { return points_[i]; }
    const Point& operator[](std::size_t i) const { return points_[i]; }
    const Point* begin() const { return points_.data(); }
    const Point* end() const { return points_.data() + count_; }

  private:
    std::array<Point, kMost> points_{};
    std::size_t count_ = 0;
};

struct WalkPart {
    // The pipeline block the part stands in, counted from 0 in file order.
    int pipeline = 0;
    // False for parts that give no row (welds, gaskets, bolts, instruments and
    // other passed-over parts): they only join what they touch.
    bool givesRow = true;
    // A part that stands on a header (olet, tee-stub, set-on) has its centre
    // point on the header pipe's axis; it is entered there.
    bool onHeader = false;
    PartPoints<WalkEnd> ends;         // its END-POINTs, in file order
    std::vector<WalkPoint> branches;  // its BRANCHn-POINTs, n = 1, 2, ...
    WalkPoint centre;
    // For a pipe: its outside radius, the distance from its axis within which
    // a centre point stands on it. 0 for any other part.
    double headerRadius = 0;
};

// Where the walk enters a part.
enum class WalkEntryKind {
    kEnd,     // ends[entryIndex]
    kBranch,  // branches[entryIndex]
    kCentre,  // the centre point of a part on a header
    kNone,    // a part with no point at all
};
