#pragma once
#include <algorithm>
#include <vector>

#include "pcf/pcfdebug_model.h"
#include "pcf/pipe_walk.h"

// The parts of a model as the walk takes them: every component, with its
// points, its flanged ends and, for a pipe, its outside radius.
std::vector<WalkPart> WalkPartsOf(const PcfModel& model);

// The point of a component where the walk enters or leaves it; none when the
// component has no such point.
// Inline: every row and every joint asks it several times.
inline const PcfPoint* WalkPointOf(const PcfComponent& c, WalkEntryKind kind, int index) {
    switch (kind) {
        case WalkEntryKind::kEnd:
            return index >= 0 && index < std::min(c.endPoints, 2) ? &c.ends[index] : nullptr;
        case WalkEntryKind::kBranch:
            return index >= 0 && index < c.branchCount ? &c.branches[index] : nullptr;
        case WalkEntryKind::kCentre:
            return c.hasCentre ? &c.centre : nullptr;
        case WalkEntryKind::kNone:
            break;
    }
    return nullptr;
}
