#pragma once
#include <vector>

#include "pcf/pipe_walk.h"

struct PcfModel;

// The parts of a model as the walk takes them: every component, with its
// points, its flanged ends and, for a pipe, its outside radius.
std::vector<WalkPart> WalkPartsOf(const PcfModel& model);
