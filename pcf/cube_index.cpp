/*
 * Files ids under cube hashes in an open-addressing table of slots. Each used slot heads a chain
 * of entries linked through `next`, newest first. Add grows the table before it is half full,
 * probes for the cube's slot and pushes the id onto that chain.
 */
#include "pcf/cube_index.h"

namespace {

std::size_t SlotsFor(std::size_t cubes) {
    // A power of two, at least 64 and at least twice the count: 100 cubes give 256 slots.
    std::size_t size = 64;
    while (size < 2 * cubes) size *= 2;
    return size;
}

}  // namespace

CubeIndex::CubeIndex(double cell, std::size_t expected)
    : perCell_(1 / cell), slots_(SlotsFor(expected / 2)) {
    entries_.reserve(expected);
}

std::uint32_t CubeIndex::Hash(const Cube& cube) {
    std::uint64_t h = static_cast<std::uint64_t>(cube.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(cube.y) * 0xC2B2AE3D27D4EB4Full;
    h ^= static_cast<std::uint64_t>(cube.z) * 0x165667B19E3779F9ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<std::uint32_t>(h >> 32);
}

std::size_t CubeIndex::SlotOf(std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hash & mask;
    while (slots_[slot].head >= 0 && slots_[slot].hash != hash) slot = (slot + 1) & mask;
    return slot;
}

void CubeIndex::Grow() {
    // Moving the stored hashes and heads is enough: the entries and their chains stay where they
    // are.
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (s.head < 0)
            continue;
        std::size_t slot = s.hash & mask;
        while (slots_[slot].head >= 0) slot = (slot + 1) & mask;
        slots_[slot] = s;
    }
}

void CubeIndex::Add(const Cube& cube, int id) {
    // Keeping the table under half full leaves a free slot, so every probe ends.
    if (2 * (used_ + 1) > slots_.size())
        Grow();
    const std::uint32_t hash = Hash(cube);
    Slot& s = slots_[SlotOf(hash)];
    if (s.head < 0) {
        s.hash = hash;
        ++used_;
    }
    entries_.push_back({id, s.head});
    s.head = static_cast<int>(entries_.size()) - 1;
}
