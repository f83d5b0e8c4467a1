#include "pcf/header_grid.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// The grid's cubes are at least this wide (mm): a pipe of a few metres passes
// a handful of them.
constexpr double kSmallestCell = 1000;
constexpr double kFarthestCell = 1e15;

bool IsPipe(const WalkPart& part) {
    return part.givesRow && part.headerRadius > 0 && part.ends.size() >= 2;
}

bool Finite(const WalkPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

WalkPoint Along(const WalkPoint& a, const WalkPoint& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

double Distance(const WalkPoint& a, const WalkPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

}  // namespace

std::size_t HeaderGrid::KeyHash::operator()(const Key& k) const {
    std::uint64_t h = static_cast<std::uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full;
    h ^= static_cast<std::uint64_t>(k.z) * 0x165667B19E3779F9ull;
    return static_cast<std::size_t>(h ^ (h >> 31));
}

HeaderGrid::HeaderGrid(const std::vector<WalkPart>& parts, double tolerance) {
    double widest = 0;
    for (const WalkPart& part : parts)
        if (IsPipe(part) && std::isfinite(part.headerRadius))
            widest = std::max(widest, part.headerRadius);
    // A cube at least four radii wide holds the neighbourhood of a sample of
    // the axis in at most two cubes along each direction.
    cell_ = std::max(kSmallestCell, 4 * (widest + tolerance));
    for (int i = 0; i < static_cast<int>(parts.size()); ++i)
        if (IsPipe(parts[i]) && std::isfinite(parts[i].headerRadius))
            Add(i, parts[i], tolerance);
}

bool HeaderGrid::CellOf(const WalkPoint& at, Key& key) const {
    const double x = std::floor(at.x / cell_), y = std::floor(at.y / cell_),
                 z = std::floor(at.z / cell_);
    if (!std::isfinite(x + y + z) ||
        std::max({std::fabs(x), std::fabs(y), std::fabs(z)}) > kFarthestCell)
        return false;
    key = {static_cast<std::int64_t>(x), static_cast<std::int64_t>(y),
           static_cast<std::int64_t>(z)};
    return true;
}

// The axis is sampled every half cube; a point within reach of the axis lies
// within a quarter cube plus reach of a sample, along each direction, so the
// cubes around each sample hold every such point.
void HeaderGrid::Add(int pipe, const WalkPart& part, double tolerance) {
    const WalkPoint& a = part.ends[0].at;
    const WalkPoint& b = part.ends[1].at;
    if (!Finite(a) || !Finite(b))
        return;
    const double length = Distance(a, b);
    const double step = cell_ / 2;
    if (length / step > kFarthestCell)
        return;
    const int samples = static_cast<int>(std::ceil(length / step));
    const double reach = step / 2 + part.headerRadius + tolerance;
    std::vector<Key> keys;
    for (int s = 0; s <= samples; ++s) {
        const WalkPoint at = Along(a, b, samples == 0 ? 0.0 : static_cast<double>(s) / samples);
        Key low, high;
        if (!CellOf({at.x - reach, at.y - reach, at.z - reach}, low) ||
            !CellOf({at.x + reach, at.y + reach, at.z + reach}, high))
            continue;
        for (Key k{low.x, 0, 0}; k.x <= high.x; ++k.x)
            for (k.y = low.y; k.y <= high.y; ++k.y)
                for (k.z = low.z; k.z <= high.z; ++k.z) keys.push_back(k);
    }
    std::sort(keys.begin(), keys.end(), [](const Key& l, const Key& r) {
        return std::tie(l.x, l.y, l.z) < std::tie(r.x, r.y, r.z);
    });
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (const Key& k : keys) cells_[k].push_back(pipe);
}

std::span<const int> HeaderGrid::PipesNear(const WalkPoint& at) const {
    Key key;
    if (!CellOf(at, key))
        return {};
    auto found = cells_.find(key);
    if (found == cells_.end())
        return {};
    return found->second;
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
