#pragma once
#include <utility>
#include <vector>

#include "pcf/pipe_walk.h"

// A point that may stand on a pipe's axis: the centre of a part on a header,
// or a free end of a pipe set into another.
struct AxisQuery {
    WalkPoint at;
    int part = -1;  // the part the point belongs to: it stands on no axis of its own
};

// The pipes whose axis each query's point lies on, as (query, pipe) pairs in
// that order: within the pipe's outside radius and `tolerance`, between the
// pipe's ends and more than `tolerance` from them (at an end the point joins
// the pipe, beyond it it only stands in line with it). A pipe is
// a part that gives a row, with an outside radius and two ends; its axis is
// the segment between them. The pipes are filed in a coarse grid of cubes
// along their axes and each point looks only into its own cube, so no point is
// compared with every pipe.
std::vector<std::pair<int, int>> PipesUnder(const std::vector<WalkPart>& parts,
                                            const std::vector<AxisQuery>& queries,
                                            double tolerance);

// How far `at` lies from a pipe's axis.
double DistanceFromAxis(const WalkPart& pipe, const WalkPoint& at);
// How far along a pipe's axis, from its first end, `at` lies.
double PositionAlongAxis(const WalkPart& pipe, const WalkPoint& at);
