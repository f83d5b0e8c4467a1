#include "pcf/pipe_walk.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <initializer_list>
#include <optional>
#include <span>
#include <tuple>
#include <utility>

#include "pcf/header_grid.h"
#include "pcf/pipe_walk_joints.h"

namespace {

// Where the walk may go on from a junction. At a junction the walk takes an
// end of a part before a header pipe, a header before a branch point, and a
// branch point before the centre of a part on a header (that part waits until
// its header's run is done); then the earliest part in the file.
struct Candidate {
    int pipeline = 0;
    int rank = 0;
    int part = 0;
    int port = -1;  // -1: a header pipe, entered from a part standing on it
    bool operator<(const Candidate& o) const {
        return std::tie(pipeline, rank, part, port) < std::tie(o.pipeline, o.rank, o.part, o.port);
    }
};

int RankOf(WalkEntryKind kind) {
    switch (kind) {
        case WalkEntryKind::kEnd:
            return 0;
        case WalkEntryKind::kBranch:
            return 2;
        default:
            return 3;
    }
}
constexpr int kHeaderRank = 1;

struct Entry {
    int part = -1;
    int port = -1;  // -1: a header entered from a junction on it, or a part with no point
    int via = -1;   // the junction a header is entered from
};

// A branch waiting to be walked: what is left at a junction, or one part.
struct Branch {
    int junction = -1;  // -1: `entry` alone
    Entry entry;
    int from = -1;
};

struct RowStep {
    WalkStep step;
    int entryJunction = -1;
    int exitJunction = -1;
};

class Walker {
  public:
    Walker(const std::vector<WalkPart>& parts, const WalkJoints& joints);
    PipeWalk Walk();

  private:
    void BuildCandidates();
    std::span<const Candidate> CandidatesOf(int junction) const;
    std::optional<Entry> NextAt(int junction);
    bool Live(int port) { return port >= 0 && NextAt(joints_.JunctionOf(port)).has_value(); }
    int EndForHeaderEntry(int pipe, int via) const;
    int ChooseExit(int part, int entryPort);

    void WalkPiece(int first);
    std::vector<int> PieceOf(int first);
    bool IsFree(int part, int port) const;
    std::optional<Entry> FreeEndOf(int part) const;
    Entry StartOf(int first);
    int WalkedAt(int port) const;
    int FromOfStart(const Entry& start) const;

    void Run(Entry entry, int from);
    void QueueBranchesOf(int part, int entryPort, int exitPort);
    void WalkQueue();

    PipeWalk PlaceJointParts() const;

