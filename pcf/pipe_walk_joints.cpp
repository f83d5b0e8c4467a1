#include "pcf/pipe_walk_joints.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "pcf/header_grid.h"
#include "pcf/near_pairs.h"

namespace {

// Points this close are one point (mm).
constexpr double kJoinTolerance = 1.0;
// Flanged ends this close, facing each other, are bolted together across a
// gasket (mm).
constexpr double kGasketGap = 10.0;
// Facing: each flange's outward direction points at the other within 60°.
constexpr double kFacingCosine = 0.5;

// Groups (key, value) pairs into a compressed list: first[key] .. first[key+1]
// index the values of a key, in the order given.
void Group(int keys, const std::vector<std::pair<int, int>>& pairs, std::vector<int>& first,
           std::vector<int>& values) {
    first.assign(keys + 1, 0);
    for (const auto& [key, value] : pairs) ++first[key + 1];
    for (int k = 0; k < keys; ++k) first[k + 1] += first[k];
    values.resize(pairs.size());
    std::vector<int> fill(first.begin(), first.end() - 1);
    for (const auto& [key, value] : pairs) values[fill[key]++] = value;
}

std::span<const int> Slice(const std::vector<int>& first, const std::vector<int>& values, int key) {
    return std::span<const int>(values.data() + first[key], values.data() + first[key + 1]);
}

WalkPoint Minus(const WalkPoint& a, const WalkPoint& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

double Dot(const WalkPoint& a, const WalkPoint& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

double Length(const WalkPoint& a) {
    return std::sqrt(Dot(a, a));
}

}  // namespace

WalkJoints::WalkJoints(const std::vector<WalkPart>& parts) : model_(parts) {
    NumberPorts();
    DisjointSets sets(static_cast<int>(ports_.size()));
    std::vector<char> metRowPart(ports_.size(), 0);
    JoinNearPoints(sets, metRowPart);
    JoinBoltedEnds(sets, metRowPart);
    JoinThroughJointParts(sets);
    NameJunctions(sets);
    FindTwins();
    FindHeaders();
}

int WalkJoints::PartCount() const {
    return static_cast<int>(parts_.size()) - 1;
}

void WalkJoints::NumberPorts() {
    std::size_t count = 0;
    for (const WalkPart& part : model_)
        count += part.ends.size() + part.branches.size() + (part.onHeader ? 1 : 0);
    ports_.reserve(count);
    points_.reserve(count);
    parts_.reserve(model_.size() + 1);
    auto add = [&](const WalkPoint& at, int part, int index, WalkEntryKind kind, bool flanged) {
        ports_.push_back({part, index, -1, kind, flanged});
        points_.push_back(at);
    };
    for (int p = 0; p < static_cast<int>(model_.size()); ++p) {
        const WalkPart& part = model_[p];
        parts_.push_back({static_cast<int>(ports_.size()), part.pipeline,
                          static_cast<int>(part.ends.size()), part.givesRow, part.onHeader});
        for (int i = 0; i < static_cast<int>(part.ends.size()); ++i)
            add(part.ends[i].at, p, i, WalkEntryKind::kEnd, part.ends[i].flanged);
        for (int i = 0; i < static_cast<int>(part.branches.size()); ++i)
            add(part.branches[i], p, i, WalkEntryKind::kBranch, false);
        if (part.onHeader)
            add(part.centre, p, 0, WalkEntryKind::kCentre, false);
    }
    parts_.push_back({static_cast<int>(ports_.size()), 0, 0, false, false});
}

// Also notes which ports meet a port of another part that gives a row.
void WalkJoints::JoinNearPoints(DisjointSets& sets, std::vector<char>& metRowPart) const {
    const int ports = static_cast<int>(ports_.size());
    for (const auto& [a, b] : PairsWithin(points_, kJoinTolerance)) sets.Join(a, b);
    // A joint's first row part, and whether it holds a second.
    std::vector<int> rootOf(ports);
    std::vector<int> rowPart(ports, -1);
    std::vector<char> twoRowParts(ports, 0);
    for (int port = 0; port < ports; ++port) {
        const int root = rootOf[port] = sets.Find(port);
        const int part = ports_[port].part;
        if (!parts_[part].givesRow)
            continue;
        if (rowPart[root] < 0)
            rowPart[root] = part;
        else if (rowPart[root] != part)
            twoRowParts[root] = 1;
    }
    for (int port = 0; port < ports; ++port) {
        const int root = rootOf[port];
        metRowPart[port] =
            twoRowParts[root] || (rowPart[root] >= 0 && rowPart[root] != ports_[port].part);
    }
}

// A flanged end points out of its part: away from its other end, or from the
// centre of a part on a header. A part with one point has no direction.
bool WalkJoints::FacesAcrossGasket(int port, int other) const {
    const WalkPoint gap = Minus(PointOf(other), PointOf(port));
    const double gapLength = Length(gap);
    for (int side = 0; side < 2; ++side) {
        const int p = side == 0 ? port : other;
        const WalkPart& part = model_[ports_[p].part];
        const WalkPoint& at = PointOf(p);
        WalkPoint outward{};
        if (part.ends.size() >= 2)
            outward = Minus(at, part.ends[ports_[p].index == 0 ? 1 : 0].at);
        else if (part.onHeader)
            outward = Minus(at, part.centre);
        const double outwardLength = Length(outward);
        if (!(outwardLength > 0))
            continue;
        const double facing = (side == 0 ? 1 : -1) * Dot(gap, outward);
        if (facing < kFacingCosine * gapLength * outwardLength)
            return false;
    }
    return true;
}

// Only flanged ends that meet no other part giving a row are bolted: a
// flange that already meets its neighbour (or a gasket between) needs no gap.
void WalkJoints::JoinBoltedEnds(DisjointSets& sets, const std::vector<char>& metRowPart) const {
    std::vector<int> flanged;
    for (int port = 0; port < static_cast<int>(ports_.size()); ++port)
        if (ports_[port].flanged && !metRowPart[port])
            flanged.push_back(port);
    if (flanged.empty())
        return;
    std::vector<WalkPoint> points;
    points.reserve(flanged.size());
    for (int port : flanged) points.push_back(PointOf(port));
    for (const auto& [a, b] : PairsWithin(points, kGasketGap)) {
        const int port = flanged[a], other = flanged[b];
        if (ports_[other].part != ports_[port].part && FacesAcrossGasket(port, other))
            sets.Join(port, other);
    }
}

void WalkJoints::JoinThroughJointParts(DisjointSets& sets) const {
    for (int p = 0; p < PartCount(); ++p)
        if (!parts_[p].givesRow)
            for (int port = FirstPort(p) + 1; port < FirstPort(p + 1); ++port)
                sets.Join(FirstPort(p), port);
}

void WalkJoints::NameJunctions(DisjointSets& sets) {
    const int ports = static_cast<int>(ports_.size());
    int junctions = 0;
    std::vector<int> nameOfRoot(ports, -1);
    junctionPort_.clear();
    for (int port = 0; port < ports; ++port) {
        const int root = sets.Find(port);
        if (nameOfRoot[root] < 0) {
            nameOfRoot[root] = junctions++;
            junctionPort_.push_back(port);
        }
        ports_[port].junction = nameOfRoot[root];
    }
    std::vector<std::pair<int, int>> rowPorts, jointParts;
    rowPorts.reserve(ports);
    for (int port = 0; port < ports; ++port) {
        const int part = ports_[port].part;
        if (parts_[part].givesRow)
            rowPorts.emplace_back(ports_[port].junction, port);
        else if (port == FirstPort(part))  // all its ports are in one junction
            jointParts.emplace_back(ports_[port].junction, part);
    }
    Group(junctions, rowPorts, firstRowPort_, rowPorts_);
    Group(junctions, jointParts, firstJointPart_, jointParts_);
}

// What makes a part a twin of another: its pipeline, how many points of each
// kind it has, and the junctions of its points (its ends in any order).
void WalkJoints::SignatureOf(int part, std::vector<int>& signature) const {
    const WalkPart& p = model_[part];
    const int ends = static_cast<int>(p.ends.size());
    signature.assign({p.pipeline, ends, static_cast<int>(p.branches.size()), p.onHeader ? 1 : 0});
    for (int port = FirstPort(part); port < FirstPort(part + 1); ++port)
        signature.push_back(ports_[port].junction);
    std::sort(signature.begin() + 4, signature.begin() + 4 + ends);
}

// Whether every junction of one part holds a point of the other.
bool WalkJoints::SameJunctions(int part, int other) const {
    for (int port = FirstPort(part); port < FirstPort(part + 1); ++port) {
        bool found = false;
        for (int q = FirstPort(other); q < FirstPort(other + 1) && !found; ++q)
            found = ports_[q].junction == ports_[port].junction;
        if (!found)
            return false;
    }
    return true;
}

// A part is a twin when an earlier part that gives a row has its signature.
// Twins share every junction, so the earlier part is looked for among the
// parts at the part's first junction; where that junction is crowded (a file
// of parts all at one point), signatures are hashed into a table of their own
// and parts whose hashes meet are compared whole.
void WalkJoints::FindTwins() {
    constexpr std::size_t kCrowded = 16;
    twinOf_.assign(PartCount(), -1);
    struct Slot {
        std::uint64_t hash = 0;
        int part = -1;
    };
    std::vector<Slot> table;
    std::vector<int> signature, other;
    for (int p = 0; p < PartCount(); ++p) {
        if (!parts_[p].givesRow || PortCount(p) == 0)
            continue;
        int anchor = ports_[FirstPort(p)].junction;
        for (int port = FirstPort(p) + 1; port < FirstPort(p + 1); ++port)
            anchor = std::min(anchor, ports_[port].junction);
        const std::span<const int> there = RowPorts(anchor);
        if (there.size() <= kCrowded) {
            if (there.size() < 2)
                continue;
            bool haveSignature = false;
            for (int port : there) {
                const int q = ports_[port].part;
                if (q >= p)
                    break;
                if (PortCount(q) != PortCount(p) || !SameJunctions(p, q))
                    continue;
                if (!haveSignature) {
                    SignatureOf(p, signature);
                    haveSignature = true;
                }
                SignatureOf(q, other);
                if (other == signature) {
                    twinOf_[p] = q;
                    break;
                }
            }
            continue;
        }
        if (table.empty()) {
            std::size_t size = 64;
            while (size < 2 * model_.size()) size *= 2;
            table.resize(size);
        }
        const std::size_t mask = table.size() - 1;
        SignatureOf(p, signature);
        std::uint64_t hash = 0xCBF29CE484222325ull;
        for (int v : signature) hash = (hash ^ static_cast<std::uint32_t>(v)) * 0x100000001B3ull;
        hash ^= hash >> 31;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            if (table[slot].part < 0) {
                table[slot] = {hash, p};
                break;
            }
            if (table[slot].hash != hash)
                continue;
            SignatureOf(table[slot].part, other);
            if (other == signature) {
                twinOf_[p] = table[slot].part;
                break;
            }
        }
    }
}

// A junction stands on a pipe when the centre of a part on a header in it, or
// an end of a part that gives a row (a pipe set into another, a tee written as
// pipes), lies on the pipe's axis within its outside radius. A pipe the
// junction already joins at an end is no header of it.
void WalkJoints::FindHeaders() {
    const int junctions = JunctionCount();
    // At most one question for each junction and each part on a header.
    std::vector<AxisQuery> queries;
    std::vector<int> queryJunction;
    queries.reserve(junctions + PartCount());
    queryJunction.reserve(junctions + PartCount());
    std::vector<char> asked(junctions, 0);
    for (int p = 0; p < PartCount(); ++p) {
        if (parts_[p].onHeader) {
            queries.push_back({model_[p].centre, p});
            queryJunction.push_back(ports_[FirstPort(p + 1) - 1].junction);
        }
        if (!parts_[p].givesRow)
            continue;
        for (int port = FirstPort(p); port < FirstPort(p + 1); ++port) {
            const int junction = ports_[port].junction;
            if (ports_[port].kind == WalkEntryKind::kEnd && !asked[junction]) {
                asked[junction] = 1;
                queries.push_back({points_[port], p});
                queryJunction.push_back(junction);
            }
        }
    }
    std::vector<std::pair<int, int>> under, standing;
    for (const auto& [query, pipe] : PipesUnder(model_, queries, kJoinTolerance)) {
        const int junction = queryJunction[query];
        bool joined = false;
        for (int port = FirstPort(pipe); port < FirstPort(pipe + 1); ++port)
            joined = joined || ports_[port].junction == junction;
        if (joined)
            continue;
        under.emplace_back(junction, pipe);
        standing.emplace_back(pipe, junction);
    }
    auto unique = [](std::vector<std::pair<int, int>>& pairs) {
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    };
    unique(under);
    unique(standing);
    Group(junctions, under, firstHeader_, headers_);
    Group(PartCount(), standing, firstStanding_, standing_);
}

std::span<const int> WalkJoints::RowPorts(int junction) const {
    return Slice(firstRowPort_, rowPorts_, junction);
}

std::span<const int> WalkJoints::JointParts(int junction) const {
    return Slice(firstJointPart_, jointParts_, junction);
}

std::span<const int> WalkJoints::HeadersUnder(int junction) const {
    return Slice(firstHeader_, headers_, junction);
}

std::span<const int> WalkJoints::StandingOn(int pipe) const {
    return Slice(firstStanding_, standing_, pipe);
}
