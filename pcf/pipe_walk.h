#pragma once
#include <vector>

#include "pcf/walk_part.h"

// The order of a pipe's parts along the pipe. Exporters write parts in an
// order of their own (all pipes, then all elbows; branches wherever they
// fall); a sheet must draw two parts one after the other only where they join
// in the model. The walk takes the parts with their points and gives the
// order in which the sheet shows them, and where a new run starts.

struct WalkStep {
    int part = 0;  // index into the parts given
    WalkEntryKind entryKind = WalkEntryKind::kEnd;
    int entryIndex = 0;
    // The point where the part is left, along the run (for a tee: the other
    // run end). Same kinds as the entry; kNone for a part with one point.
    WalkEntryKind exitKind = WalkEntryKind::kNone;
    int exitIndex = 0;
    // True where a run starts: the first part of a pipeline or piece, or of a
    // branch. Between a step that is no run start and the step with a row
    // before it, the parts join (directly, or through parts that give no row).
    bool runStart = false;
    // For a run start: the part (index into the parts) it comes off, the tee
    // or header it branches from or the part it joins; -1 when no earlier part
    // touches it (a separate piece, or a further pipeline that touches none).
    int fromPart = -1;
};

struct PipeWalk {
    // Every part given, each once: the parts that give a row in sheet order,
    // with the parts that give none placed between the parts they join: before
    // a part, those at the point where it is entered (so those just before a
    // run start belong to the joint the run starts at); after it, those at the
    // point where it is left when the next part does not go on from there.
    // Those the walk passes nowhere stand after the first part that touches
    // them, those that touch no part with a row at the end, in file order.
    // Steps of parts that give no row never start a run (fromPart -1); they
    // are entered at their first point.
    std::vector<WalkStep> steps;
};

// Orders the parts of a PCF along the pipe, pipeline by pipeline in the order
// of their blocks. A file whose order is already a walk keeps it.
PipeWalk WalkPipe(const std::vector<WalkPart>& parts);
