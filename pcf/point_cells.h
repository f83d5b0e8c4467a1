#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pcf/pipe_walk.h"

// Points hashed by the cube of `cell` millimetres they fall in, so that the
// points near a point are found by looking into the few cubes around it,
// never by comparing every pair.
class PointCells {
  public:
    PointCells(double cell, std::size_t expected);

    // Points with a co-ordinate that is no finite number are never stored.
    void Insert(int id, const WalkPoint& at);

    // Calls near(id) for every stored point within `reach` of `at`.
    template <typename Near>
    void ForEachNear(const WalkPoint& at, double reach, Near near) const {
        Key low, high;
        if (!CellOf(at.x - reach, low.x) || !CellOf(at.y - reach, low.y) ||
            !CellOf(at.z - reach, low.z) || !CellOf(at.x + reach, high.x) ||
            !CellOf(at.y + reach, high.y) || !CellOf(at.z + reach, high.z))
            return;
        const double reach2 = reach * reach;
        for (Key k{low.x, 0, 0}; k.x <= high.x; ++k.x)
            for (k.y = low.y; k.y <= high.y; ++k.y)
                for (k.z = low.z; k.z <= high.z; ++k.z)
                    for (int i = Head(k); i >= 0; i = next_[i]) {
                        const WalkPoint& p = points_[i];
                        const double dx = p.x - at.x, dy = p.y - at.y, dz = p.z - at.z;
                        if (dx * dx + dy * dy + dz * dz <= reach2)
                            near(ids_[i]);
                    }
    }

  private:
    struct Key {
        std::int64_t x = 0, y = 0, z = 0;
        bool operator==(const Key&) const = default;
    };
    struct Slot {
        Key key;
        int head = -1;  // the last point stored in the cell, -1 for a free slot
    };

    bool CellOf(double value, std::int64_t& cell) const;
    std::size_t SlotOf(const Key& key) const;
    int Head(const Key& key) const;
    void Grow();

    double cell_;
    std::vector<Slot> slots_;  // open addressing, a power of two long
    std::size_t used_ = 0;
    std::vector<int> next_;  // the point stored before it in the same cell
    std::vector<WalkPoint> points_;
    std::vector<int> ids_;
};
