#include "pcf/header_grid.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "pcf/point_cells.h"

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
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// How far `at` lies from the axis of a pipe, when the foot of the
// perpendicular lies between its ends, more than `margin` from each; else a
// negative number.
double DistanceWithin(const WalkPart& pipe, const WalkPoint& at, double margin) {
    const WalkPoint& a = pipe.ends[0].at;
    const WalkPoint& b = pipe.ends[1].at;
    const double length = Distance(a, b);
    if (!(length > 2 * margin))
        return -1;
    const double along = PositionAlongAxis(pipe, at);
    if (!(along > margin && along < length - margin))
        return -1;
    return Distance(at, Along(a, b, along / length));
}

}  // namespace

std::vector<std::pair<int, int>> PipesUnder(const std::vector<WalkPart>& parts,
                                            const std::vector<AxisQuery>& queries,
                                            double tolerance) {
    std::vector<std::pair<int, int>> found;
    if (queries.empty())
        return found;
    double widest = 0;
    for (const WalkPart& part : parts)
        if (IsPipe(part))
            widest = std::max(widest, part.headerRadius);
    // Cubes at least four radii wide; each pipe's axis is sampled every half
    // cube, and a point within reach of the axis lies within a quarter cube
    // plus reach of a sample.
    const double cell = std::max(kSmallestCell, 4 * (widest + tolerance));
    const double step = cell / 2;
    PointCells points(cell, queries.size());
    for (int q = 0; q < static_cast<int>(queries.size()); ++q) points.Insert(q, queries[q].at);
    for (int pipe = 0; pipe < static_cast<int>(parts.size()); ++pipe) {
        const WalkPart& part = parts[pipe];
        if (!IsPipe(part))
            continue;
        const WalkPoint& a = part.ends[0].at;
        const WalkPoint& b = part.ends[1].at;
        const double length = Distance(a, b);
        if (!std::isfinite(length) || length / step > 1e9)
            continue;
        const double reach = part.headerRadius + tolerance;
        const int samples = static_cast<int>(std::ceil(length / step));
        const std::size_t before = found.size();
        for (int s = 0; s <= samples; ++s) {
            const WalkPoint at = Along(a, b, samples == 0 ? 0.0 : static_cast<double>(s) / samples);
            points.ForEachNear(at, step / 2 + reach, [&](int q) {
                if (queries[q].part == pipe)
                    return;
                const double distance = DistanceWithin(part, queries[q].at, tolerance);
                if (distance >= 0 && distance <= reach)
                    found.emplace_back(q, pipe);
            });
        }
        // Neighbouring samples find the same point.
        std::sort(found.begin() + before, found.end());
        found.erase(std::unique(found.begin() + before, found.end()), found.end());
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
