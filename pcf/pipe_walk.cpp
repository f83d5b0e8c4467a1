#include "pcf/pipe_walk.h"

#include <algorithm>
#include <cmath>
#include <deque>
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
    int FirstLive(const std::vector<int>& ports);
    int EndForHeaderEntry(int pipe, int via) const;
    int ChooseExit(int part, int entryPort);

    void WalkPiece(int first);
    std::vector<int> PieceOf(int first);
    bool IsFree(int part, int port) const;
    Entry StartOf(const std::vector<int>& piece);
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
                    {parts_[part].pipeline, RankOf(joints_.KindOf(port)), part, port});
        }
        for (int pipe : joints_.HeadersUnder(j))
            if (joints_.TwinOf(pipe) < 0)
                candidates_.push_back({parts_[pipe].pipeline, kHeaderRank, pipe, -1});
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

int Walker::FirstLive(const std::vector<int>& ports) {
    for (int port : ports)
        if (Live(port))
            return port;
    return ports.empty() ? -1 : ports.front();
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
        return std::hypot(p.x - at.x, p.y - at.y, p.z - at.z);
    };
    return distance(first + 1) < distance(first) ? first + 1 : first;
}

// The run goes on through a part's other end. A part entered off its run (a
// tee by its branch point, a header from a part on it) goes on through the end
// that leads on; a part on a header entered at its centre through its branch.
int Walker::ChooseExit(int part, int entryPort) {
    if (entryPort < 0)
        return -1;
    std::vector<int> ends, branches, centre;
    for (int port = joints_.FirstPort(part);
         port < joints_.FirstPort(part) + joints_.PortCount(part); ++port) {
        if (port == entryPort)
            continue;
        switch (joints_.KindOf(port)) {
            case WalkEntryKind::kEnd:
                ends.push_back(port);
                break;
            case WalkEntryKind::kBranch:
                branches.push_back(port);
                break;
            default:
                centre.push_back(port);
        }
    }
    switch (joints_.KindOf(entryPort)) {
        case WalkEntryKind::kEnd:
            if (!ends.empty())
                return ends.front();
            branches.insert(branches.end(), centre.begin(), centre.end());
            return FirstLive(branches);
        case WalkEntryKind::kBranch:
            if (!ends.empty())
                return FirstLive(ends);
            branches.insert(branches.end(), centre.begin(), centre.end());
            return FirstLive(branches);
        default:
            if (!branches.empty())
                return FirstLive(branches);
            return FirstLive(ends);
    }
}

PipeWalk Walker::Walk() {
    std::vector<int> order(parts_.size());
    for (int p = 0; p < static_cast<int>(parts_.size()); ++p) order[p] = p;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return parts_[a].pipeline < parts_[b].pipeline; });
    for (int p : order) {
        if (!parts_[p].givesRow || walked_[p] || joints_.TwinOf(p) >= 0)
            continue;
        pipeline_ = parts_[p].pipeline;
        WalkPiece(p);
    }
    // A twin is walked after the part it repeats; none is left over, but a
    // part the walk did not reach would otherwise be lost.
    for (int p : order)
        if (parts_[p].givesRow && !walked_[p]) {
            pipeline_ = parts_[p].pipeline;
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

// The parts of the pipeline being walked that hang together with `first`, in
// file order. Each junction is looked at once.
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
    std::sort(piece.begin(), piece.end());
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

// A piece starts at the earliest part that has a free end, at its first free
// end (or at one where an earlier part of the sheet touches it); a piece with
// no free end at its earliest part.
Entry Walker::StartOf(const std::vector<int>& piece) {
    for (int part : piece) {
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
        if (chosen >= 0)
            return {part, chosen};
    }
    const int part = piece.front();
    if (joints_.PortCount(part) == 0)
        return {part, -1};
    if (parts_[part].onHeader)
        return {part, joints_.FirstPort(part) + joints_.PortCount(part) - 1};
    return {part, joints_.FirstPort(part)};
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
    const Entry start = StartOf(PieceOf(first));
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
            entryPort = parts_[part].ends.size() >= 2 ? EndForHeaderEntry(part, entry.via)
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
            const int port =
                joints_.RowPorts(junction).empty() ? -1 : joints_.RowPorts(junction)[0];
            const double at =
                port >= 0 ? PositionAlongAxis(parts_[part], joints_.PointOf(port)) : 0.0;
            along.emplace_back(reversed ? -at : at, junction);
        }
        std::stable_sort(along.begin(), along.end());
        for (const auto& [at, junction] : along) queue_.push_back({junction, {}, part});
    }
    if (exitPort >= 0)
        queue_.push_back({joints_.JunctionOf(exitPort), {}, part});
    if (entryPort >= 0)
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
    std::vector<char> placed(parts_.size(), 0);
    std::vector<std::vector<int>> before(n), after(n);
    auto place = [&](int junction, std::vector<int>& into) {
        if (junction < 0)
            return;
        for (int part : joints_.JointParts(junction))
            if (!placed[part]) {
                placed[part] = 1;
                into.push_back(part);
            }
    };
    for (int i = 0; i < n; ++i) {
        place(rows_[i].entryJunction, before[i]);
        const bool goesOn = i + 1 < n && !rows_[i + 1].step.runStart &&
                            rows_[i + 1].entryJunction == rows_[i].exitJunction;
        if (!goesOn)
            place(rows_[i].exitJunction, after[i]);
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
    std::vector<int> untouched;
    for (int part = 0; part < static_cast<int>(parts_.size()); ++part) {
        if (parts_[part].givesRow || placed[part])
            continue;
        const int junction =
            joints_.PortCount(part) > 0 ? joints_.JunctionOf(joints_.FirstPort(part)) : -1;
        if (junction >= 0 && firstTouch[junction] >= 0)
            after[firstTouch[junction]].push_back(part);
        else
            untouched.push_back(part);
    }

    PipeWalk walk;
    walk.steps.reserve(parts_.size());
    auto jointStep = [&](int part) {
        WalkStep step;
        step.part = part;
        if (joints_.PortCount(part) > 0) {
            step.entryKind = joints_.KindOf(joints_.FirstPort(part));
            step.entryIndex = joints_.IndexOf(joints_.FirstPort(part));
        } else {
            step.entryKind = WalkEntryKind::kNone;
        }
        walk.steps.push_back(step);
    };
    for (int i = 0; i < n; ++i) {
        for (int part : before[i]) jointStep(part);
        walk.steps.push_back(rows_[i].step);
        for (int part : after[i]) jointStep(part);
    }
    for (int part : untouched) jointStep(part);
    return walk;
}

}  // namespace

PipeWalk WalkPipe(const std::vector<WalkPart>& parts) {
    const WalkJoints joints(parts);
    return Walker(parts, joints).Walk();
}