    const std::vector<WalkPart>& parts_;
    const WalkJoints& joints_;
    int pipeline_ = 0;  // the pipeline being walked
    std::vector<char> walked_;
    std::vector<int> firstWalkedAt_;  // by junction
    std::vector<int> firstCandidate_, cursor_;
    std::vector<Candidate> candidates_;
    std::vector<std::vector<int>> twins_;  // by the part they repeat
    std::vector<int> pieceStamp_;          // by junction: the piece that looked at it last
    std::vector<int> partStamp_;           // by part: the piece that took it last
    int pieces_ = 0;
    std::deque<Branch> queue_;
    std::vector<RowStep> rows_;
};

Walker::Walker(const std::vector<WalkPart>& parts, const WalkJoints& joints)
    : parts_(parts),
      joints_(joints),
      walked_(parts.size(), 0),
      firstWalkedAt_(joints.JunctionCount(), -1),
      twins_(parts.size()),
      pieceStamp_(joints.JunctionCount(), -1),
      partStamp_(parts.size(), -1) {
    BuildCandidates();
    for (int p = 0; p < static_cast<int>(parts.size()); ++p)
        if (joints.TwinOf(p) >= 0)
            twins_[joints.TwinOf(p)].push_back(p);
}

void Walker::BuildCandidates() {
    const int junctions = joints_.JunctionCount();
    firstCandidate_.assign(junctions + 1, 0);
    for (int j = 0; j < junctions; ++j) {
        for (int port : joints_.RowPorts(j)) {
            const int part = joints_.PartOf(port);
            if (joints_.TwinOf(part) < 0)
                candidates_.push_back(
                    {joints_.PipelineOf(part), RankOf(joints_.KindOf(port)), part, port});
        }
        for (int pipe : joints_.HeadersUnder(j))
            if (joints_.TwinOf(pipe) < 0)
                candidates_.push_back({joints_.PipelineOf(pipe), kHeaderRank, pipe, -1});
        firstCandidate_[j + 1] = static_cast<int>(candidates_.size());
        std::sort(candidates_.begin() + firstCandidate_[j], candidates_.end());
    }
    cursor_.assign(firstCandidate_.begin(), firstCandidate_.end() - 1);
}

// The first part of the pipeline being walked that the walk has not yet
// reached at a junction. Parts passed once are never looked at again.
std::optional<Entry> Walker::NextAt(int junction) {
    int& at = cursor_[junction];
    const int end = firstCandidate_[junction + 1];
    while (at < end && (walked_[candidates_[at].part] || candidates_[at].pipeline < pipeline_))
        ++at;
    if (at == end || candidates_[at].pipeline != pipeline_)
        return std::nullopt;
    return Entry{candidates_[at].part, candidates_[at].port, junction};
}

// A header entered from a junction standing on it is entered at its end
// nearer that junction.
int Walker::EndForHeaderEntry(int pipe, int via) const {
    const int first = joints_.FirstPort(pipe);
    if (via < 0)
        return first;
    const WalkPoint& at = joints_.PointOfJunction(via);
    auto distance = [&](int port) {
        const WalkPoint& p = joints_.PointOf(port);
        const double dx = p.x - at.x, dy = p.y - at.y, dz = p.z - at.z;
        return dx * dx + dy * dy + dz * dz;
    };
    return distance(first + 1) < distance(first) ? first + 1 : first;
}

// The run goes on through a part's other end. A part entered off its run (a
// tee by its branch point, a header from a part on it) goes on through the end
// that leads on; a part on a header entered at its centre through its branch.
int Walker::ChooseExit(int part, int entryPort) {
    if (entryPort < 0)
        return -1;
    const int first = joints_.FirstPort(part);
    const int last = first + joints_.PortCount(part);
    // The first port of the kinds asked, other than the entry; with `live`,
    // the first that leads on, else the first.
    auto firstOf = [&](std::initializer_list<WalkEntryKind> kinds, bool live) {
        int found = -1;
        for (WalkEntryKind kind : kinds)
            for (int port = first; port < last; ++port) {
                if (port == entryPort || joints_.KindOf(port) != kind)
                    continue;
                if (!live || Live(port))
                    return port;
                if (found < 0)
                    found = port;
            }
        return found;
    };
    const bool hasOtherEnd = firstOf({WalkEntryKind::kEnd}, false) >= 0;
    switch (joints_.KindOf(entryPort)) {
        case WalkEntryKind::kEnd:
            if (hasOtherEnd)
                return firstOf({WalkEntryKind::kEnd}, false);
            return firstOf({WalkEntryKind::kBranch, WalkEntryKind::kCentre}, true);
        case WalkEntryKind::kBranch:
            if (hasOtherEnd)
                return firstOf({WalkEntryKind::kEnd}, true);
            return firstOf({WalkEntryKind::kBranch, WalkEntryKind::kCentre}, true);
        default:
            if (firstOf({WalkEntryKind::kBranch}, false) >= 0)
                return firstOf({WalkEntryKind::kBranch}, true);
            return firstOf({WalkEntryKind::kEnd}, true);
    }
}

PipeWalk Walker::Walk() {
    std::vector<int> order(parts_.size());
    for (int p = 0; p < static_cast<int>(parts_.size()); ++p) order[p] = p;
    auto byPipeline = [&](int a, int b) { return joints_.PipelineOf(a) < joints_.PipelineOf(b); };
    if (!std::is_sorted(order.begin(), order.end(), byPipeline))
        std::stable_sort(order.begin(), order.end(), byPipeline);
    for (int p : order) {
        if (!joints_.GivesRow(p) || walked_[p] || joints_.TwinOf(p) >= 0)
            continue;
        pipeline_ = joints_.PipelineOf(p);
        WalkPiece(p);
    }
    // A twin is walked after the part it repeats; none is left over, but a
    // part the walk did not reach would otherwise be lost.
    for (int p : order)
        if (parts_[p].givesRow && !walked_[p]) {
            pipeline_ = joints_.PipelineOf(p);
            Run({p, joints_.PortCount(p) > 0 ? joints_.FirstPort(p) : -1}, -1);
            WalkQueue();
        }
    return PlaceJointParts();
}

// The candidates of the pipeline being walked at a junction.
std::span<const Candidate> Walker::CandidatesOf(int junction) const {
    const auto first = candidates_.begin() + firstCandidate_[junction];
    const auto last = candidates_.begin() + firstCandidate_[junction + 1];
    auto [low, high] = std::equal_range(
        first, last, Candidate{pipeline_, 0, 0, 0},
        [](const Candidate& a, const Candidate& b) { return a.pipeline < b.pipeline; });
    return std::span<const Candidate>(low, high);
}

// The parts of the pipeline being walked that hang together with `first`.
// Each junction is looked at once.
std::vector<int> Walker::PieceOf(int first) {
    const int stamp = pieces_++;
    std::vector<int> piece{first};
    partStamp_[first] = stamp;
    auto take = [&](int junction) {
        if (pieceStamp_[junction] == stamp)
            return;
        pieceStamp_[junction] = stamp;
        for (const Candidate& c : CandidatesOf(junction))
            if (!walked_[c.part] && partStamp_[c.part] != stamp) {
                partStamp_[c.part] = stamp;
                piece.push_back(c.part);
            }
    };
    for (std::size_t i = 0; i < piece.size(); ++i) {
        const int part = piece[i];
        for (int port = joints_.FirstPort(part);
             port < joints_.FirstPort(part) + joints_.PortCount(part); ++port)
            take(joints_.JunctionOf(port));
        for (int junction : joints_.StandingOn(part)) take(junction);
    }
    return piece;
}

// A free end is an END-POINT, or the centre of a part on a header, that joins
// no other part of its pipeline.
bool Walker::IsFree(int part, int port) const {
    if (joints_.KindOf(port) == WalkEntryKind::kBranch)
        return false;
    const int junction = joints_.JunctionOf(port);
    std::size_t own = 0;
    for (int p = joints_.FirstPort(part); p < joints_.FirstPort(part) + joints_.PortCount(part);
         ++p)
        own += joints_.JunctionOf(p) == junction;
    for (int pipe : joints_.HeadersUnder(junction)) own += pipe == part;
    return CandidatesOf(junction).size() == own;
}

// A part's free end to start from: its first, or one where an earlier part of
// the sheet touches it.
std::optional<Entry> Walker::FreeEndOf(int part) const {
    int chosen = -1;
    for (int port = joints_.FirstPort(part);
         port < joints_.FirstPort(part) + joints_.PortCount(part); ++port) {
        if (!IsFree(part, port))
            continue;
        if (chosen < 0)
            chosen = port;
        if (WalkedAt(port) >= 0) {
            chosen = port;
            break;
        }
    }
    if (chosen < 0)
        return std::nullopt;
    return Entry{part, chosen};
}

// A piece starts at the earliest part that has a free end, at its free end; a
// piece with no free end at its earliest part, `first` (every part before it
// is walked). The piece is looked for only when `first` has no free end.
Entry Walker::StartOf(int first) {
    if (std::optional<Entry> start = FreeEndOf(first))
        return *start;
    std::optional<Entry> best;
    for (int part : PieceOf(first))
        if (!best || part < best->part)
            if (std::optional<Entry> start = FreeEndOf(part))
                best = start;
    if (best)
        return *best;
    if (joints_.PortCount(first) == 0)
        return {first, -1};
    if (joints_.OnHeader(first))
        return {first, joints_.FirstPort(first) + joints_.PortCount(first) - 1};
    return {first, joints_.FirstPort(first)};
}

// A part already in the sheet that touches a point: one with a point in its
// junction, or the header the junction stands on.
int Walker::WalkedAt(int port) const {
    const int junction = joints_.JunctionOf(port);
    if (firstWalkedAt_[junction] >= 0)
        return firstWalkedAt_[junction];
    for (int pipe : joints_.HeadersUnder(junction))
        if (walked_[pipe])
            return pipe;
    return -1;
}

// The part a new piece comes off: one already in the sheet at its entry, else
// one it touches elsewhere.
int Walker::FromOfStart(const Entry& start) const {
    if (start.port < 0)
        return -1;
    if (int from = WalkedAt(start.port); from >= 0)
        return from;
    for (int port = joints_.FirstPort(start.part);
         port < joints_.FirstPort(start.part) + joints_.PortCount(start.part); ++port)
        if (int from = WalkedAt(port); from >= 0)
            return from;
    return -1;
}

void Walker::WalkPiece(int first) {
    const Entry start = StartOf(first);
    Run(start, FromOfStart(start));
    WalkQueue();
}

// Walks one run from `entry` until it ends, leaving its branches in the queue.
void Walker::Run(Entry entry, int from) {
    bool runStart = true;
    for (;;) {
        const int part = entry.part;
        walked_[part] = 1;
        int entryPort = entry.port;
        if (entryPort < 0 && joints_.PortCount(part) > 0)
            entryPort = joints_.EndCount(part) >= 2 ? EndForHeaderEntry(part, entry.via)
                                                    : joints_.FirstPort(part);
        const int exitPort = ChooseExit(part, entryPort);

        RowStep row;
        row.step.part = part;
        row.step.runStart = runStart;
        row.step.fromPart = runStart ? from : -1;
        if (entryPort >= 0) {
            row.step.entryKind = joints_.KindOf(entryPort);
            row.step.entryIndex = joints_.IndexOf(entryPort);
            row.entryJunction = joints_.JunctionOf(entryPort);
        } else {
            row.step.entryKind = WalkEntryKind::kNone;
        }
        if (exitPort >= 0) {
            row.step.exitKind = joints_.KindOf(exitPort);
            row.step.exitIndex = joints_.IndexOf(exitPort);
            row.exitJunction = joints_.JunctionOf(exitPort);
        }
        rows_.push_back(row);
        for (int port = joints_.FirstPort(part);
             port < joints_.FirstPort(part) + joints_.PortCount(part); ++port) {
            int& first = firstWalkedAt_[joints_.JunctionOf(port)];
            if (first < 0)
                first = part;
        }
        // A part the exporter wrote twice stands alone, off the part it repeats.
        if (joints_.TwinOf(part) >= 0)
            return;
        QueueBranchesOf(part, entryPort, exitPort);
        if (exitPort < 0)
            return;
        const std::optional<Entry> next = NextAt(joints_.JunctionOf(exitPort));
        if (!next)
            return;
        entry = *next;
        runStart = false;
    }
}

// Branches are walked in the order they are met: at a part, its branch points,
// then the parts on it when it is a header (along the walk), then what else
// meets it at its exit and its entry, then its twins.
void Walker::QueueBranchesOf(int part, int entryPort, int exitPort) {
    const int firstPort = joints_.FirstPort(part);
    for (int port = firstPort; port < firstPort + joints_.PortCount(part); ++port)
        if (port != entryPort && port != exitPort)
            queue_.push_back({joints_.JunctionOf(port), {}, part});
    std::span<const int> standing = joints_.StandingOn(part);
    if (!standing.empty()) {
        std::vector<std::pair<double, int>> along;
        const bool reversed = entryPort == firstPort + 1;
        for (int junction : standing) {
            const double at = PositionAlongAxis(parts_[part], joints_.PointOfJunction(junction));
            along.emplace_back(reversed ? -at : at, junction);
        }
        std::stable_sort(along.begin(), along.end());
        for (const auto& [at, junction] : along) queue_.push_back({junction, {}, part});
    }
    if (exitPort >= 0)
        queue_.push_back({joints_.JunctionOf(exitPort), {}, part});
    // Nothing comes to a junction later: one with nothing left now is left out.
    if (entryPort >= 0 && NextAt(joints_.JunctionOf(entryPort)))
        queue_.push_back({joints_.JunctionOf(entryPort), {}, part});
    const int entryJunction = entryPort >= 0 ? joints_.JunctionOf(entryPort) : -1;
    for (int twin : twins_[part]) {
        int port = joints_.PortCount(twin) > 0 ? joints_.FirstPort(twin) : -1;
        for (int p = joints_.FirstPort(twin); p < joints_.FirstPort(twin) + joints_.PortCount(twin);
             ++p)
            if (joints_.JunctionOf(p) == entryJunction) {
                port = p;
                break;
            }
        queue_.push_back({-1, {twin, port}, part});
    }
}

void Walker::WalkQueue() {
    while (!queue_.empty()) {
        const Branch branch = queue_.front();
        queue_.pop_front();
        if (branch.junction < 0) {
            if (!walked_[branch.entry.part])
                Run(branch.entry, branch.from);
            continue;
        }
        const std::optional<Entry> next = NextAt(branch.junction);
        if (!next)
            continue;
        // What else is left at the junction comes before branches met later.
        queue_.push_front(branch);
        Run(*next, branch.from);
    }
}

// Parts that give no row stand beside the row part whose point they touch:
// before a part, those at its entry; after it, those at its exit when the next
// part does not go on from there; those touched nowhere else after the first
// part in the sheet that touches them; those that touch no row part at the end.
PipeWalk Walker::PlaceJointParts() const {
    const int n = static_cast<int>(rows_.size());
    // Each placed part goes into a bucket: 2i before row step i, 2i + 1 after
    // it, 2n at the end; within a bucket in the order placed.
    std::vector<std::pair<int, int>> placedIn;
    std::vector<char> placed(parts_.size(), 0);
    auto place = [&](int junction, int bucket) {
        if (junction < 0)
            return;
        for (int part : joints_.JointParts(junction))
            if (!placed[part]) {
                placed[part] = 1;
                placedIn.emplace_back(bucket, part);
            }
    };
    for (int i = 0; i < n; ++i) {
        place(rows_[i].entryJunction, 2 * i);
        const bool goesOn = i + 1 < n && !rows_[i + 1].step.runStart &&
                            rows_[i + 1].entryJunction == rows_[i].exitJunction;
        if (!goesOn)
            place(rows_[i].exitJunction, 2 * i + 1);
    }
    std::vector<int> firstTouch(joints_.JunctionCount(), -1);
    for (int i = 0; i < n; ++i) {
        const int part = rows_[i].step.part;
        for (int port = joints_.FirstPort(part);
             port < joints_.FirstPort(part) + joints_.PortCount(part); ++port)
            if (firstTouch[joints_.JunctionOf(port)] < 0)
                firstTouch[joints_.JunctionOf(port)] = i;
        for (int junction : joints_.StandingOn(part))
            if (firstTouch[junction] < 0)
                firstTouch[junction] = i;
    }
    for (int part = 0; part < static_cast<int>(parts_.size()); ++part) {
        if (joints_.GivesRow(part) || placed[part])
            continue;
        const int junction =
            joints_.PortCount(part) > 0 ? joints_.JunctionOf(joints_.FirstPort(part)) : -1;
        const bool touched = junction >= 0 && firstTouch[junction] >= 0;
        placedIn.emplace_back(touched ? 2 * firstTouch[junction] + 1 : 2 * n, part);
    }
    // A stable counting sort by bucket.
    std::vector<int> first(2 * n + 2, 0);
    for (const auto& [bucket, part] : placedIn) ++first[bucket + 1];
    for (int b = 0; b < 2 * n + 1; ++b) first[b + 1] += first[b];
    std::vector<int> inBuckets(placedIn.size());
    {
        std::vector<int> fill(first.begin(), first.end() - 1);
        for (const auto& [bucket, part] : placedIn) inBuckets[fill[bucket]++] = part;
    }

    PipeWalk walk;
    walk.steps.reserve(parts_.size());
    auto jointSteps = [&](int bucket) {
        for (int k = first[bucket]; k < first[bucket + 1]; ++k) {
            WalkStep step;
            step.part = inBuckets[k];
            if (joints_.PortCount(step.part) > 0) {
                step.entryKind = joints_.KindOf(joints_.FirstPort(step.part));
                step.entryIndex = joints_.IndexOf(joints_.FirstPort(step.part));
            } else {
                step.entryKind = WalkEntryKind::kNone;
            }
            walk.steps.push_back(step);
        }
    };
    for (int i = 0; i < n; ++i) {
        jointSteps(2 * i);
        walk.steps.push_back(rows_[i].step);
        jointSteps(2 * i + 1);
    }
    jointSteps(2 * n);
    return walk;
}

}  // namespace

PipeWalk WalkPipe(const std::vector<WalkPart>& parts) {
    const WalkJoints joints(parts);
    return Walker(parts, joints).Walk();
}
