#include "pcf/pcfdebug_orientation.h"

void RunOrientation::Reset() {
    axis_.reset();
    reference_.reset();
}

void RunOrientation::Start(const Vector3& axis, const std::optional<Vector3>& reference) {
    axis_ = axis;
    reference_ = reference;
}

void RunOrientation::GoOn(Vector3 direction) {
    if (!Normalise(direction))
        return;
    axis_ = direction;
    // A joint at an angle without a bend carries the reference over as far as
    // it can; one along the new axis says nothing any more.
    if (reference_)
        reference_ = Direction(Across(*reference_, direction));
}

double RunOrientation::Rotation(const Vector3& axis, const Vector3& turn) const {
    if (!reference_)
        return 0;
    std::optional<Vector3> reference = Direction(Across(*reference_, axis));
    if (!reference)
        return 0;
    return TurnRotation(axis, *reference, turn);
}

void RunOrientation::AfterBend(const Vector3& in, const Vector3& turn, const Vector3& out) {
    // The inside of the bend, seen from where the pipe leaves it: the turn
    // direction carried round the bend.
    double cosine = Dot(in, out);
    double sine = Dot(turn, out);
    axis_ = out;
    reference_ = Direction(Sum(Scaled(turn, cosine), Scaled(in, -sine)));
}

void RunOrientation::SetReference(const Vector3& side) {
    reference_ = side;
}
