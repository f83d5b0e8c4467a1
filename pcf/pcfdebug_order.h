#pragma once
#include <vector>

#include "pcf/pipe_walk.h"

struct PcfModel;

// The parts of a model as the walk takes them: every component, with its
// points, its flanged ends and, for a pipe, its outside radius.
std::vector<WalkPart> WalkPartsOf(const PcfModel& model);

// The order of the parts until the walk along the pipe is in place: file
// order, each part entered at its first end point (a part on a header at its
// centre point), a run starting wherever a part does not touch the one before
// it. A run start names the earliest row part that touches it.
PipeWalk FileOrderSteps(const std::vector<WalkPart>& parts);
