#include "pcf/pipe_walk_joints.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "pcf/header_grid.h"
#include "pcf/point_cells.h"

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

struct SignatureHash {
    std::size_t operator()(const std::vector<int>& key) const {
        std::size_t h = key.size();
        for (int v : key) h = h * 0x100000001B3ull ^ static_cast<std::size_t>(v);
        return h;
    }
};

}  // namespace

WalkJoints::WalkJoints(const std::vector<WalkPart>& parts) : parts_(parts) {
    NumberPorts();
    DisjointSets sets(static_cast<int>(portPart_.size()));
    JoinNearPoints(sets);
    JoinBoltedEnds(sets);
    JoinThroughJointParts(sets);
    NameJunctions(sets);
    FindTwins();
    FindHeaders();
}

void WalkJoints::NumberPorts() {
    firstPort_.assign(1, 0);
    for (int p = 0; p < static_cast<int>(parts_.size()); ++p) {
        const WalkPart& part = parts_[p];
        auto add = [&](WalkEntryKind kind, int index) {
            portPart_.push_back(p);
            portKind_.push_back(kind);
            portIndex_.push_back(index);
        };
        for (int i = 0; i < static_cast<int>(part.ends.size()); ++i) add(WalkEntryKind::kEnd, i);
        for (int i = 0; i < static_cast<int>(part.branches.size()); ++i)
            add(WalkEntryKind::kBranch, i);
        if (part.onHeader)
            add(WalkEntryKind::kCentre, 0);
        firstPort_.push_back(static_cast<int>(portPart_.size()));
    }
}

const WalkPoint& WalkJoints::PointOf(int port) const {
    const WalkPart& part = parts_[portPart_[port]];
    switch (portKind_[port]) {
        case WalkEntryKind::kEnd:
            return part.ends[portIndex_[port]].at;
        case WalkEntryKind::kBranch:
            return part.branches[portIndex_[port]];
        default:
            return part.centre;
    }
}

void WalkJoints::JoinNearPoints(DisjointSets& sets) const {
    PointCells cells(kJoinTolerance, portPart_.size());
    for (int port = 0; port < static_cast<int>(portPart_.size()); ++port) {
        const WalkPoint& at = PointOf(port);
        cells.ForEachNear(at, kJoinTolerance, [&](int other) { sets.Join(port, other); });
        cells.Insert(port, at);
    }
}

