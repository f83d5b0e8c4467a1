/*
 * Moves each component to the place where the walk visits it by following the permutation's
 * cycles, then renumbers every step's part and fromPart to match.
 */
#include "pcf/walk_layout.h"

#include <utility>

void LayOutAlongWalk(std::vector<PcfComponent>& components, PipeWalk& walk) {
    const int n = static_cast<int>(components.size());
    if (static_cast<int>(walk.steps.size()) != n)
        return;
    std::vector<int> newIndex(n, -1);
    bool inPlace = true;
    for (int i = 0; i < n; ++i) {
        const int part = walk.steps[i].part;
        // An index outside 0..n-1, or one that comes twice, means the steps are no permutation, so
        // nothing is moved.
        if (part < 0 || part >= n || newIndex[part] >= 0)
            return;
        newIndex[part] = i;
        inPlace = inPlace && part == i;
    }
    if (inPlace)
        return;
    // Place i takes the component at steps[i].part, one cycle of the
    // permutation at a time.
    std::vector<char> done(n, 0);
    for (int i = 0; i < n; ++i) {
        if (done[i])
            continue;
        // The cycle's first component is held aside so that place i can be filled; with parts
        // 2,0,1, place 0 takes old 2, place 2 takes old 1, and place 1 takes the held old 0.
        PcfComponent first = std::move(components[i]);
        int to = i;
        for (;;) {
            done[to] = 1;
            const int from = walk.steps[to].part;
            if (from == i) {
                components[to] = std::move(first);
                break;
            }
            components[to] = std::move(components[from]);
            to = from;
        }
    }
    for (int i = 0; i < n; ++i) {
        WalkStep& step = walk.steps[i];
        step.part = i;
        if (step.fromPart >= 0 && step.fromPart < n)
            step.fromPart = newIndex[step.fromPart];
    }
}
