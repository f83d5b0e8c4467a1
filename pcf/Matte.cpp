/*
 * Geometry for pipe bends built from PCF points, with angles in degrees and DegPerRad for
 * conversion. It covers angles from a sine ratio, the tangent and arc lengths of a bend, signed
 * straight lengths, and the bend angle at an elbow's centre. BendAngle chooses how to read an
 * ANGLE value against that geometry, and OpenEndCells gives the cells that name an open end. The
 * small 3D vector operations feed TurnRotation, which measures a turn around the pipe axis and
 * snaps it to quarter turns, and RotationWord, which names the result. Failures come back as -1,
 * false, nullopt or 0 instead of throwing, and only Vinkel reports its failure through the message
 * form.
 */
#include "pcf/Matte.h"

#include <cmath>

#include "env/meldinger.h"
#include "pcf/text_helpers.h"

// Gives asin(opp / hyp) in degrees; for example hyp 2 and opp 1 give 30. A zero hypotenuse or a
// ratio outside -1..1 is reported and answered with -1.
double Vinkel(TMeldingForm& melding, double hyp, double opp) {
    double ratio = opp / hyp;
    if (hyp == 0 || !std::isfinite(ratio) || ratio < -1.0 || ratio > 1.0) {
        melding.Melding(1, "Feil i utregning av vinkler: [Matte:Vinkel]");
        return -1;
    }
    return std::asin(ratio) * DegPerRad;
}

double Hypotenuse(double a, double b) {
    return std::sqrt(a * a + b * b);
}

// r · tan(angle / 2): radius 100 and a 90 degree bend give 100.
double TangentLength(double radius, double angle) {
    double half = angle / DegPerRad / 2;
    return radius * std::sin(half) / std::cos(half);
}

// The arc is 2πr · angle / 360: radius 100 and 90 degrees give about 157.08.
double ArcLength(double radius, double angle) {
    return static_cast<double>(2 * radius * Pi / 360 * angle);
}

// The distance takes the sign of dz, or of dy when dz is 0, or of dx when both are 0. Example: p1
// (0,0,0) and p2 (0,3,4) give dz -4 and a result of -5. A point not found, a zero distance or NaN
// all give -1.
double SegmentLength(bool found, const PcfPoint& p1, const PcfPoint& p2) {
    if (!found)
        return -1;
    double dx = p1.x - p2.x;
    double dy = p1.y - p2.y;
    double dz = p1.z - p2.z;
    double distance = std::hypot(dx, dy, dz);
    if (!(distance > 0))
        return -1;
    double sign = dz != 0 ? dz : (dy != 0 ? dy : dx);
    return std::copysign(distance, sign);
}

namespace {

// Legs closer than this to a straight line make no bend angle.
constexpr double kInLineDegrees = 0.01;
// How far an ANGLE value may lie from the geometry's angle and still agree.
constexpr double kAgreeingDegrees = 0.5;

}  // namespace

// The angle at the centre between the two legs comes from atan2(|u × v|, u · v). The bend is its
// supplement: ends at (100,0,0) and (0,100,0) around the origin give 90 at the centre and a 90
// degree bend. Legs within 0.01 degree of a straight line, or of doubling back, and zero-length
// legs all give false and leave degrees unchanged.
bool GeometryBendAngle(const PcfPoint& p1, const PcfPoint& p2, const PcfPoint& centre,
                       double& degrees) {
    double ux = p1.x - centre.x, uy = p1.y - centre.y, uz = p1.z - centre.z;
    double vx = p2.x - centre.x, vy = p2.y - centre.y, vz = p2.z - centre.z;
    double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
    double sine = std::hypot(cx, cy, cz);
    double cosine = ux * vx + uy * vy + uz * vz;
    if (!(std::hypot(ux, uy, uz) > 0) || !(std::hypot(vx, vy, vz) > 0))
        return false;
    double atCentre = std::atan2(sine, cosine) * DegPerRad;
    if (!std::isfinite(atCentre) || atCentre < kInLineDegrees || atCentre > 180.0 - kInLineDegrees)
        return false;
    degrees = 180.0 - atCentre;
    return true;
}

// True when the centre lies on the line between the two ends, that is, when the legs point within
// 0.01 degree of opposite ways. A zero-length leg gives false.
bool CentreBetweenEnds(const PcfPoint& p1, const PcfPoint& p2, const PcfPoint& centre) {
    Vector3 u = Between(centre, p1);
    Vector3 v = Between(centre, p2);
    if (!Normalise(u) || !Normalise(v))
        return false;
    double atCentre = std::atan2(Length(Cross(u, v)), Dot(u, v)) * DegPerRad;
    return atCentre > 180.0 - kInLineDegrees;
}

