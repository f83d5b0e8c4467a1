// What a sheet tells the shop beyond its rows: which parts are there already,
// where the welds are and who makes them, which parts make one spool, and how
// each end is prepared.
#include "pcf/pcfdebug_fabrication.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>

#include "pcf/cube_index.h"
#include "pcf/disjoint_sets.h"
#include "pcf/pcfdebug_model.h"
#include "pcf/pcfdebug_order.h"
#include "pcf/pcfdebug_reader.h"

namespace {

// Points this close (mm) are one joint.
constexpr double kJoin = 1.0;
// The cubes that points are filed under, mm: what lies within kJoin of a
// point is nearly always in its own cube, else in one or two beside it.
constexpr double kCube = 16.0;

double Distance(const PcfPoint& a, const PcfPoint& b) {
    return Length(Between(a, b));
}

// The end type of an END-POINT: BW, SW, FL, PL or SC; any other word (such
// as "Missing") counts as none given.
std::string_view EndTypeOf(const PcfPoint& p) {
    if (p.endType[2] != 0 || p.endType[1] == 0)
        return {};
    for (std::string_view known : {"BW", "SW", "FL", "PL", "SC"})
        if (p.endType[0] == known[0] && p.endType[1] == known[1])
            return known;
    return {};
}

// How an end meets another at a joint.
enum class EndKind {
    kWelded,         // BW, or no end type
    kSocket,         // SW
    kUntypedFlange,  // no end type, on a flange, valve, instrument or special part
    kPlain,          // PL: welded into a socket
    kFlanged,        // FL
    kOther,          // SC: screwed
};

EndKind KindOfEnd(const PcfComponent& c, const PcfPoint* end) {
    const std::string_view type = end ? EndTypeOf(*end) : std::string_view();
    if (type.empty())
        return PcfReader::Keywords()[c.keyword].flanged ? EndKind::kUntypedFlange
                                                        : EndKind::kWelded;
    if (type == "BW")
        return EndKind::kWelded;
    if (type == "SW")
        return EndKind::kSocket;
    if (type == "PL")
        return EndKind::kPlain;
    if (type == "FL")
        return EndKind::kFlanged;
    return EndKind::kOther;  // SC
}

// Whether two ends that meet are welded together: neither is flanged or
// screwed; a plain end goes into a socket (or an end of no type); and two
// ends of no type of flanges, valves, instruments or special parts are bolted.
bool Welded(EndKind a, EndKind b) {
    auto weldable = [](EndKind k) { return k != EndKind::kFlanged && k != EndKind::kOther; };
    if (!weldable(a) || !weldable(b))
        return false;
    if (a == EndKind::kPlain || b == EndKind::kPlain) {
        const EndKind other = a == EndKind::kPlain ? b : a;
        return other == EndKind::kSocket || other == EndKind::kWelded ||
               other == EndKind::kUntypedFlange;
    }
    return !(a == EndKind::kUntypedFlange && b == EndKind::kUntypedFlange);
}

// A field weld by its symbol key: WS (site weld), WF (field fit weld), and
// their variants such as WSD.
bool FieldWeldKey(const std::string& skey) {
    return skey.rfind("WS", 0) == 0 || skey.rfind("WF", 0) == 0;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A SPOOL-IDENTIFIER that names a spool: not a placeholder such as "NO SPOOL
// FOUND", "UNDEFINED" or "-".
bool IsRealSpoolName(const std::string& id) {
    std::string upper = Trimmed(id);
    for (char& ch : upper)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    if (upper.empty() || upper.find("NO SPOOL") != std::string::npos)
        return false;
    for (const char* placeholder : {"UNDEFINED", "NONE", "N/A", "UNKNOWN", "-", "0"})
        if (upper == placeholder)
            return false;
    return true;
}

// Whether p stands on the pipe from a to b: within `reach` of its axis,
// between its ends.
bool OnAxis(const PcfPoint& a, const PcfPoint& b, const PcfPoint& p, double reach) {
    const Vector3 axis = Between(a, b);
    const double length2 = Dot(axis, axis);
    if (length2 <= 0)
        return false;
    const double t = Dot(Between(a, p), axis) / length2;
    if (t <= 0 || t >= 1)
        return false;
    const Vector3 off = Sum(Between(a, p), Scaled(axis, -t));
    return Length(off) <= reach;
}

// The few points of a part where others may join it.
class PointList {
  public:
    void Add(const PcfPoint* p) {
        if (count_ < static_cast<int>(points_.size()))
            points_[count_++] = p;
    }
    const PcfPoint* const* begin() const { return points_.data(); }
    const PcfPoint* const* end() const { return points_.data() + count_; }
    bool empty() const { return count_ == 0; }
    const PcfPoint* front() const { return points_[0]; }

  private:
    // two ends, two branches and a centre
    std::array<const PcfPoint*, 5> points_{};
    int count_ = 0;
};

class Fabrication {
  public:
    Fabrication(const PcfModel& model, const PipeWalk& walk, const std::vector<int>& rowOfPart,
                const DiameterOfPoint& diameterOf);
    void AddTo(SheetSections& sections);

  private:
    // Where a row's part meets another: the row and its point there (none
    // for the wall of a header pipe that a branch stands on).
    struct Joint {
        int row = 0;
        const PcfPoint* point = nullptr;
    };

    int LastRow() const { return static_cast<int>(rows_.size()) - 1; }
    const PcfComponent& PartOfRow(int row) const { return model_.components[rows_[row]->part]; }
    const PcfPoint* Entry(int row) const { return facts_[row].entry; }
    const PcfPoint* Exit(int row) const { return facts_[row].exit; }
    bool StartsRun(int row) const { return rows_[row]->runStart; }
    PointList JointPoints(const PcfComponent& c) const;
    PointList WeldPoints(const PcfComponent& c) const;
    static bool Touches(const PointList& points, const PcfPoint* p);
    // Rows with a joint point near one of the points, and whether a WELD of
    // the file lies at a point. Points are filed under cubes of space the
    // first time they are asked for.
    template <typename Found>
    static void Near(const CubeIndex& cubes, const PcfPoint& p, Found found);
    std::vector<int> RowsAt(const PointList& points);
    bool FileWeldAt(const PcfPoint& p);
    double DiameterAt(const PcfPoint* p) const { return p ? diameterOf_(*p) : 0; }

    std::optional<Joint> JointAtEntry(int row) const;
    void NumberWelds();
    void PlaceFileWeld(int part, int rowBefore, int rowAfter);
    void AddJointWeld(int row);
    void AddWeld(SheetWeld weld, const PcfPoint& at);
    std::vector<int> SpoolOfRows(std::vector<std::string>& names) const;
    std::string_view EndPreparation(const PcfPoint* end, const PcfPoint* mate, bool welded) const;

    const PcfModel& model_;
    const PipeWalk& walk_;
    const std::vector<int>& rowOfPart_;
    const DiameterOfPoint& diameterOf_;
    // By row, from 1: its step, where it meets the part before it, the point
    // of the next row that meets its exit, whether a weld joins its entry and
    // its exit, and a WELD at its exit that no row has gone on from yet.
    std::vector<const WalkStep*> rows_;
    // What the passes over the rows ask of each row's part, gathered once: a
    // sheet of many thousand rows holds its parts in more memory than the
    // processor keeps at hand.
    struct RowFacts {
        const PcfPoint* entry = nullptr;
        const PcfPoint* exit = nullptr;
        int details = -1;
        int pipeline = 0;
        bool existing = false;
        bool flanged = false;  // its ends are flanged where the file gives no end type
    };
    std::vector<RowFacts> facts_;
    std::vector<std::optional<Joint>> entryJoint_;
    std::vector<const PcfPoint*> exitMate_;
    std::vector<char> weldAtEntry_, weldAtExit_;
    std::vector<int> openWeldAtExit_;
    std::vector<SheetWeld> welds_;

    // RowsAt looks at every row this many times before it files them.
    static constexpr int kRowsAtBeforeFiling = 2;
    int rowsAtAsked_ = 0;
    std::optional<CubeIndex> rowCubes_;
    std::vector<std::pair<int, const PcfPoint*>> rowPoints_;
    std::optional<CubeIndex> weldCubes_;
    std::vector<const PcfPoint*> weldPoints_;
};

Fabrication::Fabrication(const PcfModel& model, const PipeWalk& walk,
                         const std::vector<int>& rowOfPart, const DiameterOfPoint& diameterOf)
    : model_(model), walk_(walk), rowOfPart_(rowOfPart), diameterOf_(diameterOf) {
    rows_.push_back(nullptr);
    for (const WalkStep& step : walk.steps)
        if (step.part < static_cast<int>(rowOfPart.size()) && rowOfPart[step.part] > 0)
            rows_.push_back(&step);
    const std::size_t n = rows_.size();
    facts_.resize(n);
    for (std::size_t row = 1; row < n; ++row) {
        const WalkStep& step = *rows_[row];
        const PcfComponent& c = model.components[step.part];
        facts_[row] = {WalkPointOf(c, step.entryKind, step.entryIndex),
                       WalkPointOf(c, step.exitKind, step.exitIndex),
                       c.details,
                       c.pipeline,
                       c.existing,
                       PcfReader::Keywords()[c.keyword].flanged};
    }
    entryJoint_.assign(n, std::nullopt);
    exitMate_.assign(n, nullptr);
    weldAtEntry_.assign(n, 0);
    weldAtExit_.assign(n, 0);
    openWeldAtExit_.assign(n, -1);
}

PointList Fabrication::JointPoints(const PcfComponent& c) const {
    PointList points;
    for (int i = 0; i < std::min(c.endPoints, 2); ++i) points.Add(&c.ends[i]);
    for (int i = 0; i < c.branchCount; ++i) points.Add(&c.branches[i]);
    if (c.hasCentre && PcfReader::Keywords()[c.keyword].onHeader)
        points.Add(&c.centre);
    return points;
}

PointList Fabrication::WeldPoints(const PcfComponent& c) const {
    PointList points;
    for (int i = 0; i < std::min(c.endPoints, 2); ++i) points.Add(&c.ends[i]);
    if (points.empty() && c.hasCentre)
        points.Add(&c.centre);
    if (points.empty() && c.branchCount > 0)
        points.Add(&c.branches[0]);
    return points;
}

template <typename Found>
void Fabrication::Near(const CubeIndex& cubes, const PcfPoint& p, Found found) {
    cubes.ForEachInBox(WalkPoint{p.x - kJoin, p.y - kJoin, p.z - kJoin},
                       WalkPoint{p.x + kJoin, p.y + kJoin, p.z + kJoin}, found);
}

void FilePoint(CubeIndex& cubes, const PcfPoint& p, int id) {
    CubeIndex::Cube cube;
    if (cubes.CubeOf(WalkPoint{p.x, p.y, p.z}, cube))
        cubes.Add(cube, id);
}

std::vector<int> Fabrication::RowsAt(const PointList& points) {
    std::vector<int> rows;
    // Most sheets ask this of a weld or two at the ends of their pipelines:
    // those are answered by looking at every row, which costs less than
    // filing all rows. Sheets that ask more get the rows filed under cubes.
    if (!rowCubes_ && ++rowsAtAsked_ <= kRowsAtBeforeFiling) {
        // Only what the cubes would take: points far beyond any pipe's reach
        // meet nothing.
        const CubeIndex bounds(kCube, 0);
        auto fileable = [&](const PcfPoint& p, double around) {
            CubeIndex::Cube cube;
            return bounds.CubeOf(WalkPoint{p.x - around, p.y - around, p.z - around}, cube) &&
                   bounds.CubeOf(WalkPoint{p.x + around, p.y + around, p.z + around}, cube);
        };
        PointList asked;
        for (const PcfPoint* p : points)
            if (fileable(*p, kJoin))
                asked.Add(p);
        for (int row = 1; row <= LastRow(); ++row)
            for (const PcfPoint* q : JointPoints(PartOfRow(row)))
                if (fileable(*q, 0) && Touches(asked, q)) {
                    rows.push_back(row);
                    break;
                }
        return rows;
    }
    if (!rowCubes_) {
        rowCubes_.emplace(kCube, 3 * rows_.size());
        rowPoints_.reserve(3 * rows_.size());
        for (int row = 1; row <= LastRow(); ++row)
            for (const PcfPoint* p : JointPoints(PartOfRow(row))) {
                rowPoints_.emplace_back(row, p);
                FilePoint(*rowCubes_, *p, static_cast<int>(rowPoints_.size()) - 1);
            }
    }
    for (const PcfPoint* p : points)
        Near(*rowCubes_, *p, [&](int id) {
            if (Distance(*rowPoints_[id].second, *p) <= kJoin)
                rows.push_back(rowPoints_[id].first);
        });
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool Fabrication::FileWeldAt(const PcfPoint& p) {
    if (!weldCubes_) {
        std::vector<const PcfComponent*> welds;
        for (const PcfComponent& c : model_.components)
            if (PcfReader::Keywords()[c.keyword].part == PcfPart::kWeld)
                welds.push_back(&c);
        weldCubes_.emplace(kCube, 2 * welds.size());
        weldPoints_.reserve(2 * welds.size());
        for (const PcfComponent* c : welds)
            for (const PcfPoint* q : WeldPoints(*c)) {
                weldPoints_.push_back(q);
                FilePoint(*weldCubes_, *q, static_cast<int>(weldPoints_.size()) - 1);
            }
    }
    bool found = false;
    Near(*weldCubes_, p, [&](int id) { found = found || Distance(*weldPoints_[id], p) <= kJoin; });
    return found;
}

bool Fabrication::Touches(const PointList& points, const PcfPoint* p) {
    if (!p)
        return false;
    for (const PcfPoint* q : points)
        if (Distance(*p, *q) <= kJoin)
            return true;
    return false;
}

// The joint where the walk enters a row's part from the part before it: the
// row before along the run, or the part a run starts off (a tee's branch
// point, the header a branch stands on).
std::optional<Fabrication::Joint> Fabrication::JointAtEntry(int row) const {
    const WalkStep& step = *rows_[row];
    const PcfPoint* entry = Entry(row);
    if (!entry)
        return std::nullopt;
    if (!step.runStart) {
        const PcfPoint* exit = row > 1 ? Exit(row - 1) : nullptr;
        if (exit && Distance(*exit, *entry) <= kJoin)
            return Joint{row - 1, exit};
        return std::nullopt;
    }
    if (step.fromPart < 0 || rowOfPart_[step.fromPart] <= 0)
        return std::nullopt;
    const PcfComponent& from = model_.components[step.fromPart];
    // A part written twice is no joint of its copy.
    if (IsCopyOf(PartOfRow(row), from))
        return std::nullopt;
    const int fromRow = rowOfPart_[step.fromPart];
    for (const PcfPoint* p : JointPoints(from))
        if (Distance(*p, *entry) <= kJoin)
            return Joint{fromRow, p};
    if (PcfReader::Keywords()[from.keyword].part == PcfPart::kPipeRow && from.endPoints >= 2 &&
        OnAxis(from.ends[0], from.ends[1], *entry, DiameterAt(&from.ends[0]) / 2 + kJoin))
        return Joint{fromRow, nullptr};
    return std::nullopt;
}

void Fabrication::AddWeld(SheetWeld weld, const PcfPoint& at) {
    char number[16] = "S";
    const char* const end =
        std::to_chars(number + 1, number + sizeof number, welds_.size() + 1).ptr;
    weld.number.assign(number, end - number);
    weld.x = at.x;
    weld.y = at.y;
    weld.z = at.z;
    welds_.push_back(std::move(weld));
}

// The welds in the walk's order. The walk puts a part that gives no row
// beside the rows it touches: before the row it is entered at, or after the
// row whose end it joins.
void Fabrication::NumberWelds() {
    // At most one weld for each WELD of the file and each row's entry.
    std::size_t most = rows_.size();
    for (const WalkStep& step : walk_.steps) most += rowOfPart_[step.part] <= 0;
    welds_.reserve(most);
    std::vector<int> welds;  // the file's WELDs met since the last row
    int before = 0;
    for (const WalkStep& step : walk_.steps) {
        const int row = rowOfPart_[step.part];
        if (row <= 0) {
            if (PcfReader::Keywords()[model_.components[step.part].keyword].part == PcfPart::kWeld)
                welds.push_back(step.part);
            continue;
        }
        entryJoint_[row] = JointAtEntry(row);
        const std::optional<Joint>& joint = entryJoint_[row];
        if (joint && joint->row == row - 1 && !StartsRun(row))
            exitMate_[row - 1] = Entry(row);
        for (int part : welds) PlaceFileWeld(part, before, row);
        welds.clear();
        // A run that starts where a WELD was left at the end of a row.
        if (joint && openWeldAtExit_[joint->row] >= 0) {
            SheetWeld& open = welds_[openWeldAtExit_[joint->row]];
            const PcfPoint at{open.x, open.y, open.z};
            if (Distance(at, *Entry(row)) <= kJoin) {
                open.rowAfter = row;
                weldAtEntry_[row] = 1;
                openWeldAtExit_[joint->row] = -1;
            }
        }
        AddJointWeld(row);
        before = row;
    }
    for (int part : welds) PlaceFileWeld(part, before, 0);
}

// A WELD of the file lies between the rows that touch it: the one the walk
// enters there after the one it comes from; 0 on a side where no row does.
void Fabrication::PlaceFileWeld(int part, int rowBefore, int rowAfter) {
    const PcfComponent& c = model_.components[part];
    const PointList points = WeldPoints(c);
    if (points.empty())
        return;
    SheetWeld weld;
    if (rowAfter > 0 && Touches(points, Entry(rowAfter))) {
        weld.rowAfter = rowAfter;
        weldAtEntry_[rowAfter] = 1;
        if (!StartsRun(rowAfter))
            weld.rowBefore = rowAfter - 1;
        else if (entryJoint_[rowAfter])
            weld.rowBefore = entryJoint_[rowAfter]->row;
        if (weld.rowBefore > 0 && Touches(points, Exit(weld.rowBefore)))
            weldAtExit_[weld.rowBefore] = 1;
    } else if (rowBefore > 0 && Touches(points, Exit(rowBefore))) {
        // At the end the walk leaves a part by: between it and the row that
        // goes on from there, through this weld, if one does.
        weld.rowBefore = rowBefore;
        weldAtExit_[rowBefore] = 1;
        if (rowAfter > 0 && !StartsRun(rowAfter)) {
            weld.rowAfter = rowAfter;
            weldAtEntry_[rowAfter] = 1;
        }
    } else if (rowBefore > 0) {
        // At another point of the row before: a tee's branch, a header.
        weld.rowBefore = rowBefore;
    }
    // Where the walk left it on one side only (a joint that closes a loop,
    // a part's end that no run has gone on from yet), the row it touches on
    // the other side, if any.
    if (weld.rowBefore == 0 || weld.rowAfter == 0) {
        const int known = std::max(weld.rowBefore, weld.rowAfter);
        std::vector<int> others = RowsAt(points);
        others.erase(std::remove(others.begin(), others.end(), known), others.end());
        if (known == 0 && !others.empty()) {
            weld.rowBefore = others[0];
            weld.rowAfter = others.size() > 1 ? others[1] : 0;
        } else if (!others.empty()) {
            weld.rowBefore = std::min(known, others[0]);
            weld.rowAfter = std::max(known, others[0]);
        }
    }
    // A run that starts there later goes on from this weld.
    if (weld.rowAfter == 0 && weld.rowBefore > 0 && weldAtExit_[weld.rowBefore])
        openWeldAtExit_[weld.rowBefore] = static_cast<int>(welds_.size());
    weld.diameter = DiameterAt(points.front());
    if (weld.diameter == 0 && weld.rowAfter > 0)
        weld.diameter = DiameterAt(Entry(weld.rowAfter));
    if (weld.diameter == 0 && weld.rowBefore > 0)
        weld.diameter = DiameterAt(Exit(weld.rowBefore));
    if (c.details >= 0) {
        const PcfDetails& d = model_.details[c.details];
        weld.field = FieldWeldKey(d.skey);
        weld.identifier = d.weldId;
    }
    weld.field = weld.field || c.erection;
    AddWeld(std::move(weld), *points.front());
}

// A joint of two welded ends with no WELD of its own is a weld all the same.
// Made in the field where it joins a part that is there already or that is
// fitted at erection.
void Fabrication::AddJointWeld(int row) {
    const std::optional<Joint>& joint = entryJoint_[row];
    if (!joint || weldAtEntry_[row] || FileWeldAt(*Entry(row)))
        return;
    const PcfComponent& part = PartOfRow(row);
    const PcfComponent& other = PartOfRow(joint->row);
    const PcfPoint* entry = Entry(row);
    // The wall of a header takes a weld whatever its ends are.
    const EndKind otherEnd = joint->point ? KindOfEnd(other, joint->point) : EndKind::kWelded;
    if (!Welded(otherEnd, KindOfEnd(part, entry)))
        return;
    SheetWeld weld;
    weld.rowBefore = joint->row;
    weld.rowAfter = row;
    weld.diameter = DiameterAt(entry);
    if (weld.diameter == 0)
        weld.diameter = DiameterAt(joint->point);
    weld.field = part.existing || other.existing || part.erection || other.erection;
    weldAtEntry_[row] = 1;
    if (joint->point && joint->point == Exit(joint->row))
        weldAtExit_[joint->row] = 1;
    AddWeld(std::move(weld), *entry);
}

// Each row's spool (-1 for none: a part there already, or a flange, valve or
// instrument bolted in alone), and the spools' names. A spool is what shop
// welds hold together; field welds, bolted and screwed joints part spools.
std::vector<int> Fabrication::SpoolOfRows(std::vector<std::string>& names) const {
    const int last = LastRow();
    DisjointSets sets(last + 1);
    for (const SheetWeld& w : welds_)
        if (!w.field && w.rowBefore > 0 && w.rowAfter > 0 && !facts_[w.rowBefore].existing &&
            !facts_[w.rowAfter].existing)
            sets.Join(w.rowBefore, w.rowAfter);
    std::vector<int> size(last + 1, 0);
    for (int r = 1; r <= last; ++r) ++size[sets.Find(r)];

    std::vector<int> spoolOf(last + 1, -1);
    std::vector<int> spoolOfSet(last + 1, -1);
    std::vector<int> pipelineOf;
    std::vector<std::string> fileNames;
    for (int r = 1; r <= last; ++r) {
        const RowFacts& c = facts_[r];
        const int set = sets.Find(r);
        if (c.existing || (size[set] == 1 && c.flanged))
            continue;
        if (spoolOfSet[set] < 0) {
            spoolOfSet[set] = static_cast<int>(pipelineOf.size());
            pipelineOf.push_back(c.pipeline);
            fileNames.emplace_back();
        }
        const int spool = spoolOfSet[set];
        spoolOf[r] = spool;
        if (fileNames[spool].empty() && c.details >= 0 &&
            !model_.details[c.details].spoolId.empty() &&
            IsRealSpoolName(model_.details[c.details].spoolId))
            fileNames[spool] = Trimmed(model_.details[c.details].spoolId);
    }
    // Spools the file does not name: the pipeline's name and their number
    // within it.
    std::vector<int> counted(model_.pipelines.size(), 0);
    names.clear();
    for (std::size_t s = 0; s < pipelineOf.size(); ++s) {
        const int n = ++counted[pipelineOf[s]];
        const std::string& pipeline = model_.pipelines[pipelineOf[s]].name;
        if (!fileNames[s].empty())
            names.push_back(fileNames[s]);
        else
            names.push_back(pipeline.empty() ? std::to_string(n)
                                             : pipeline + "-" + std::to_string(n));
    }
    return spoolOf;
}

// How an end is prepared: its own end type; else the type of the end it
// meets; else "BW" where a weld joins it; else nothing.
std::string_view Fabrication::EndPreparation(const PcfPoint* end, const PcfPoint* mate,
                                             bool welded) const {
    if (!end)
        return {};
    std::string_view type = EndTypeOf(*end);
    if (type.empty() && mate)
        type = EndTypeOf(*mate);
    if (type.empty() && welded)
        type = "BW";
    return type;
}

void Fabrication::AddTo(SheetSections& s) {
    const int last = LastRow();
    for (int r = 1; r <= last; ++r)
        if (facts_[r].existing)
            s.existing.push_back(r);

    NumberWelds();

    std::vector<std::string> names;
    const std::vector<int> spoolOf = SpoolOfRows(names);
    std::string_view before;
    for (int r = 1; r <= last; ++r) {
        const std::string_view name =
            spoolOf[r] >= 0 ? std::string_view(names[spoolOf[r]]) : std::string_view();
        // Each run that starts anew names its spool again, so that every piece
        // of the sketch carries its name.
        if ((r == 1 && !name.empty()) ||
            (r > 1 && (name != before || (StartsRun(r) && !name.empty()))))
            s.spools.push_back({r, std::string(name)});
        before = name;
    }

    s.ends.reserve(last);
    for (int r = 1; r <= last; ++r) {
        const std::optional<Joint>& joint = entryJoint_[r];
        const std::string_view entry =
            EndPreparation(Entry(r), joint ? joint->point : nullptr, weldAtEntry_[r]);
        const std::string_view exit = EndPreparation(Exit(r), exitMate_[r], weldAtExit_[r]);
        if (!entry.empty() || !exit.empty())
            s.ends.push_back({r, std::string(entry), std::string(exit)});
    }
    s.welds = std::move(welds_);
}

}  // namespace

void AddFabricationSections(const PcfModel& model, const PipeWalk& walk,
                            const std::vector<int>& rowOfPart, const DiameterOfPoint& diameterOf,
                            SheetSections& sections) {
    Fabrication(model, walk, rowOfPart, diameterOf).AddTo(sections);
}
