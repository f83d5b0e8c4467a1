#pragma once
#include <vector>

#include "pcf/pcfdebug_model.h"
#include "pcf/pipe_walk.h"

// Puts the components in the order the walk visits them and renumbers the walk
// to match, so that writing the rows reads the model front to back whatever
// order the file had. A walk that is not an order of all the components
// leaves both as they are.
void LayOutAlongWalk(std::vector<PcfComponent>& components, PipeWalk& walk);
