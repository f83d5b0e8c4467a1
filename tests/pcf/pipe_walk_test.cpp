#include "pcf/pipe_walk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Small models built part by part. Points are (x, y, z) in mm.
WalkPart Pipe(WalkPoint a, WalkPoint b, int pipeline = 0) {
    WalkPart part;
    part.pipeline = pipeline;
    part.ends = {{a, false}, {b, false}};
    part.headerRadius = 30;
    return part;
}

WalkPart Flange(WalkPoint a, WalkPoint b) {
    WalkPart part;
    part.ends = {{a, true}, {b, true}};
    return part;
}

WalkPart Tee(WalkPoint a, WalkPoint b, WalkPoint branch) {
    WalkPart part;
    part.ends = {{a, false}, {b, false}};
    part.branches = {branch};
    return part;
}

WalkPart Olet(WalkPoint centre, WalkPoint branch) {
    WalkPart part;
    part.onHeader = true;
    part.centre = centre;
    part.branches = {branch};
    return part;
}

// A part that gives no row: a weld (both ends at the joint) or a gasket.
WalkPart Joint(WalkPoint a, WalkPoint b) {
    WalkPart part;
    part.givesRow = false;
    part.ends = {{a, false}, {b, false}};
    return part;
}

std::vector<WalkPoint> PointsOf(const WalkPart& part) {
    std::vector<WalkPoint> points;
    for (const WalkEnd& end : part.ends) points.push_back(end.at);
    for (const WalkPoint& branch : part.branches) points.push_back(branch);
    if (part.onHeader)
        points.push_back(part.centre);
    return points;
}