// A flanged end points out of its part: away from its other end, or from the
// centre of a part on a header. A part with one point has no direction.
bool WalkJoints::FacesAcrossGasket(int port, int other) const {
    const WalkPoint gap = Minus(PointOf(other), PointOf(port));
    const double gapLength = Length(gap);
    for (int side = 0; side < 2; ++side) {
        const int p = side == 0 ? port : other;
        const WalkPart& part = parts_[portPart_[p]];
        const WalkPoint& at = PointOf(p);
        WalkPoint outward{};
        if (part.ends.size() >= 2)
            outward = Minus(at, part.ends[portIndex_[p] == 0 ? 1 : 0].at);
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

void WalkJoints::JoinBoltedEnds(DisjointSets& sets) const {
    std::vector<int> flanged;
    for (int port = 0; port < static_cast<int>(portPart_.size()); ++port)
        if (portKind_[port] == WalkEntryKind::kEnd &&
            parts_[portPart_[port]].ends[portIndex_[port]].flanged)
            flanged.push_back(port);
    if (flanged.empty())
        return;
    PointCells cells(kGasketGap, flanged.size());
    for (int port : flanged) {
        const WalkPoint& at = PointOf(port);
        cells.ForEachNear(at, kGasketGap, [&](int other) {
            if (portPart_[other] != portPart_[port] && FacesAcrossGasket(port, other))
                sets.Join(port, other);
        });
        cells.Insert(port, at);
    }
}

void WalkJoints::JoinThroughJointParts(DisjointSets& sets) const {
    for (int p = 0; p < static_cast<int>(parts_.size()); ++p)
        if (!parts_[p].givesRow)
            for (int port = firstPort_[p] + 1; port < firstPort_[p + 1]; ++port)
                sets.Join(firstPort_[p], port);
}

void WalkJoints::NameJunctions(DisjointSets& sets) {
    const int ports = static_cast<int>(portPart_.size());
    portJunction_.assign(ports, -1);
    int junctions = 0;
    std::vector<int> nameOfRoot(ports, -1);
    junctionPort_.clear();
    for (int port = 0; port < ports; ++port) {
        const int root = sets.Find(port);
        if (nameOfRoot[root] < 0) {
            nameOfRoot[root] = junctions++;
            junctionPort_.push_back(port);
        }
        portJunction_[port] = nameOfRoot[root];
    }
    std::vector<std::pair<int, int>> rowPorts, jointParts;
    for (int port = 0; port < ports; ++port) {
        const int part = portPart_[port];
        if (parts_[part].givesRow)
            rowPorts.emplace_back(portJunction_[port], port);
        else if (port == firstPort_[part])  // all its ports are in one junction
            jointParts.emplace_back(portJunction_[port], part);
    }
    Group(junctions, rowPorts, firstRowPort_, rowPorts_);
    Group(junctions, jointParts, firstJointPart_, jointParts_);
}

// A part is a twin when an earlier part of its pipeline that gives a row has
// its points in the same junctions, kind by kind (ends in any order).
void WalkJoints::FindTwins() {
    twinOf_.assign(parts_.size(), -1);
    std::unordered_map<std::vector<int>, int, SignatureHash> firstWith;
    std::vector<int> signature;
    for (int p = 0; p < static_cast<int>(parts_.size()); ++p) {
        const WalkPart& part = parts_[p];
        if (!part.givesRow || PortCount(p) == 0)
            continue;
        const int ends = static_cast<int>(part.ends.size());
        signature.assign(
            {part.pipeline, ends, static_cast<int>(part.branches.size()), part.onHeader ? 1 : 0});
        for (int port = firstPort_[p]; port < firstPort_[p + 1]; ++port)
            signature.push_back(portJunction_[port]);
        std::sort(signature.begin() + 4, signature.begin() + 4 + ends);
        auto [found, added] = firstWith.try_emplace(signature, p);
        if (!added)
            twinOf_[p] = found->second;
    }
}

// A junction stands on a pipe when the centre of a part on a header in it, or
// an end of a part that gives a row (a pipe set into another, a tee written as
// pipes), lies on the pipe's axis within its outside radius. A pipe the
// junction already joins at an end is no header of it.
void WalkJoints::FindHeaders() {
    const int junctions = JunctionCount();
    std::vector<AxisQuery> queries;
    std::vector<int> queryJunction;
    std::vector<char> asked(junctions, 0);
    for (int p = 0; p < static_cast<int>(parts_.size()); ++p) {
        if (parts_[p].onHeader) {
            queries.push_back({parts_[p].centre, p});
            queryJunction.push_back(portJunction_[firstPort_[p + 1] - 1]);
        }
        if (!parts_[p].givesRow)
            continue;
        for (int port = firstPort_[p]; port < firstPort_[p + 1]; ++port) {
            const int junction = portJunction_[port];
            if (portKind_[port] == WalkEntryKind::kEnd && !asked[junction]) {
                asked[junction] = 1;
                queries.push_back({PointOf(port), p});
                queryJunction.push_back(junction);
            }
        }
    }
    std::vector<std::pair<int, int>> under, standing;
    for (const auto& [query, pipe] : PipesUnder(parts_, queries, kJoinTolerance)) {
        const int junction = queryJunction[query];
        bool joined = false;
        for (int port = firstPort_[pipe]; port < firstPort_[pipe + 1]; ++port)
            joined = joined || portJunction_[port] == junction;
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
    Group(static_cast<int>(parts_.size()), standing, firstStanding_, standing_);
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
