#include "pcf/header_grid.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "pcf/cube_index.h"

namespace {

// The grid's cubes are at least this wide (mm): a pipe of a few metres passes
// a handful of them.
constexpr double kSmallestCell = 1000;

bool IsPipe(const WalkPart& part) {
    return part.givesRow && part.headerRadius > 0 && std::isfinite(part.headerRadius) &&
           part.ends.size() >= 2;
}

WalkPoint Along(const WalkPoint& a, const WalkPoint& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

double Distance(const WalkPoint& a, const WalkPoint& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A pipe's axis, kept apart from the part for a quick test of many points.
struct Axis {
    WalkPoint from;
    WalkPoint unit;  // along the axis, one millimetre long
    double length = 0;
    double reach = 0;  // outside radius and tolerance
};

// Whether `at` lies within reach of the axis, the foot of the perpendicular
// between its ends and more than `margin` from each.
bool OnAxis(const Axis& axis, const WalkPoint& at, double margin) {
    const double dx = at.x - axis.from.x, dy = at.y - axis.from.y, dz = at.z - axis.from.z;
    const double along = dx * axis.unit.x + dy * axis.unit.y + dz * axis.unit.z;
    if (!(along > margin && along < axis.length - margin))
        return false;
    return dx * dx + dy * dy + dz * dz - along * along <= axis.reach * axis.reach;
}

// Files a pipe under every cube that a point within `reach` of its axis can
// lie in: the cubes of the box around it, or, for a long slanted pipe whose
// box holds many cubes, the cubes around samples of its axis taken every
// half cube (such a point lies within a quarter cube plus reach of a sample).
void FilePipe(CubeIndex& cubes, double cell, int pipe, const WalkPoint& a, const WalkPoint& b,
              double reach, std::vector<CubeIndex::Cube>& filed) {
    auto cubesOfBox = [&](const WalkPoint& low, const WalkPoint& high,
                          std::vector<CubeIndex::Cube>& out) {
        CubeIndex::Cube from, to;
        if (!cubes.CubeOf(low, from) || !cubes.CubeOf(high, to))
            return false;
        for (CubeIndex::Cube c{from.x, 0, 0}; c.x <= to.x; ++c.x)
            for (c.y = from.y; c.y <= to.y; ++c.y)
                for (c.z = from.z; c.z <= to.z; ++c.z) out.push_back(c);
        return true;
    };
    const WalkPoint low{std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach,
                        std::min(a.z, b.z) - reach};
    const WalkPoint high{std::max(a.x, b.x) + reach, std::max(a.y, b.y) + reach,
                         std::max(a.z, b.z) + reach};
    const double span = (high.x - low.x) / cell + 2, spanY = (high.y - low.y) / cell + 2,
                 spanZ = (high.z - low.z) / cell + 2;
    const double length = Distance(a, b);
    const double step = cell / 2;
    const double samples = std::ceil(length / step);
    filed.clear();
    if (span * spanY * spanZ <= 8 * (samples + 1)) {
        if (!cubesOfBox(low, high, filed))
            return;
    } else {
        if (!(samples < 1e6))
            return;
        const double around = step / 2 + reach;
        for (int s = 0; s <= samples; ++s) {
            const WalkPoint at = Along(a, b, static_cast<double>(s) / samples);
            if (!cubesOfBox({at.x - around, at.y - around, at.z - around},
                            {at.x + around, at.y + around, at.z + around}, filed))
                return;
        }
        std::sort(filed.begin(), filed.end(),
                  [](const CubeIndex::Cube& l, const CubeIndex::Cube& r) {
                      return std::tie(l.x, l.y, l.z) < std::tie(r.x, r.y, r.z);
                  });
        filed.erase(std::unique(filed.begin(), filed.end()), filed.end());
    }
    for (const CubeIndex::Cube& c : filed) cubes.Add(c, pipe);
}

}  // namespace

std::vector<std::pair<int, int>> PipesUnder(const std::vector<WalkPart>& parts,
                                            const std::vector<AxisQuery>& queries,
                                            double tolerance) {
    std::vector<std::pair<int, int>> found;
    if (queries.empty())
        return found;
    std::vector<Axis> axes;
    std::vector<int> pipeOf;
    axes.reserve(parts.size());
    pipeOf.reserve(parts.size());
    double widest = 0;
    for (int pipe = 0; pipe < static_cast<int>(parts.size()); ++pipe) {
        const WalkPart& part = parts[pipe];
        if (!IsPipe(part))
            continue;
        const WalkPoint& a = part.ends[0].at;
        const WalkPoint& b = part.ends[1].at;
        const double length = Distance(a, b);
        if (!(length > 2 * tolerance) || !std::isfinite(length))
            continue;
        axes.push_back({a,
                        {(b.x - a.x) / length, (b.y - a.y) / length, (b.z - a.z) / length},
                        length,
                        part.headerRadius + tolerance});
        pipeOf.push_back(pipe);
        widest = std::max(widest, part.headerRadius);
    }
    // Cubes at least four radii wide.
    const double cell = std::max(kSmallestCell, 4 * (widest + tolerance));
    CubeIndex cubes(cell, 4 * axes.size());
    std::vector<CubeIndex::Cube> filed;
    for (int i = 0; i < static_cast<int>(axes.size()); ++i)
        FilePipe(cubes, cell, i, parts[pipeOf[i]].ends[0].at, parts[pipeOf[i]].ends[1].at,
                 axes[i].reach, filed);
    for (int q = 0; q < static_cast<int>(queries.size()); ++q) {
        CubeIndex::Cube cube;
        if (!cubes.CubeOf(queries[q].at, cube))
            continue;
        cubes.ForEachIn(cube, [&](int i) {
            if (queries[q].part != pipeOf[i] && OnAxis(axes[i], queries[q].at, tolerance))
                found.emplace_back(q, pipeOf[i]);
        });
    }
    std::sort(found.begin(), found.end());
    return found;
}

double DistanceFromAxis(const WalkPart& pipe, const WalkPoint& at) {
    const WalkPoint& a = pipe.ends[0].at;
    const WalkPoint& b = pipe.ends[1].at;
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    const double length2 = dx * dx + dy * dy + dz * dz;
    double t = 0;
    if (length2 > 0)
        t = std::clamp(((at.x - a.x) * dx + (at.y - a.y) * dy + (at.z - a.z) * dz) / length2, 0.0,
                       1.0);
    return Distance(at, Along(a, b, t));
}

double PositionAlongAxis(const WalkPart& pipe, const WalkPoint& at) {
    const WalkPoint& a = pipe.ends[0].at;
    const WalkPoint& b = pipe.ends[1].at;
    const double length = Distance(a, b);
    if (!(length > 0))
        return 0;
    return ((at.x - a.x) * (b.x - a.x) + (at.y - a.y) * (b.y - a.y) + (at.z - a.z) * (b.z - a.z)) /
           length;
}
