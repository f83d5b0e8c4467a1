#pragma once
#include <array>
#include <optional>
#include <string>

class TMeldingForm;

// A point of a PCF component: co-ordinates in millimetres, the bore written
// on its line (in the file's bore unit; 0 when it names none) and, for an
// END-POINT, the end type (BW, FL, SW, PL, SC; empty when not given).
struct PcfPoint {
    double x = 0;
    double y = 0;
    double z = 0;
    double bore = 0;
    std::array<char, 3> endType{};
};

// A direction or a difference of two points.
struct Vector3 {
    double x = 0;
    double y = 0;
    double z = 0;
};

constexpr double DegPerRad = 57.29577951308232;
constexpr long double Pi = 3.14159265358979323846L;

// arcsin(opp / hyp) in degrees. A ratio outside -1..1 (or hyp 0) shows
// "Feil i utregning av vinkler: [Matte:Vinkel]" as a FEIL message and gives -1.
double Vinkel(TMeldingForm& melding, double hyp, double opp);
double Hypotenuse(double a, double b);
// radius x tan(angle / 2); angle in degrees.
double TangentLength(double radius, double angle);
// radius x angle x pi / 180; angle in degrees.
double ArcLength(double radius, double angle);

// The length of a straight part: the distance between its end points, signed
// as the difference along the last axis on which they differ (z before y
// before x); -1 when they coincide or were not found.
double SegmentLength(bool found, const PcfPoint& p1, const PcfPoint& p2);
// The bend angle that a bend's points give: 180 degrees less the angle at the
// centre point between the two end points. False when they give none: a leg
// of no length, or the end points in line with the centre point.
bool GeometryBendAngle(const PcfPoint& p1, const PcfPoint& p2, const PcfPoint& centre,
                       double& degrees);

// True when the centre point lies between the end points on the line through
// them: the "bend" does not turn.
bool CentreBetweenEnds(const PcfPoint& p1, const PcfPoint& p2, const PcfPoint& centre);

// How a bend's angle was read.
enum class BendAngleSource { kHundredths, kDegrees, kGeometry, kValueAlone };

// The angle of a bend from the value of its ANGLE line, checked against the
// angle of its geometry (when it has one): the value in hundredths of a
// degree or in degrees, whichever agrees within 0.5 degrees, else the
// geometry's angle. Without a geometry angle, a value up to 360 is taken as
// degrees and a larger one as hundredths.
double BendAngle(double value, bool hasGeometry, double geometry, BendAngleSource& source);
// The eight direction and co-ordinate cells of an open pipeline end.
std::array<std::string, 8> OpenEndCells(const PcfPoint& point);

Vector3 Between(const PcfPoint& from, const PcfPoint& to);
double Dot(const Vector3& a, const Vector3& b);
Vector3 Cross(const Vector3& a, const Vector3& b);
double Length(const Vector3& v);
Vector3 Scaled(const Vector3& v, double factor);
Vector3 Sum(const Vector3& a, const Vector3& b);
// The part of v square to the unit vector `axis`.
Vector3 Across(const Vector3& v, const Vector3& axis);
// The vector scaled to length 1; false (and v unchanged) when it is too short
// to have a direction.
bool Normalise(Vector3& v);
// The unit vector along v; none when v is too short to have a direction.
std::optional<Vector3> Direction(Vector3 v);

// How a pipe turns about its own axis at a bend or a branch: the angle from
// `reference` to `turn`, both square to the unit vector `axis` along which
// the pipe runs, clockwise as seen looking along the axis; 0 to below 360
// degrees. Angles within 0.05 degrees of a quarter turn are that quarter turn.
double TurnRotation(const Vector3& axis, const Vector3& reference, const Vector3& turn);
// The rotation word of a rotation angle: "IN" 0, "IN-H" below 90, "H" 90,
// "OUT-H" below 180, "OUT" 180, "OUT-V" below 270, "V" 270, "IN-V" above.
std::string RotationWord(double degrees);
