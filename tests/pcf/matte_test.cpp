/*
 * Checks the angle and geometry helpers from Matte.h against hand-worked numbers, each test
 * running a table of cases through one helper. Vinkel is the only helper here that reports faults,
 * so only its test builds a TestProgram and reads the message list. The other helpers are pure
 * functions, or fill an out parameter, and are compared within a stated tolerance. BendAngle also
 * reports through a BendAngleSource which reading of its value it kept.
 */
#include "pcf/Matte.h"

#include <gtest/gtest.h>

#include <cmath>

#include "pcf/tessapi.h"
#include "tests/fakes/test_program.h"

namespace {

// The exact text each failed Vinkel call is expected to add to the message list, once per call.
const char* const kAngleFault = "FEIL: Feil i utregning av vinkler: [Matte:Vinkel]";

PcfPoint At(double x, double y, double z) {
    return {x, y, z};
}

// The expected results follow the sine of the angle, opp over hyp. For example 1 over 2 gives 30
// degrees and -1 over 1 gives -90. A zero hypotenuse, or an opposite longer than the hypotenuse
// such as 4 against 3, gives -1 and one message.
TEST(Vinkel, GivesDegreesOrMinusOneWithOneMessagePerFault) {
    struct Case {
        double hyp, opp, degrees;
        bool fault;
    };
    const Case cases[] = {
        {2, 1, 30, false}, {1, 1, 90, false}, {1, -1, -90, false},
        {0, 5, -1, true},  {3, 4, -1, true},  {0, 0, -1, true},
    };
    for (const auto& c : cases) {
        // A fresh TestProgram for each case, so the message list holds only what that one call
        // added.
        TestProgram t;
        EXPECT_NEAR(Vinkel(t.p().melding, c.hyp, c.opp), c.degrees, 1e-9) << c.hyp << "," << c.opp;
        if (c.fault) {
            ASSERT_EQ(t.p().melding.MeldingListe.size(), 1u);
            EXPECT_EQ(t.p().melding.MeldingListe[0], kAngleFault);
        } else {
            EXPECT_TRUE(t.p().melding.MeldingListe.empty());
        }
    }
}

TEST(AngleLibrary, TangentArcAndHypotenuse) {
    // The tangent is the radius times the tangent of half the angle, so 76 at 90 degrees gives 76
    // times tan 45, which is 76.
    EXPECT_NEAR(TangentLength(76.0, 90), 76.0, 1e-9);
    EXPECT_NEAR(TangentLength(PipeSizeTables::BendRadius(50), 45), 31.48, 0.005);
    // The arc is the radius times the angle in radians: 76 times pi/2 at 90 degrees, and nothing
    // at 0 degrees.
    EXPECT_NEAR(ArcLength(76.0, 90), 76.0 * M_PI / 2, 1e-9);
    EXPECT_EQ(ArcLength(76.0, 0), 0.0);
    // The root of 120 squared plus 60 squared is the root of 18000, about 134.164. The 3-4-5 case
    // is checked for exact equality.
    EXPECT_NEAR(Hypotenuse(120, 60), 134.164, 0.001);
    EXPECT_EQ(Hypotenuse(3, 4), 5.0);
}

TEST(SegmentLength, IsTheDistanceSignedByTheLastAxisThatDiffers) {
    struct Case {
        bool found;
        PcfPoint p1, p2;
        double length;
    };
    // Each length is signed as p1 minus p2 on the last axis that differs. For (0,0,50) to
    // (300,400,0) the distance is the root of 252500, about 502.494, positive because z is last
    // and 50 minus 0 is positive. For (0,0,0) to (2,3,6) it is -7, since 0 minus 6 is negative.
    const Case cases[] = {
        // along one axis: the difference itself
        {true, At(1000, 0, 0), At(1500, 0, 0), -500},
        {true, At(0, 0, 2003), At(0, 0, 2000), 3},
        // across two or three axes: the distance, signed as the last difference
        {true, At(0, 0, 0), At(300, 400, 0), -500},
        {true, At(0, 0, 50), At(300, 400, 0), 502.4938},
        {true, At(0, 0, 0), At(2, 3, 6), -7},
        // a pipe with a fall of 8 mm over 4 m
        {true, At(0, 0, 8), At(4000, 0, 0), 4000.008},
        // no end points, or coinciding ones
        {true, At(7, 7, 7), At(7, 7, 7), -1},
        {false, At(0, 0, 0), At(100, 0, 0), -1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(SegmentLength(c.found, c.p1, c.p2), c.length, 1e-3) << c.length;
    // a part along one axis keeps exactly the length of its difference
    EXPECT_EQ(SegmentLength(true, At(0, 0.1, 0), At(0, 1234.5678, 0)), 0.1 - 1234.5678);
}

TEST(TurnRotation, ClockwiseLookingAlongThePipeFromTheReference) {
    // The pipe runs along x, the reference is up (z); looking along x, the
    // right hand points to -y.
    const Vector3 along{1, 0, 0};
    const Vector3 up{0, 0, 1};
    const double s = std::sqrt(0.5);
    struct Case {
        Vector3 turn;
        double degrees;
        const char* word;
    };
    // With the pipe along x and the reference up, the angle grows clockwise: -y is 90 degrees and
    // +y is 270. The last two turns lean about 0.029 degrees off a quarter, which lies within the
    // 0.05-degree snap.
    const Case cases[] = {
        {{0, 0, 1}, 0, "IN"},
        {{0, -s, s}, 45, "IN-H"},
        {{0, -1, 0}, 90, "H"},
        {{0, -s, -s}, 135, "OUT-H"},
        {{0, 0, -1}, 180, "OUT"},
        {{0, s, -s}, 225, "OUT-V"},
        {{0, 1, 0}, 270, "V"},
        {{0, s, s}, 315, "IN-V"},
        // within 0.05 degrees of a quarter turn it is that quarter turn
        {{0, -1, 0.0005}, 90, "H"},
        {{0, 0.0005, 1}, 0, "IN"},
    };
    for (const auto& c : cases) {
        Vector3 turn = c.turn;
        // TurnRotation is fed unit vectors only, so each turn is normalised first.
        ASSERT_TRUE(Normalise(turn));
        double degrees = TurnRotation(along, up, turn);
        EXPECT_NEAR(degrees, c.degrees, 1e-9) << c.word;
        EXPECT_EQ(RotationWord(degrees), c.word) << c.degrees;
    }
    // Only an exact quarter gets a single word; any angle in between takes the compound word of
    // its quadrant, so 180.1 already reads OUT-V.
    EXPECT_EQ(RotationWord(0.1), "IN-H");
    EXPECT_EQ(RotationWord(359.9), "IN-V");
    EXPECT_EQ(RotationWord(180.1), "OUT-V");
}

TEST(Vectors, AcrossAndNormalise) {
    // The cross product of (3,4,5) with (0,0,1) is (4,-3,0), so its z is 0 and its length 5
    // normalises to 1.
    Vector3 v = Across({3, 4, 5}, {0, 0, 1});
    EXPECT_EQ(v.z, 0);
    EXPECT_TRUE(Normalise(v));
    EXPECT_NEAR(Length(v), 1, 1e-12);
    Vector3 none{0, 0, 1e-12};
    // A length of 1e-12 is too short to normalise: Normalise reports false and leaves the vector
    // as it was.
    EXPECT_FALSE(Normalise(none));
    EXPECT_EQ(none.z, 1e-12);
}

TEST(CentreBetweenEnds, OnlyWhenTheCentreLiesOnTheLineBetweenThem) {
    // A 0.0007 mm rise over 500 mm still counts as on the line. Ends on one side of the centre, a
    // right-angle bend, or an end lying on the centre do not.
    EXPECT_TRUE(CentreBetweenEnds(At(0, 250, 0), At(0, -250, 0.0007), At(0, 0, 0)));
    EXPECT_FALSE(CentreBetweenEnds(At(2, 0, 0), At(1, 0, 0), At(0, 0, 0)));
    EXPECT_FALSE(CentreBetweenEnds(At(1000, 0, 0), At(1076, 0, 76), At(1076, 0, 0)));
    EXPECT_FALSE(CentreBetweenEnds(At(0, 0, 0), At(1, 0, 0), At(0, 0, 0)));
}

TEST(OpenEndCells, DirectionWordsAndRoundedCoordinates) {
    using Cells = std::array<std::string, 8>;
    // Coordinates appear as rounded magnitudes, right-aligned in eight columns, so 20.5 becomes 21
    // and -0.1 becomes 0. A nine-digit value widens the cell and is not cut.
    EXPECT_EQ(OpenEndCells(At(-1200.4, 350, 0)),
              (Cells{"FOR", "SB", "UP", "", "    1200", "     350", "       0", ""}));
    EXPECT_EQ(OpenEndCells(At(0, -20.5, -0.1)),
              (Cells{"AFT", "PS", "UP", "", "       0", "      21", "       0", ""}));
    EXPECT_EQ(OpenEndCells(At(123456789, 0, 5)),
              (Cells{"FOR", "PS", "UP", "", "123456789", "       0", "       5", ""}));
}

TEST(GeometryBendAngle, IsTheTurnBetweenTheLegs) {
    struct Case {
        PcfPoint p1, p2, c;
        bool has;
        double degrees;
    };
    double s = std::sqrt(0.5);
    // The turn is 180 minus the angle between the two legs from the centre. For example, legs
    // (-1,0,0) and (s,s,0) meet at 135 degrees, so the turn is 45. Ends in line with the centre,
    // or a leg of zero length, give no angle.
    const Case cases[] = {
        {At(1000, 0, 0), At(1076, 0, 76), At(1076, 0, 0), true, 90},
        {At(0, 0, 0), At(100, 100, 0), At(100, 0, 0), true, 90},
        {At(-1, 0, 0), At(s, s, 0), At(0, 0, 0), true, 45},
        {At(-89.27, 0, -89.27), At(0, 0, 126.25), At(0, 0, 0), true, 45},
        // end points in line with the centre, on either side of it
        {At(-1, 0, 0), At(1, 0, 0), At(0, 0, 0), false, 0},
        {At(0, 250, 0), At(0, -250, 0.0007), At(0, 0, 0), false, 0},
        {At(2, 0, 0), At(1, 0, 0), At(0, 0, 0), false, 0},
        // a leg of no length
        {At(5, 5, 5), At(1, 0, 0), At(5, 5, 5), false, 0},
    };
    for (const auto& c : cases) {
        // Set to a value no case expects; the out value is checked only when an angle is reported.
        double degrees = -7;
        EXPECT_EQ(GeometryBendAngle(c.p1, c.p2, c.c, degrees), c.has) << c.degrees;
        if (c.has) {
            EXPECT_NEAR(degrees, c.degrees, 1e-3);
        }
    }
}

TEST(BendAngle, TheGeometryTellsTheUnitOfTheValue) {
    struct Case {
        double value;
        bool hasGeometry;
        double geometry;
        double degrees;
        BendAngleSource source;
    };
    // With a geometry angle, the value is read as hundredths or as degrees, whichever agrees with
    // the geometry, and otherwise the geometry itself is used. Without one, values up to 360 are
    // taken as degrees and 361 is read as hundredths, giving 3.61.
    const Case cases[] = {
        {9000, true, 90.2, 90, BendAngleSource::kHundredths},
        {4499, true, 45, 44.99, BendAngleSource::kHundredths},
        {90, true, 90, 90, BendAngleSource::kDegrees},
        {45.4, true, 45, 45.4, BendAngleSource::kDegrees},
        // neither reading agrees: the geometry holds
        {13500, true, 45, 45, BendAngleSource::kGeometry},
        {9000, true, 45, 45, BendAngleSource::kGeometry},
        {0, true, 30, 30, BendAngleSource::kGeometry},
        // without a geometry angle the value alone decides
        {18000, false, 0, 180, BendAngleSource::kValueAlone},
        {90, false, 0, 90, BendAngleSource::kValueAlone},
        {360, false, 0, 360, BendAngleSource::kValueAlone},
        {361, false, 0, 3.61, BendAngleSource::kValueAlone},
    };
    for (const auto& c : cases) {
        BendAngleSource source = BendAngleSource::kValueAlone;
        EXPECT_NEAR(BendAngle(c.value, c.hasGeometry, c.geometry, source), c.degrees, 1e-9)
            << c.value << " against " << c.geometry;
        EXPECT_EQ(source, c.source) << c.value << " against " << c.geometry;
    }
}

}  // namespace
