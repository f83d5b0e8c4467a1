#pragma once
#include <vector>

#include "pcf/pipe_walk.h"

struct PcfModel;
struct PcfComponent;
struct PcfPoint;

// The parts of a model as the walk takes them: every component, with its
// points, its flanged ends and, for a pipe, its outside radius.
std::vector<WalkPart> WalkPartsOf(const PcfModel& model);

// The point of a component where the walk enters or leaves it; none when the
// component has no such point.
const PcfPoint* WalkPointOf(const PcfComponent& c, WalkEntryKind kind, int index);
