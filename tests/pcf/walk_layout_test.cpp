/*
 * Checks that LayOutAlongWalk reorders the component list into the order of a pipe walk and
 * renumbers the walk to match, and that it changes nothing when the walk is not an order of all
 * parts.
 */
#include "pcf/walk_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<PcfComponent> ComponentsOfLines(int count) {
    std::vector<PcfComponent> components(count);
    for (int i = 0; i < count; ++i) {
        components[i].line = 10 + i;
        components[i].tag = 100 + i;
    }
    return components;
}

// A step whose fromPart is 0 or more starts a run off that part; -1 means no run start.
PipeWalk WalkOf(const std::vector<int>& parts, const std::vector<int>& fromParts) {
    PipeWalk walk;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        WalkStep step;
        step.part = parts[i];
        step.fromPart = fromParts[i];
        // runStart is derived from fromParts, so both vectors must have the same length as parts.
        step.runStart = fromParts[i] >= 0;
        walk.steps.push_back(step);
    }
    return walk;
}

TEST(LayOutAlongWalk, PutsThePartsInWalkOrderAndRenumbersTheWalk) {
    std::vector<PcfComponent> components = ComponentsOfLines(6);
    // two cycles (0 2 4 and 1 5) and a part in its place (3)
    PipeWalk walk = WalkOf({2, 5, 4, 3, 0, 1}, {-1, -1, 2, -1, 5, 4});
    LayOutAlongWalk(components, walk);
    const int linesInWalkOrder[] = {12, 15, 14, 13, 10, 11};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(components[i].line, linesInWalkOrder[i]) << i;
        // The tag moves with the line, so whole components are moved, not single fields.
        EXPECT_EQ(components[i].tag, 100 + linesInWalkOrder[i] - 10) << i;
        EXPECT_EQ(walk.steps[i].part, i);
    }
    // A run's part comes off the same component as before, at its new place.
    EXPECT_EQ(walk.steps[0].fromPart, -1);
    EXPECT_EQ(components[walk.steps[2].fromPart].line, 12);
    EXPECT_EQ(components[walk.steps[4].fromPart].line, 15);
    EXPECT_EQ(components[walk.steps[5].fromPart].line, 14);
}

TEST(LayOutAlongWalk, AWalkThatIsNoOrderOfAllPartsChangesNothing) {
    // A walk that is too short, repeats a part, names part 3 of three, or holds -1 is no order of
    // all parts.
    const std::vector<std::vector<int>> walks = {{0, 1}, {0, 1, 1}, {2, 0, 3}, {0, -1, 1}};
    for (const std::vector<int>& parts : walks) {
        std::vector<PcfComponent> components = ComponentsOfLines(3);
        PipeWalk walk = WalkOf(parts, std::vector<int>(parts.size(), -1));
        LayOutAlongWalk(components, walk);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(components[i].line, 10 + i);
        // The steps also keep their old part numbers, so the walk is not renumbered either.
        for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(walk.steps[i].part, parts[i]);
    }
}

}  // namespace
