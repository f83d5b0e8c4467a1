#pragma once
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "pcf/pipe_walk.h"

// The pipes of a model in a coarse grid of cubes, so that the pipes whose axis
// a point may lie on are found among the few that pass the point's cube. A
// pipe is a part with an outside radius and two ends, its axis the line
// between them.
class HeaderGrid {
  public:
    // `tolerance` widens every pipe's radius.
    HeaderGrid(const std::vector<WalkPart>& parts, double tolerance);

    // The pipes that pass the cube of `at`: every pipe whose axis `at` lies on
    // within radius and tolerance is among them.
    std::span<const int> PipesNear(const WalkPoint& at) const;

  private:
    struct Key {
        std::int64_t x = 0, y = 0, z = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };

    bool CellOf(const WalkPoint& at, Key& key) const;
    void Add(int pipe, const WalkPart& part, double tolerance);

    double cell_ = 1000;
    std::unordered_map<Key, std::vector<int>, KeyHash> cells_;
};

// How far `at` lies from a pipe's axis (the segment between its first two
// ends).
double DistanceFromAxis(const WalkPart& pipe, const WalkPoint& at);
// How far along a pipe's axis, from its first end, `at` lies.
double PositionAlongAxis(const WalkPart& pipe, const WalkPoint& at);
