#include "pcf/near_pairs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>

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

struct Placed {
    std::uint64_t key;   // the cube, each axis's number kept to its lowest 21 bits
    std::uint32_t hash;  // of the key: the points are sorted by it
    int point;
    // For each axis (2 bits each): 1 when the point lies within reach of the
    // cube's lower side, 2 of its upper side.
    unsigned sides;
};

std::uint32_t HashOf(std::uint64_t key) {
    std::uint64_t h = key * 0x9E3779B97F4A7C15ull;
    return static_cast<std::uint32_t>(h >> 32);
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

std::uint64_t KeyOf(std::int64_t x, std::int64_t y, std::int64_t z) {
    return ((static_cast<std::uint64_t>(x) & kAxisMask) << (2 * kAxisBits)) |
           ((static_cast<std::uint64_t>(y) & kAxisMask) << kAxisBits) |
           (static_cast<std::uint64_t>(z) & kAxisMask);
}

// Brings the points of each cube together: sorted by the hash of the key, 16
// bits at a time; the few keys that share a hash are sorted among themselves.
void GroupByKey(std::vector<Placed>& placed) {
    std::vector<Placed> other(placed.size());
    std::vector<int> count(1 << 16);
    for (int shift = 0; shift < 32; shift += 16) {
        std::fill(count.begin(), count.end(), 0);
        for (const Placed& p : placed) ++count[(p.hash >> shift) & 0xFFFF];
        int sum = 0;
        for (int& c : count) {
            const int here = c;
            c = sum;
            sum += here;
        }
        for (const Placed& p : placed) other[count[(p.hash >> shift) & 0xFFFF]++] = p;
        placed.swap(other);
    }
    for (std::size_t from = 0; from < placed.size();) {
        std::size_t to = from + 1;
        bool mixed = false;
        while (to < placed.size() && placed[to].hash == placed[from].hash) {
            mixed = mixed || placed[to].key != placed[from].key;
            ++to;
        }
        if (mixed)
            std::stable_sort(placed.begin() + from, placed.begin() + to,
                             [](const Placed& a, const Placed& b) { return a.key < b.key; });
        from = to;
    }
}

bool SamePlace(const WalkPoint& a, const WalkPoint& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool Before(const WalkPoint& a, const WalkPoint& b) {
    return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
}

// The cubes that hold points, found by key.
class CubeTable {
  public:
    explicit CubeTable(std::size_t cubes) {
        std::size_t size = 64;
        while (size < 2 * cubes) size *= 2;
        slots_.resize(size);
    }
    void Add(std::uint64_t key, int cube) {
        std::size_t slot = SlotOf(key);
        slots_[slot] = {key, cube};
    }
    int Find(std::uint64_t key) const { return slots_[SlotOf(key)].cube; }

  private:
    struct Slot {
        std::uint64_t key = 0;
        int cube = -1;
    };
    std::size_t SlotOf(std::uint64_t key) const {
        std::uint64_t h = key * 0x9E3779B97F4A7C15ull;
        h ^= h >> 32;
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = h & mask;
        while (slots_[slot].cube >= 0 && slots_[slot].key != key) slot = (slot + 1) & mask;
        return slot;
    }
    std::vector<Slot> slots_;
};

}  // namespace

std::vector<std::pair<int, int>> PairsWithin(const std::vector<WalkPoint>& points, double reach) {
    std::vector<std::pair<int, int>> pairs;
    const double perCube = 1 / (kCubesPerReach * reach);
    const double margin = 1 / kCubesPerReach;  // the reach, in cubes
    std::vector<Placed> placed;
    placed.reserve(points.size());
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        std::int64_t cube[3];
        double in[3];
        if (!CubeAlong(points[i].x, perCube, cube[0], in[0]) ||
            !CubeAlong(points[i].y, perCube, cube[1], in[1]) ||
            !CubeAlong(points[i].z, perCube, cube[2], in[2]))
            continue;
        unsigned sides = 0;
        for (int axis = 0; axis < 3; ++axis)
            sides |= ((in[axis] < margin ? 1u : 0u) | (in[axis] > 1 - margin ? 2u : 0u))
                     << (2 * axis);
        const std::uint64_t key = KeyOf(cube[0], cube[1], cube[2]);
        placed.push_back({key, HashOf(key), i, sides});
    }
    GroupByKey(placed);

    // Each cube's points, sorted by place; the first at each place stands for
    // the others there.
    std::vector<int> firstOfCube;
    for (int k = 0; k < static_cast<int>(placed.size()); ++k)
        if (k == 0 || placed[k].key != placed[k - 1].key)
            firstOfCube.push_back(k);
    const int cubes = static_cast<int>(firstOfCube.size());
    firstOfCube.push_back(static_cast<int>(placed.size()));
    std::vector<char> stands(placed.size(), 1);
    CubeTable table(cubes);
    for (int c = 0; c < cubes; ++c) {
        table.Add(placed[firstOfCube[c]].key, c);
        const auto from = placed.begin() + firstOfCube[c];
        const auto to = placed.begin() + firstOfCube[c + 1];
        auto before = [&](const Placed& a, const Placed& b) {
            return Before(points[a.point], points[b.point]) ||
                   (SamePlace(points[a.point], points[b.point]) && a.point < b.point);
        };
        if (to - from > 1) {
            if (to - from <= 8) {
                for (auto i = from + 1; i < to; ++i)
                    for (auto j = i; j > from && before(*j, *(j - 1)); --j)
                        std::iter_swap(j, j - 1);
            } else {
                std::sort(from, to, before);
            }
        }
        int first = firstOfCube[c];
        for (int k = first + 1; k < firstOfCube[c + 1]; ++k) {
            if (SamePlace(points[placed[k].point], points[placed[first].point])) {
                stands[k] = 0;
                pairs.emplace_back(placed[first].point, placed[k].point);
            } else {
                first = k;
            }
        }
    }

    const double reach2 = reach * reach;
    auto meet = [&](int k, int from, int to) {
        const WalkPoint& a = points[placed[k].point];
        for (int m = from; m < to; ++m) {
            if (!stands[m] || m == k)
                continue;
            const WalkPoint& b = points[placed[m].point];
            const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
            if (dx * dx + dy * dy + dz * dz <= reach2)
                pairs.emplace_back(std::min(placed[k].point, placed[m].point),
                                   std::max(placed[k].point, placed[m].point));
        }
    };
    for (int c = 0; c < cubes; ++c) {
        for (int k = firstOfCube[c]; k < firstOfCube[c + 1]; ++k) {
            if (!stands[k])
                continue;
            // Within its own cube, each pair once.
            meet(k, k + 1, firstOfCube[c + 1]);
            // The neighbouring cubes it comes within reach of, each pair once:
            // from the point in the cube of the lower key.
            const unsigned sides = placed[k].sides;
            if (sides == 0)
                continue;
            const WalkPoint& p = points[placed[k].point];
            std::int64_t cube[3];
            int lowSide[3], highSide[3];
            const double values[3] = {p.x, p.y, p.z};
            for (int axis = 0; axis < 3; ++axis) {
                double in = 0;
                CubeAlong(values[axis], perCube, cube[axis], in);
                lowSide[axis] = (sides >> (2 * axis)) & 1u ? -1 : 0;
                highSide[axis] = (sides >> (2 * axis)) & 2u ? 1 : 0;
            }
            const std::uint64_t own = placed[k].key;
            for (int dx = lowSide[0]; dx <= highSide[0]; ++dx)
                for (int dy = lowSide[1]; dy <= highSide[1]; ++dy)
                    for (int dz = lowSide[2]; dz <= highSide[2]; ++dz) {
                        const std::uint64_t key = KeyOf(cube[0] + dx, cube[1] + dy, cube[2] + dz);
                        if (key <= own)
                            continue;
                        const int n = table.Find(key);
                        if (n >= 0)
                            meet(k, firstOfCube[n], firstOfCube[n + 1]);
                    }
        }
    }
    return pairs;
}
