#include "pcf/near_pairs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Cubes this many times as wide as the reach: a point lies within reach of a
// side of its cube seldom (one point in ten).
constexpr double kCubesPerReach = 64;
// Round co-ordinates (0, 1000, ...) should lie well inside a cube, not on its
// side: cubes start at this fraction of a cube from the origin.
constexpr double kCubeOffset = 0.4142;
constexpr double kFarthestCube = 1e15;
constexpr int kAxisBits = 21;
constexpr std::uint64_t kAxisMask = (std::uint64_t{1} << kAxisBits) - 1;

std::uint64_t KeyOf(std::int64_t x, std::int64_t y, std::int64_t z) {
    return ((static_cast<std::uint64_t>(x) & kAxisMask) << (2 * kAxisBits)) |
           ((static_cast<std::uint64_t>(y) & kAxisMask) << kAxisBits) |
           (static_cast<std::uint64_t>(z) & kAxisMask);
}

bool CubeAlong(double value, double perCube, std::int64_t& cube, double& inside) {
    const double scaled = value * perCube - kCubeOffset;
    if (!(scaled > -kFarthestCube && scaled < kFarthestCube))
        return false;
    cube = static_cast<std::int64_t>(scaled);
    cube -= static_cast<double>(cube) > scaled;
    inside = scaled - static_cast<double>(cube);  // 0 to 1 across the cube
    return true;
}

std::uint64_t Mix(std::uint64_t h) {
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 32);
}

std::uint64_t Bits(double value) {
    value += 0.0;  // -0 is the same place as 0
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// An open-addressing table of numbers, a power of two long, at least twice
// as long as the numbers it takes.
class SlotTable {
  public:
    explicit SlotTable(std::size_t most) {
        std::size_t size = 64;
        while (size < 2 * most) size *= 2;
        slots_.assign(size, -1);
    }
    // The slot for a hash: the first that is free or whose number `same`
    // accepts.
    template <typename Same>
    int& SlotOf(std::uint64_t hash, Same same) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = hash & mask;
        while (slots_[slot] >= 0 && !same(slots_[slot])) slot = (slot + 1) & mask;
        return slots_[slot];
    }

  private:
    std::vector<int> slots_;
};

// The number of a cube along one axis (0 x, 1 y, 2 z), as its key keeps it.
std::int64_t AxisOf(std::uint64_t key, int axis) {
    return static_cast<std::int64_t>((key >> ((2 - axis) * kAxisBits)) & kAxisMask);
}

// Kept small: the points are visited again and again in random order.
struct Standing {
    int point;
    // For each axis (2 bits each): 1 when the point lies within reach of the
    // cube's lower side, 2 of its upper side.
    unsigned sides;
    std::uint64_t key;  // its cube, each axis's number kept to its lowest 21 bits
};

}  // namespace

std::vector<std::pair<int, int>> PairsWithin(const std::vector<WalkPoint>& points, double reach) {
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(points.size());  // a point mostly meets one other
    const double perCube = 1 / (kCubesPerReach * reach);
    const double margin = 1 / kCubesPerReach;  // the reach, in cubes
    const int count = static_cast<int>(points.size());

    // The first point at each place stands for the others there; the points
    // that stand are filed under their cubes, each cube a list through
    // `before`, its last point first.
    SlotTable places(points.size());
    std::vector<Standing> standing;
    standing.reserve(points.size());
    SlotTable cubes(points.size());
    std::vector<int> before;  // by standing point: the one filed before it in its cube
    before.reserve(points.size());
    const double reach2 = reach * reach;
    auto near = [&](const WalkPoint& a, const WalkPoint& b) {
        const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        return dx * dx + dy * dy + dz * dz <= reach2;
    };
    // A part's first point mostly lies where the part before it ended: the
    // place of the point before is tried first.
    int placeBefore = -1;
    for (int i = 0; i < count; ++i) {
        const WalkPoint& p = points[i];
        if (placeBefore >= 0) {
            const WalkPoint& q = points[standing[placeBefore].point];
            if (q.x == p.x && q.y == p.y && q.z == p.z) {
                pairs.emplace_back(standing[placeBefore].point, i);
                continue;
            }
        }
        placeBefore = -1;
        Standing s{i, 0, 0};
        std::int64_t cube[3];
        double in[3];
        if (!CubeAlong(p.x, perCube, cube[0], in[0]) || !CubeAlong(p.y, perCube, cube[1], in[1]) ||
            !CubeAlong(p.z, perCube, cube[2], in[2]))
            continue;
        const std::uint64_t placeHash = Mix(Bits(p.x) ^ Mix(Bits(p.y) ^ Mix(Bits(p.z))));
        int& place = places.SlotOf(placeHash, [&](int other) {
            const WalkPoint& q = points[standing[other].point];
            return q.x == p.x && q.y == p.y && q.z == p.z;
        });
        if (place >= 0) {
            placeBefore = place;
            pairs.emplace_back(standing[place].point, i);
            continue;
        }
        place = static_cast<int>(standing.size());
        placeBefore = place;
        for (int axis = 0; axis < 3; ++axis)
            s.sides |= ((in[axis] < margin ? 1u : 0u) | (in[axis] > 1 - margin ? 2u : 0u))
                       << (2 * axis);
        s.key = KeyOf(cube[0], cube[1], cube[2]);
        int& last =
            cubes.SlotOf(Mix(s.key), [&](int other) { return standing[other].key == s.key; });
        // Within its own cube each pair once: with the points filed before it.
        for (int other = last; other >= 0; other = before[other])
            if (near(points[standing[other].point], p))
                pairs.emplace_back(standing[other].point, i);
        before.push_back(last);
        last = place;
        standing.push_back(s);
    }

    // The neighbouring cubes a point comes within reach of, each pair once:
    // from the point in the cube of the lower key.
    for (const Standing& s : standing) {
        if (s.sides == 0)
            continue;
        int lowSide[3], highSide[3];
        for (int axis = 0; axis < 3; ++axis) {
            lowSide[axis] = (s.sides >> (2 * axis)) & 1u ? -1 : 0;
            highSide[axis] = (s.sides >> (2 * axis)) & 2u ? 1 : 0;
        }
        const WalkPoint& p = points[s.point];
        // Numbers kept to 21 bits still give the keys of the cubes around.
        const std::int64_t cube[3] = {AxisOf(s.key, 0), AxisOf(s.key, 1), AxisOf(s.key, 2)};
        for (int dx = lowSide[0]; dx <= highSide[0]; ++dx)
            for (int dy = lowSide[1]; dy <= highSide[1]; ++dy)
                for (int dz = lowSide[2]; dz <= highSide[2]; ++dz) {
                    const std::uint64_t key = KeyOf(cube[0] + dx, cube[1] + dy, cube[2] + dz);
                    if (key <= s.key)
                        continue;
                    const int last = cubes.SlotOf(
                        Mix(key), [&](int other) { return standing[other].key == key; });
                    for (int other = last; other >= 0; other = before[other])
                        if (near(points[standing[other].point], p))
                            pairs.emplace_back(std::min(s.point, standing[other].point),
                                               std::max(s.point, standing[other].point));
                }
    }
    return pairs;
}
