#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pcf/pipe_walk.h"

// Numbers filed under cubes of space `cell` millimetres wide, so that what
// lies near a point is found in the few cubes around it, never by comparing
// every pair. A cube is known by a 32-bit hash of its place only: numbers of
// another cube may come with it (rarely), and the caller checks each against
// its own point.
class CubeIndex {
  public:
    struct Cube {
        std::int64_t x = 0, y = 0, z = 0;
        bool operator==(const Cube&) const = default;
    };

    CubeIndex(double cell, std::size_t expected);

    // False for a point with a co-ordinate that is no finite number, or one
    // too far from the origin to be a point of a pipe.
    bool CubeOf(const WalkPoint& at, Cube& cube) const {
        return CubeOf(at.x, cube.x) && CubeOf(at.y, cube.y) && CubeOf(at.z, cube.z);
    }
    void Add(const Cube& cube, int id);

    // Calls found(id) for each number filed under the cube (and perhaps
    // others), the last filed first.
    template <typename Found>
    void ForEachIn(const Cube& cube, Found found) const {
        for (int entry = Head(cube); entry >= 0; entry = entries_[entry].next)
            found(entries_[entry].id);
    }

    // The same for the cubes that the box from `low` to `high` reaches into.
    template <typename Found>
    void ForEachInBox(const WalkPoint& low, const WalkPoint& high, Found found) const {
        Cube from, to;
        if (!CubeOf(low, from) || !CubeOf(high, to))
            return;
        for (Cube c{from.x, 0, 0}; c.x <= to.x; ++c.x)
            for (c.y = from.y; c.y <= to.y; ++c.y)
                for (c.z = from.z; c.z <= to.z; ++c.z) ForEachIn(c, found);
    }

    // Where the search for a cube's slot starts, and how the slot knows it.
    static std::uint32_t Hash(const Cube& cube);

  private:
    struct Slot {
        std::uint32_t hash = 0;
        int head = -1;  // the last entry filed under the cube; -1 for a free slot
    };
    struct Entry {
        int id;
        int next;  // the entry filed before it under the same slot
    };

    bool CubeOf(double value, std::int64_t& cube) const {
        // Cubes start 0.41 cube off the origin: round co-ordinates (0, 1000)
        // lie inside a cube, not on its side.
        const double scaled = value * perCell_ - 0.4142;
        // Beyond 10^15 cubes (or no number at all) is no point of a pipe.
        if (!(scaled > -1e15 && scaled < 1e15))
            return false;
        cube = static_cast<std::int64_t>(scaled);
        cube -= static_cast<double>(cube) > scaled;
        return true;
    }
    std::size_t SlotOf(std::uint32_t hash) const;
    int Head(const Cube& cube) const { return slots_[SlotOf(Hash(cube))].head; }
    void Grow();

    double perCell_;
    std::vector<Slot> slots_;  // open addressing, a power of two long
    std::size_t used_ = 0;
    std::vector<Entry> entries_;
};
