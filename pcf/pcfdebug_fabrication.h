#pragma once
#include <functional>
#include <vector>

#include "pcf/pipe_walk.h"
#include "pcf/sheet_sections.h"

struct PcfModel;
struct PcfPoint;

// The outside diameter of a point's bore, 0 when it names none.
using DiameterOfPoint = std::function<double(const PcfPoint&)>;

// What the shop makes of a converted sheet beyond its rows, into `sections`:
// - EXISTING: the rows of parts that are there already;
// - WELDS: every WELD of the file, and every joint of two welded ends that
//   has none of its own, numbered S1, S2, ... in the walk's order; a weld is
//   made in the field when its SKEY says so (WS..., WF...) or it is an
//   erection item, and a joint without a WELD when it joins a part that is
//   there already or is fitted at erection;
// - SPOOLS: the spools, parts joined by shop welds, each named by its
//   SPOOL-IDENTIFIER or else by its pipeline and a running number; an item
//   wherever the spool changes along the rows or a run starts;
// - ENDS: the end preparation of each row's two ends along the walk.
// `rowOfPart` gives each part's row (0 for a part without one); the walk is
// the one the rows were written in.
void AddFabricationSections(const PcfModel& model, const PipeWalk& walk,
                            const std::vector<int>& rowOfPart, const DiameterOfPoint& diameterOf,
                            SheetSections& sections);
