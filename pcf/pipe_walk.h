#pragma once
#include <array>
#include <cstddef>
#include <initializer_list>
#include <vector>

// The order of a pipe's parts along the pipe. Exporters write parts in an
// order of their own (all pipes, then all elbows; branches wherever they
// fall); a sheet must draw two parts one after the other only where they join
// in the model. The walk takes the parts with their points and gives the
// order in which the sheet shows them, and where a new run starts.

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

struct WalkStep {
    int part = 0;  // index into the parts given
    WalkEntryKind entryKind = WalkEntryKind::kEnd;
    int entryIndex = 0;
    // The point where the part is left, along the run (for a tee: the other
    // run end). Same kinds as the entry; kNone for a part with one point.
    WalkEntryKind exitKind = WalkEntryKind::kNone;
    int exitIndex = 0;
    // True where a run starts: the first part of a pipeline or piece, or of a
    // branch. Between a step that is no run start and the step with a row
    // before it, the parts join (directly, or through parts that give no row).
    bool runStart = false;
    // For a run start: the part (index into the parts) it comes off, the tee
    // or header it branches from or the part it joins; -1 when no earlier part
    // touches it (a separate piece, or a further pipeline that touches none).
    int fromPart = -1;
};

struct PipeWalk {
    // Every part given, each once: the parts that give a row in sheet order,
    // with the parts that give none placed between the parts they join: before
    // a part, those at the point where it is entered (so those just before a
    // run start belong to the joint the run starts at); after it, those at the
    // point where it is left when the next part does not go on from there.
    // Those the walk passes nowhere stand after the first part that touches
    // them, those that touch no part with a row at the end, in file order.
    // Steps of parts that give no row never start a run (fromPart -1); they
    // are entered at their first point.
    std::vector<WalkStep> steps;
};

// Orders the parts of a PCF along the pipe, pipeline by pipeline in the order
// of their blocks. A file whose order is already a walk keeps it.
PipeWalk WalkPipe(const std::vector<WalkPart>& parts);