double Distance(const WalkPoint& a, const WalkPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

double DistanceFromAxis(const WalkPart& pipe, const WalkPoint& c) {
    const WalkPoint a = pipe.ends[0].at, b = pipe.ends[1].at;
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    double t =
        ((c.x - a.x) * dx + (c.y - a.y) * dy + (c.z - a.z) * dz) / (dx * dx + dy * dy + dz * dz);
    t = std::fmax(0, std::fmin(1, t));
    return Distance(c, {a.x + t * dx, a.y + t * dy, a.z + t * dz});
}

// A flanged end of a two-ended part faces a point when the point lies ahead
// of it, away from the part's other end.
bool Faces(const WalkPart& part, int end, const WalkPoint& at) {
    const WalkPoint& from = part.ends[end].at;
    const WalkPoint& other = part.ends[1 - end].at;
    const double ahead = (at.x - from.x) * (from.x - other.x) +
                         (at.y - from.y) * (from.y - other.y) +
                         (at.z - from.z) * (from.z - other.z);
    return ahead > 0.5 * Distance(at, from) * Distance(from, other);
}

// How far a point lies from a pipe's axis, where its foot falls between the
// pipe's ends (more than 1 mm from them); else infinitely far.
double FromAxisBetweenEnds(const WalkPart& pipe, const WalkPoint& c) {
    const WalkPoint a = pipe.ends[0].at, b = pipe.ends[1].at;
    const double length = Distance(a, b);
    const double along =
        ((c.x - a.x) * (b.x - a.x) + (c.y - a.y) * (b.y - a.y) + (c.z - a.z) * (b.z - a.z)) /
        length;
    if (along <= 1 || along >= length - 1)
        return std::numeric_limits<double>::infinity();
    return DistanceFromAxis(pipe, c);
}

// A part stands on a pipe when its centre (a part on a header) or one of its
// ends (a pipe set into another) lies on the pipe's axis within its radius.
bool StandsOn(const WalkPart& part, const WalkPart& pipe) {
    if (pipe.headerRadius <= 0 || !pipe.givesRow)
        return false;
    if (part.onHeader && FromAxisBetweenEnds(pipe, part.centre) <= pipe.headerRadius)
        return true;
    if (part.givesRow)
        for (const WalkEnd& end : part.ends)
            if (FromAxisBetweenEnds(pipe, end.at) <= pipe.headerRadius)
                return true;
    return false;
}

// Whether two parts touch, found by comparing every pair: points within
// 1 mm, flanged ends facing within 10 mm, a part standing on a pipe.
bool TouchDirectly(const WalkPart& a, const WalkPart& b) {
    for (const WalkPoint& p : PointsOf(a))
        for (const WalkPoint& q : PointsOf(b))
            if (Distance(p, q) <= 1)
                return true;
    if (a.ends.size() == 2 && b.ends.size() == 2)
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                if (a.ends[i].flanged && b.ends[j].flanged &&
                    Distance(a.ends[i].at, b.ends[j].at) <= 10 && Faces(a, i, b.ends[j].at) &&
                    Faces(b, j, a.ends[i].at))
                    return true;
    return StandsOn(a, b) || StandsOn(b, a);
}

// Touching through any chain of parts that give no row.
bool Join(const std::vector<WalkPart>& parts, int from, int to) {
    std::vector<char> seen(parts.size(), 0);
    std::vector<int> open{from};
    seen[from] = 1;
    while (!open.empty()) {
        const int at = open.back();
        open.pop_back();
        for (int next = 0; next < static_cast<int>(parts.size()); ++next) {
            if (seen[next] || !TouchDirectly(parts[at], parts[next]))
                continue;
            if (next == to)
                return true;
            if (!parts[next].givesRow) {
                seen[next] = 1;
                open.push_back(next);
            }
        }
    }
    return false;
}

std::vector<int> RowOrder(const std::vector<WalkPart>& parts, const PipeWalk& walk) {
    std::vector<int> order;
    for (const WalkStep& step : walk.steps)
        if (parts[step.part].givesRow)
            order.push_back(step.part);
    return order;
}

struct Start {
    int part;
    int from;
    bool operator==(const Start&) const = default;
};

std::vector<Start> RunStarts(const std::vector<WalkPart>& parts, const PipeWalk& walk) {
    std::vector<Start> starts;
    for (const WalkStep& step : walk.steps)
        if (parts[step.part].givesRow && step.runStart)
            starts.push_back({step.part, step.fromPart});
    return starts;
}

// What every walk must hold: each part once; each row part that starts no run
// joins the row part before it; each run start comes off a part it touches, or
// off none when no earlier part touches it.
void ExpectSound(const std::vector<WalkPart>& parts, const PipeWalk& walk) {
    std::vector<int> seen(parts.size(), 0);
    for (const WalkStep& step : walk.steps) ++seen[step.part];
    for (std::size_t p = 0; p < parts.size(); ++p) EXPECT_EQ(seen[p], 1) << "part " << p;
    int previous = -1;
    std::vector<int> earlier;
    for (const WalkStep& step : walk.steps) {
        if (!parts[step.part].givesRow)
            continue;
        if (!step.runStart) {
            ASSERT_GE(previous, 0);
            EXPECT_TRUE(Join(parts, previous, step.part))
                << "part " << step.part << " drawn on from " << previous;
        } else if (step.fromPart >= 0) {
            EXPECT_TRUE(Join(parts, step.fromPart, step.part))
                << "part " << step.part << " said to come off " << step.fromPart;
        } else {
            for (int e : earlier)
                EXPECT_FALSE(Join(parts, e, step.part)) << "part " << step.part << " touches " << e;
        }
        earlier.push_back(step.part);
        previous = step.part;
    }
}

const WalkStep& StepOf(const PipeWalk& walk, int part) {
    for (const WalkStep& step : walk.steps)
        if (step.part == part)
            return step;
    ADD_FAILURE() << "no step for part " << part;
    return walk.steps.front();
}

TEST(PipeWalk, AChainWrittenFromItsFarEndIsWalkedFromThere) {
    // A chain 0 -> 3000 along x, written from the far end, each part in its own
    // direction: the file is already a walk, entered at each part's far end.
    const std::vector<WalkPart> parts = {Pipe({2000, 0, 0}, {3000, 0, 0}),
                                         Pipe({1000, 0, 0}, {2000, 0, 0}),
                                         Pipe({0, 0, 0}, {1000, 0, 0})};
    const PipeWalk walk = WalkPipe(parts);
    ExpectSound(parts, walk);
    EXPECT_EQ(RowOrder(parts, walk), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(RunStarts(parts, walk), (std::vector<Start>{{0, -1}}));
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(walk.steps[p].entryKind, WalkEntryKind::kEnd);
        EXPECT_EQ(walk.steps[p].entryIndex, 1) << "part " << p;
        EXPECT_EQ(walk.steps[p].exitKind, WalkEntryKind::kEnd);
        EXPECT_EQ(walk.steps[p].exitIndex, 0) << "part " << p;
    }
}

TEST(PipeWalk, AChainInAnyOrderStartsAtTheEarliestPartWithAFreeEnd) {
    // Middle, first, last: the middle part has no free end, the first has.
    const std::vector<WalkPart> parts = {Pipe({1000, 0, 0}, {2000, 0, 0}),
                                         Pipe({1000, 0, 0}, {0, 0, 0}),
                                         Pipe({2000, 0, 0}, {3000, 0, 0})};
    const PipeWalk walk = WalkPipe(parts);
    ExpectSound(parts, walk);
    EXPECT_EQ(RowOrder(parts, walk), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(StepOf(walk, 1).entryIndex, 1);  // its free end, written second
    EXPECT_EQ(RunStarts(parts, walk), (std::vector<Start>{{1, -1}}));
}

TEST(PipeWalk, ATeeGoesOnAlongItsRunAndItsBranchComesAfter) {
    // run0 - tee - run1, branch up from the tee at x = 1100.
    const WalkPart run0 = Pipe({0, 0, 0}, {1000, 0, 0});
    const WalkPart tee = Tee({1000, 0, 0}, {1200, 0, 0}, {1100, 0, 100});
    const WalkPart run1 = Pipe({1200, 0, 0}, {2000, 0, 0});
    const WalkPart branch = Pipe({1100, 0, 100}, {1100, 0, 900});
    {
        // The branch written before the rest of the run.
        const std::vector<WalkPart> parts = {run0, tee, branch, run1};
        const PipeWalk walk = WalkPipe(parts);
        ExpectSound(parts, walk);
        EXPECT_EQ(RowOrder(parts, walk), (std::vector<int>{0, 1, 3, 2}));
        EXPECT_EQ(RunStarts(parts, walk), (std::vector<Start>{{0, -1}, {2, 1}}));
        EXPECT_EQ(StepOf(walk, 1).exitKind, WalkEntryKind::kEnd);
        EXPECT_EQ(StepOf(walk, 1).exitIndex, 1);
    }
    {
        // The branch first in the file: the walk starts at its free end and
        // enters the tee by its branch point; the run goes on through the
        // tee's end that leads on, its other side is a branch of the tee.
        const std::vector<WalkPart> parts = {branch, tee, Pipe({1200, 0, 0}, {1200, 0, 0}), run0};
        const PipeWalk walk = WalkPipe(parts);
        ExpectSound(parts, walk);
        EXPECT_EQ(RowOrder(parts, walk), (std::vector<int>{0, 1, 3, 2}));
        EXPECT_EQ(StepOf(walk, 0).entryIndex, 1);
        EXPECT_EQ(StepOf(walk, 1).entryKind, WalkEntryKind::kBranch);
        EXPECT_EQ(StepOf(walk, 1).exitIndex, 0);
        EXPECT_EQ(RunStarts(parts, walk), (std::vector<Start>{{0, -1}, {2, 1}}));
    }
}

TEST(PipeWalk, AnOletStartsItsBranchAtItsCentreAfterTheHeadersRun) {
    // before - header - after, an olet on the header at x = 1300 (its centre on
    // the axis), its branch going up; the olet and branch written first.
    const std::vector<WalkPart> parts = {
        Olet({1300, 0, 0}, {1300, 0, 60}),    // 0
        Pipe({1300, 0, 60}, {1300, 0, 700}),  // 1 branch
        Pipe({-1000, 0, 0}, {0, 0, 0}),       // 2 before
        Pipe({0, 0, 0}, {2000, 0, 0}),        // 3 header
        Pipe({2000, 0, 0}, {3000, 0, 0}),     // 4 after
        Olet({1500, 0, 45}, {1500, 0, 100}),  // 5 beside the header, off its axis
    };
    const PipeWalk walk = WalkPipe(parts);
    ExpectSound(parts, walk);
    // The branch's free end is earliest in the file: it is walked first, into
    // the olet by its branch point, onto the header at its end nearer the olet
    // and on along it; the header's other side is a branch of it.
    EXPECT_EQ(RowOrder(parts, walk), (std::vector<int>{1, 0, 3, 2, 4, 5}));
    EXPECT_EQ(StepOf(walk, 0).exitKind, WalkEntryKind::kCentre);
    EXPECT_EQ(StepOf(walk, 3).entryIndex, 1);
    EXPECT_EQ(RunStarts(parts, walk), (std::vector<Start>{{1, -1}, {4, 3}, {5, -1}}));

    // Written header first: the header's run is done, then the olet's branch.
    const std::vector<WalkPart> ordered = {parts[2], parts[3], parts[4], parts[0], parts[1]};
    const PipeWalk walk2 = WalkPipe(ordered);
    ExpectSound(ordered, walk2);
    EXPECT_EQ(RowOrder(ordered, walk2), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(RunStarts(ordered, walk2), (std::vector<Start>{{0, -1}, {3, 1}}));
    EXPECT_EQ(StepOf(walk2, 3).entryKind, WalkEntryKind::kCentre);
    EXPECT_EQ(StepOf(walk2, 3).exitKind, WalkEntryKind::kBranch);
}

TEST(PipeWalk, OletsOnOneHeaderAreWalkedInTheOrderTheHeaderMeetsThem) {
    // Header walked from x = 2000 down to 0; olets at 500 and 1500.
    const std::vector<WalkPart> parts = {Pipe({2000, 0, 0}, {0, 0, 0}),
                                         Olet({500, 0, 0}, {500, 0, 50}),
                                         Olet({1500, 0, 0}, {1500, 0, 50})};
    const PipeWalk walk = WalkPipe(parts);
    ExpectSound(parts, walk);
    EXPECT_EQ(RowOrder(parts, walk), (std::vector<int>{0, 2, 1}));
}

TEST(PipeWalk, APipeSetIntoAnotherIsABranchOfIt) {
    // A header along x; a branch pipe set in from above, its end inside the
    // header's radius; a tee written as pipes: two pipes meeting on the axis
    // of a third, from both sides.
    const std::vector<WalkPart> parts = {
        Pipe({0, 0, 0}, {2000, 0, 0}),        // 0 header
        Pipe({500, 0, 800}, {500, 0, 25}),    // 1 set in, its end 25 mm off the axis
        Pipe({1500, 0, 0}, {1500, 0, 900}),   // 2 from the axis up
        Pipe({1500, 0, 0}, {1500, 0, -900}),  // 3 and down
        Pipe({1000, 0, 40}, {1000, 0, 700}),  // 4 outside the header's radius
        Pipe({2000, 0, 0}, {2500, 0, 0}),     // 5 in line after the header
    };
    const PipeWalk walk = WalkPipe(parts);
    ExpectSound(parts, walk);
    EXPECT_EQ(RowOrder(parts, walk), (std::vector<int>{0, 5, 1, 2, 3, 4}));
    EXPECT_EQ(RunStarts(parts, walk),
              (std::vector<Start>{{0, -1}, {1, 0}, {2, 0}, {3, 0}, {4, -1}}));
    EXPECT_EQ(StepOf(walk, 1).entryIndex, 1);  // entered where it meets the header
}

TEST(PipeWalk, SeparatePiecesFollowInFileOrderAndComeOffNothing) {
    const std::vector<WalkPart> parts = {Pipe({0, 0, 0}, {1000, 0, 0}),
                                         Pipe({5000, 0, 0}, {6000, 0, 0}),
                                         Pipe({1000, 0, 0}, {2000, 0, 0})};
    const PipeWalk walk = WalkPipe(parts);
    ExpectSound(parts, walk);
    EXPECT_EQ(RowOrder(parts, walk), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(RunStarts(parts, walk), (std::vector<Start>{{0, -1}, {1, -1}}));
}

TEST(PipeWalk, ALoopStartsAtItsEarliestPartAndGoesRound) {
    // A square, written in no order.
    const std::vector<WalkPart> parts = {
        Pipe({1000, 1000, 0}, {0, 1000, 0}), Pipe({0, 0, 0}, {1000, 0, 0}),
        Pipe({0, 1000, 0}, {0, 0, 0}), Pipe({1000, 0, 0}, {1000, 1000, 0})};
    const PipeWalk walk = WalkPipe(parts);
    ExpectSound(parts, walk);
    EXPECT_EQ(RowOrder(parts, walk), (std::vector<int>{0, 2, 1, 3}));
    EXPECT_EQ(StepOf(walk, 0).entryIndex, 0);
    EXPECT_EQ(RunStarts(parts, walk), (std::vector<Start>{{0, -1}}));
}

TEST(PipeWalk, WeldsAndGasketsInAChainJoinTheTwoPartsTheyLieBetween) {
    // pipe 0..1000, then weld, gasket, weld, gasket, weld up to 1006, then a
    // pipe on from 1006; written in no order.
    const std::vector<WalkPart> parts = {
        Pipe({1006, 0, 0}, {2000, 0, 0}),   // 0
        Joint({1006, 0, 0}, {1006, 0, 0}),  // 1 weld
        Joint({1003, 0, 0}, {1006, 0, 0}),  // 2 gasket
        Pipe({0, 0, 0}, {1000, 0, 0}),      // 3
        Joint({1000, 0, 0}, {1000, 0, 0}),  // 4 weld
        Joint({1000, 0, 0}, {1003, 0, 0}),  // 5 gasket
        Joint({1003, 0, 0}, {1003, 0, 0}),  // 6 weld
        Joint({4000, 0, 0}, {4000, 0, 0}),  // 7 a weld that touches nothing
        Joint({2000, 0, 0}, {2000, 0, 0}),  // 8 a weld at a free end
    };
    const PipeWalk walk = WalkPipe(parts);
    ExpectSound(parts, walk);
    EXPECT_EQ(RowOrder(parts, walk), (std::vector<int>{0, 3}));
    EXPECT_EQ(RunStarts(parts, walk), (std::vector<Start>{{0, -1}}));
    std::vector<int> all;
    for (const WalkStep& step : walk.steps) all.push_back(step.part);
    // The free end's weld before the part it stands at, the five between the
    // pipes in file order, the one that touches nothing at the end.
    EXPECT_EQ(all, (std::vector<int>{8, 0, 1, 2, 4, 5, 6, 3, 7}));
}

TEST(PipeWalk, FlangedEndsFacingAcrossAGasketAreBolted) {
    struct Case {
        const char* what;
        WalkPart second;
        bool joined;
    };
    WalkPart plainEnds = Flange({103, 0, 0}, {200, 0, 0});
    plainEnds.ends[0].flanged = false;
    const Case cases[] = {
        {"3 mm apart, facing", Flange({103, 0, 0}, {200, 0, 0}), true},
        {"10 mm apart, facing", Flange({110, 0, 0}, {200, 0, 0}), true},
        {"12 mm apart", Flange({112, 0, 0}, {200, 0, 0}), false},
        {"3 mm apart, turned away", Flange({103, 0, 0}, {6, 0, 0}), false},
        {"5 mm beside it", Flange({100, 5, 0}, {100, 100, 0}), false},
        {"3 mm apart, one end not flanged", plainEnds, false},
    };
    for (const Case& c : cases) {
        const std::vector<WalkPart> parts = {Flange({0, 0, 0}, {100, 0, 0}), c.second};
        const PipeWalk walk = WalkPipe(parts);
        ExpectSound(parts, walk);
        EXPECT_EQ(StepOf(walk, 1).runStart, !c.joined) << c.what;
    }
}

TEST(PipeWalk, EachPipelineIsWalkedOnItsOwnInBlockOrder) {
    const std::vector<WalkPart> parts = {
        Pipe({0, 0, 0}, {1000, 0, 0}, 0),     // 0
        Pipe({1000, 0, 0}, {2000, 0, 0}, 1),  // 1 goes on from 0, but is another pipeline
        Pipe({3000, 0, 0}, {4000, 0, 0}, 1),  // 2 touches nothing
        Pipe({-1000, 0, 0}, {0, 0, 0}, 0),    // 3
    };
    const PipeWalk walk = WalkPipe(parts);
    ExpectSound(parts, walk);
    EXPECT_EQ(RowOrder(parts, walk), (std::vector<int>{0, 3, 1, 2}));
    EXPECT_EQ(RunStarts(parts, walk), (std::vector<Start>{{0, -1}, {1, 0}, {2, -1}}));
}

TEST(PipeWalk, AFileInWalkOrderKeepsItsOrder) {
    // flange, weld, pipe, weld, elbow, weld, pipe, tee (branch up), pipe,
    // flange; then the branch: pipe, flange. An elbow's centre point is no
    // point of the walk.
    WalkPart elbow;
    elbow.ends = {{{1100, 0, 0}, false}, {{1176, 0, 76}, false}};
    const std::vector<WalkPart> parts = {
        Flange({-100, 0, 0}, {0, 0, 0}),                           // 0
        Joint({0, 0, 0}, {0, 0, 0}),                               // 1
        Pipe({0, 0, 0}, {1100, 0, 0}),                             // 2
        Joint({1100, 0, 0}, {1100, 0, 0}),                         // 3
        elbow,                                                     // 4
        Pipe({1176, 0, 76}, {1176, 0, 1000}),                      // 5
        Tee({1176, 0, 1000}, {1176, 0, 1200}, {1176, 100, 1100}),  // 6
        Pipe({1176, 0, 1200}, {1176, 0, 2000}),                    // 7
        Flange({1176, 0, 2000}, {1176, 0, 2100}),                  // 8
        Pipe({1176, 100, 1100}, {1176, 900, 1100}),                // 9
        Flange({1176, 900, 1100}, {1176, 1000, 1100}),             // 10
    };
    const PipeWalk walk = WalkPipe(parts);
    ExpectSound(parts, walk);
    for (std::size_t i = 0; i < parts.size(); ++i)
        EXPECT_EQ(walk.steps[i].part, static_cast<int>(i));
    EXPECT_EQ(RunStarts(parts, walk), (std::vector<Start>{{0, -1}, {9, 6}}));
}

TEST(PipeWalk, APartWrittenTwiceStandsAloneOffTheFirst) {
    const std::vector<WalkPart> parts = {
        Pipe({0, 0, 0}, {1000, 0, 0}), Pipe({1000, 0, 0}, {2000, 0, 0}),
        Pipe({2000, 0, 0}, {1000, 0, 0}),  // part 1 again, ends the other way
        Pipe({2000, 0, 0}, {3000, 0, 0})};
    const PipeWalk walk = WalkPipe(parts);
    ExpectSound(parts, walk);
    EXPECT_EQ(RowOrder(parts, walk), (std::vector<int>{0, 1, 3, 2}));
    EXPECT_EQ(RunStarts(parts, walk), (std::vector<Start>{{0, -1}, {2, 1}}));
    EXPECT_EQ(StepOf(walk, 2).entryIndex, 1);  // where part 1 was entered
}

TEST(PipeWalk, APartJoiningThreeOthersGoesOnIntoTheEarliest) {
    const std::vector<WalkPart> parts = {
        Pipe({0, 0, 0}, {1000, 0, 0}), Pipe({1000, 0, 0}, {1000, 1000, 0}),
        Pipe({1000, 0, 0}, {2000, 0, 0}), Pipe({1000, 0, 0}, {1000, -1000, 0})};
    const PipeWalk walk = WalkPipe(parts);
    ExpectSound(parts, walk);
    EXPECT_EQ(RowOrder(parts, walk), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(RunStarts(parts, walk), (std::vector<Start>{{0, -1}, {2, 0}, {3, 0}}));
}

TEST(PipeWalk, PartsWithoutUsablePointsAreEachWalkedOnce) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<WalkPart> parts;
    for (int i = 0; i < 50; ++i) parts.push_back(Pipe({0, 0, 0}, {0, 0, 0}));
    parts.push_back(Tee({0, 0, 0}, {0, 0, 0}, {0, 0, 0}));
    parts.push_back(Pipe({nan, 0, 0}, {1, 0, 0}));
    parts.push_back(Pipe({1e300, 0, 0}, {-1e300, 0, 0}));
    parts.push_back(WalkPart{});  // no point at all
    parts.push_back(Olet({nan, nan, nan}, {0, 0, 0}));
    const PipeWalk walk = WalkPipe(parts);
    std::vector<int> seen(parts.size(), 0);
    for (const WalkStep& step : walk.steps) ++seen[step.part];
    for (std::size_t p = 0; p < parts.size(); ++p) EXPECT_EQ(seen[p], 1) << "part " << p;
    EXPECT_EQ(StepOf(walk, 53).entryKind, WalkEntryKind::kNone);
}

}  // namespace
