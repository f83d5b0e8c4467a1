#include "pcf/pcfdebug_order.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "pcf/pcfdebug_model.h"
#include "pcf/pcfdebug_reader.h"

namespace {

// Two points within this distance (in millimetres) are one.
constexpr double kJoinDistance = 1.0;

WalkPoint At(const PcfPoint& p) {
    return {p.x, p.y, p.z};
}

bool IsFlangedEnd(const PcfPoint& end, const PcfKeyword& keyword) {
    if (end.endType[0] == 0)
        return keyword.flanged;
    return end.endType[0] == 'F' && end.endType[1] == 'L' && end.endType[2] == 0;
}

// Every point of a part, each with how the walk would enter there.
template <typename Visit>
void ForEachPoint(const WalkPart& part, Visit visit) {
    for (const WalkEnd& end : part.ends) visit(end.at);
    for (const WalkPoint& branch : part.branches) visit(branch);
    if (part.onHeader)
        visit(part.centre);
}

double Distance(const WalkPoint& a, const WalkPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

bool Touch(const WalkPart& a, const WalkPart& b) {
    bool touch = false;
    ForEachPoint(a, [&](const WalkPoint& p) {
        ForEachPoint(b,
                     [&](const WalkPoint& q) { touch = touch || Distance(p, q) <= kJoinDistance; });
    });
    return touch;
}

struct Cell {
    std::int64_t x, y, z;
    bool operator==(const Cell& other) const {
        return x == other.x && y == other.y && z == other.z;
    }
};

struct CellHash {
    std::size_t operator()(const Cell& c) const {
        std::uint64_t h = static_cast<std::uint64_t>(c.x) * 0x9E3779B97F4A7C15ULL;
        h ^= static_cast<std::uint64_t>(c.y) * 0xC2B2AE3D27D4EB4FULL + (h << 6) + (h >> 2);
        h ^= static_cast<std::uint64_t>(c.z) * 0x165667B19E3779F9ULL + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

Cell CellOf(const WalkPoint& p) {
    auto whole = [](double v) {
        return std::isfinite(v) ? static_cast<std::int64_t>(std::floor(v / kJoinDistance)) : 0;
    };
    return {whole(p.x), whole(p.y), whole(p.z)};
}

void EnterAndLeave(const WalkPart& part, WalkStep& step) {
    if (part.onHeader) {
        step.entryKind = WalkEntryKind::kCentre;
        if (!part.branches.empty())
            step.exitKind = WalkEntryKind::kBranch;
    } else if (!part.ends.empty()) {
        step.entryKind = WalkEntryKind::kEnd;
        if (part.ends.size() > 1) {
            step.exitKind = WalkEntryKind::kEnd;
            step.exitIndex = 1;
        }
    } else if (!part.branches.empty()) {
        step.entryKind = WalkEntryKind::kBranch;
    } else {
        step.entryKind = WalkEntryKind::kNone;
    }
}

}  // namespace

std::vector<WalkPart> WalkPartsOf(const PcfModel& model) {
    std::vector<WalkPart> parts;
    parts.reserve(model.components.size());
    double lastBore = -1;
    double lastRadius = 0;
    for (const PcfComponent& c : model.components) {
        const PcfKeyword& keyword = PcfReader::Keywords()[c.keyword];
        WalkPart part;
        part.pipeline = c.pipeline;
        part.givesRow = GivesRow(keyword.part);
        for (int i = 0; i < c.endPoints && i < 2; ++i)
            part.ends.push_back({At(c.ends[i]), IsFlangedEnd(c.ends[i], keyword)});
        for (int i = 0; i < c.branchCount; ++i) part.branches.push_back(At(c.branches[i]));
        part.onHeader = keyword.onHeader && c.hasCentre;
        if (c.hasCentre)
            part.centre = At(c.centre);
        if (keyword.part == PcfPart::kPipeRow && c.endPoints > 0) {
            if (c.ends[0].bore != lastBore) {
                lastBore = c.ends[0].bore;
                lastRadius = PipeSizeTables::SizeOfBore(lastBore, model.boreUnit).diameter / 2;
            }
            part.headerRadius = lastRadius;
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

PipeWalk FileOrderSteps(const std::vector<WalkPart>& parts) {
    PipeWalk walk;
    walk.steps.reserve(parts.size());
    std::unordered_map<Cell, int, CellHash> rowAt;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const WalkPart& part = parts[i];
        WalkStep step;
        step.part = static_cast<int>(i);
        EnterAndLeave(part, step);
        const bool goesOn =
            i > 0 && parts[i - 1].pipeline == part.pipeline && Touch(parts[i - 1], part);
        step.runStart = !goesOn;
        // A part written against the flow is entered at the end that joins the part before it.
        if (goesOn && part.ends.size() > 1 && !part.onHeader) {
            auto joins = [&](const WalkPoint& at) {
                bool touch = false;
                ForEachPoint(parts[i - 1], [&](const WalkPoint& q) {
                    touch = touch || Distance(at, q) <= kJoinDistance;
                });
                return touch;
            };
            if (!joins(part.ends[0].at) && joins(part.ends[1].at)) {
                step.entryIndex = 1;
                step.exitIndex = 0;
            }
        }
        if (step.runStart) {
            ForEachPoint(part, [&](const WalkPoint& p) {
                Cell c = CellOf(p);
                for (std::int64_t dx = -1; dx <= 1; ++dx)
                    for (std::int64_t dy = -1; dy <= 1; ++dy)
                        for (std::int64_t dz = -1; dz <= 1; ++dz) {
                            auto it = rowAt.find({c.x + dx, c.y + dy, c.z + dz});
                            if (it == rowAt.end() || !Touch(parts[it->second], part))
                                continue;
                            if (step.fromPart < 0 || it->second < step.fromPart)
                                step.fromPart = it->second;
                        }
            });
        }
        if (part.givesRow)
            ForEachPoint(part, [&](const WalkPoint& p) { rowAt.emplace(CellOf(p), step.part); });
        walk.steps.push_back(step);
    }
    return walk;
}
