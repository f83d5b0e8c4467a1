#pragma once
#include <utility>
#include <vector>

#include "pcf/pipe_walk.h"

// Pairs (i, j), i < j, of the points given, by their places in the list,
// enough to tie together every two points within `reach` of each other:
// points at exactly the same place are tied to the first of them only, and
// that one to the others near it. The points are found by their place in a
// hash table, and filed by hash under cubes of space 64 reaches wide (one
// pass, no pairwise search): points of one cube are compared with each other,
// and with the neighbouring cubes' points only where they lie within reach of
// its side. Points with a co-ordinate that is no finite number meet nothing.
std::vector<std::pair<int, int>> PairsWithin(const std::vector<WalkPoint>& points, double reach);