double BendAngle(double value, bool hasGeometry, double geometry, BendAngleSource& source) {
    if (!hasGeometry) {
        // No elbow bends less than 3.6 degrees, so a value up to 360 is degrees.
        source = BendAngleSource::kValueAlone;
        return value > 0 && value <= 360 ? value : value / 100;
    }
    // Reading the value as hundredths is tried first. Against geometry 90, the value 9000 reads as
    // hundredths and 90 reads as degrees, while 4500 agrees with neither reading and the
    // geometry's 90 wins.
    if (std::fabs(value / 100 - geometry) <= kAgreeingDegrees) {
        source = BendAngleSource::kHundredths;
        return value / 100;
    }
    if (std::fabs(value - geometry) <= kAgreeingDegrees) {
        source = BendAngleSource::kDegrees;
        return value;
    }
    source = BendAngleSource::kGeometry;
    return geometry;
}

// Zero counts as FOR and PS. The third cell is always "UP", the fourth and last are empty, and the
// coordinates appear only as magnitudes formatted by NumToText(8, 0, ...).
std::array<std::string, 8> OpenEndCells(const PcfPoint& point) {
    return {point.z >= 0 ? "FOR" : "AFT",
            point.x >= 0 ? "PS" : "SB",
            "UP",
            "",
            NumToText(8, 0, std::fabs(point.x)),
            NumToText(8, 0, std::fabs(point.y)),
            NumToText(8, 0, std::fabs(point.z)),
            ""};
}

Vector3 Between(const PcfPoint& from, const PcfPoint& to) {
    return {to.x - from.x, to.y - from.y, to.z - from.z};
}

double Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Length(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

Vector3 Scaled(const Vector3& v, double factor) {
    return {v.x * factor, v.y * factor, v.z * factor};
}

Vector3 Sum(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// Removes v's component along the axis; the result is perpendicular to it only for a unit axis.
// Example: v (1,1,0) and axis (1,0,0) give (0,1,0).
Vector3 Across(const Vector3& v, const Vector3& axis) {
    return Sum(v, Scaled(axis, -Dot(v, axis)));
}

namespace {

// Shorter than this (in millimetres, or as a share of a unit vector) has no direction.
constexpr double kNoDirection = 1e-9;
// A rotation this close to a quarter turn is that quarter turn: its one
// decimal reads the same.
constexpr double kQuarterTurnTolerance = 0.05;

}  // namespace

// A length of 1e-9 or less, NaN or infinity gives false and leaves v as it was.
bool Normalise(Vector3& v) {
    double length = Length(v);
    if (!(length > kNoDirection) || !std::isfinite(length))
        return false;
    v = Scaled(v, 1 / length);
    return true;
}

// Works on a copy, so the caller's vector is never scaled.
std::optional<Vector3> Direction(Vector3 v) {
    if (!Normalise(v))
        return std::nullopt;
    return v;
}

// Example: axis (0,0,1) and reference (0,1,0) make right (-1,0,0); a turn of (-1,0,0) gives 90 and
// a turn of (0,-1,0) gives 180.
double TurnRotation(const Vector3& axis, const Vector3& reference, const Vector3& turn) {
    // Looking along the axis with the reference up, the right hand points
    // along axis x reference.
    Vector3 right = Cross(axis, reference);
    double degrees = std::atan2(Dot(turn, right), Dot(turn, reference)) * DegPerRad;
    if (!std::isfinite(degrees))
        return 0;
    if (degrees < 0)
        degrees += 360;
    // Snapping makes 89.97 exactly 90. It can also make 359.97 into 360, which the return below
    // turns into 0.
    double quarter = std::round(degrees / 90) * 90;
    if (std::fabs(degrees - quarter) <= kQuarterTurnTolerance)
        degrees = quarter;
    return degrees >= 360 ? 0 : degrees;
}

// Only exact quarter turns get the single words, so this relies on TurnRotation's snapping.
// Between them the words combine, for example 45 gives "IN-H" and 300 gives "IN-V".
std::string RotationWord(double degrees) {
    if (degrees == 0)
        return "IN";
    if (degrees < 90)
        return "IN-H";
    if (degrees == 90)
        return "H";
    if (degrees < 180)
        return "OUT-H";
    if (degrees == 180)
        return "OUT";
    if (degrees < 270)
        return "OUT-V";
    if (degrees == 270)
        return "V";
    return "IN-V";
}
