/*
 * Points are kept in an open-addressing hash table keyed by integer cell co-ordinates. Each slot
 * holds the newest point of its cell, and `next_` links each point to the one stored before it in
 * that cell. Insert finds the cell, grows the table first when needed, then pushes the point onto
 * that cell's chain.
 */
#include "pcf/point_cells.h"

#include <cmath>

namespace {

// Cells beyond this many from the origin are never stored: a co-ordinate of
// 10^15 cells is no point of a pipe.
constexpr double kFarthestCell = 1e15;

// The smallest power of two, at least 16, that is at least twice the points: 20 points give 64
// slots.
std::size_t SlotsFor(std::size_t points) {
    std::size_t size = 16;
    while (size < 2 * points) size *= 2;
    return size;
}

}  // namespace

PointCells::PointCells(double cell, std::size_t expected)
    : cell_(cell), slots_(SlotsFor(expected)) {
    next_.reserve(expected);
    points_.reserve(expected);
    ids_.reserve(expected);
}

bool PointCells::CellOf(double value, std::int64_t& cell) const {
    // floor puts a negative value in the cell below it: -0.5 with a 1 mm cell gives -1, not 0.
    const double scaled = std::floor(value / cell_);
    // Refusing values that are not finite or are too large keeps the cast to int64 in range.
    if (!std::isfinite(scaled) || std::fabs(scaled) > kFarthestCell)
        return false;
    cell = static_cast<std::int64_t>(scaled);
    return true;
}

std::size_t PointCells::SlotOf(const Key& key) const {
    std::uint64_t h = static_cast<std::uint64_t>(key.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(key.y) * 0xC2B2AE3D27D4EB4Full;
    h ^= static_cast<std::uint64_t>(key.z) * 0x165667B19E3779F9ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = h & mask;
    while (slots_[slot].head >= 0 && !(slots_[slot].key == key)) slot = (slot + 1) & mask;
    return slot;
}

int PointCells::Head(const Key& key) const {
    return slots_[SlotOf(key)].head;
}

void PointCells::Grow() {
    // After the swap, `slots_` is the empty doubled table and `old` holds the entries. Chains
    // survive because `next_` indices do not change.
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& s : old)
        if (s.head >= 0)
            slots_[SlotOf(s.key)] = s;
}

void PointCells::Insert(int id, const WalkPoint& at) {
    Key key;
    if (!CellOf(at.x, key.x) || !CellOf(at.y, key.y) || !CellOf(at.z, key.z))
        return;
    // With 16 slots, the eighth cell fits (16 is not more than 16), and the ninth grows the table
    // first.
    if (2 * (used_ + 1) > slots_.size())
        Grow();
    Slot& slot = slots_[SlotOf(key)];
    if (slot.head < 0) {
        slot.key = key;
        ++used_;
    }
    // The new point becomes the cell's head, and its `next_` is the previous head.
    next_.push_back(slot.head);
    slot.head = static_cast<int>(points_.size());
    points_.push_back(at);
    ids_.push_back(id);
}
