/*
 * Checks PairsWithin, which lists index pairs of points lying within a reach of each other,
 * against a comparison of every pair. Both pair lists are turned into groups through DisjointSets,
 * and the group of each point is compared. Because of that, PairsWithin may leave out pairs whose
 * points are already tied through other pairs. The edge cases cover very far points, non-finite
 * co-ordinates and many copies of one point.
 */
#include "pcf/near_pairs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "pcf/disjoint_sets.h"

namespace {

// The groups of points tied together, named by their smallest member.
std::vector<int> Groups(int count, const std::vector<std::pair<int, int>>& pairs) {
    // Each pair merges two sets. Find then gives every index the name of its group, so two pair
    // lists with the same connectivity give equal vectors.
    DisjointSets sets(count);
    for (const auto& [a, b] : pairs) sets.Join(a, b);
    std::vector<int> group(count);
    for (int i = 0; i < count; ++i) group[i] = sets.Find(i);
    return group;
}

std::vector<int> GroupsByComparingEveryPair(const std::vector<WalkPoint>& points, double reach) {
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < static_cast<int>(points.size()); ++i)
        for (int j = i + 1; j < static_cast<int>(points.size()); ++j) {
            const double dx = points[i].x - points[j].x, dy = points[i].y - points[j].y,
                         dz = points[i].z - points[j].z;
            // Squared distances are compared, so no root is taken. The test is inclusive: points
            // exactly the reach apart are paired.
            if (dx * dx + dy * dy + dz * dz <= reach * reach)
                pairs.emplace_back(i, j);
        }
    return Groups(static_cast<int>(points.size()), pairs);
}

TEST(NearPairs, TieTheSamePointsAsComparingEveryPair) {
    // Clusters of points around round co-ordinates (on and near the sides of
    // the cubes), repeated points, and points a little more than the reach
    // apart.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> corner(-3, 3);
    std::uniform_real_distribution<double> jitter(-0.8, 0.8);
    std::vector<WalkPoint> points;
    for (int i = 0; i < 3000; ++i) {
        // Snapping to multiples of 64, 1000 and 0.5 piles many points onto the same co-ordinates.
        // Every third point (i % 3 == 0) stays exactly on its corner, so those points repeat
        // often.
        WalkPoint p{corner(random) * 64.0, corner(random) * 1000.0, corner(random) * 0.5};
        if (i % 3)
            p = {p.x + jitter(random), p.y + jitter(random), p.z + jitter(random)};
        points.push_back(p);
        // Every seventh point is pushed a second time, giving exact duplicates at adjacent
        // indices.
        if (i % 7 == 0)
            points.push_back(p);
    }
    for (const double reach : {1.0, 10.0}) {
        const auto pairs = PairsWithin(points, reach);
        // Pairs must come with the smaller index first.
        for (const auto& [a, b] : pairs) EXPECT_LT(a, b);
        // Groups are compared instead of pair lists, since PairsWithin need not report every close
        // pair, only enough to tie the same points together.
        EXPECT_EQ(Groups(static_cast<int>(points.size()), pairs),
                  GroupsByComparingEveryPair(points, reach))
            << "reach " << reach;
    }
}

TEST(NearPairs, FarPointsAndNoNumbersMeetNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 2^21 cubes of 64 mm apart along each axis: the same cube numbers in
    // their lowest bits.
    const double far = 64.0 * (1 << 21);
    const std::vector<WalkPoint> points = {{0, 0, 0},   {far, far, far}, {nan, 0, 0},   {inf, 0, 0},
                                           {0, 0, 0.9}, {1e300, 0, 0},   {0, 0, 1e-300}};
    const auto groups = Groups(static_cast<int>(points.size()), PairsWithin(points, 1));
    // Points 4 (0.9 from the origin) and 6 (1e-300 away) join point 0. The far point, NaN,
    // infinity and 1e300 each stay in a group of their own.
    EXPECT_EQ(groups, (std::vector<int>{0, 1, 2, 3, 0, 5, 0}));
}

TEST(NearPairs, ManyPointsAtOnePlaceAreTiedToTheFirst) {
    const std::vector<WalkPoint> points(20000, WalkPoint{5, 5, 5});
    const auto pairs = PairsWithin(points, 1);
    // Listing every pair of 20000 copies would give about 2e8 pairs. Exactly 19999 are expected,
    // each tying a copy to index 0.
    EXPECT_EQ(pairs.size(), points.size() - 1);
    for (const auto& [a, b] : pairs) EXPECT_EQ(a, 0);
}

}  // namespace
