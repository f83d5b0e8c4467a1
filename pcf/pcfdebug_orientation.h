#pragma once
#include <optional>

#include "pcf/Matte.h"

// The direction of the pipe along one run of the walk, and the direction a
// bend turning "IN" turns toward: the inside of the bend (or the side of the
// branch) before it along the run. A run's first bend or branch has none.
class RunOrientation {
  public:
    void Reset();
    void Start(const Vector3& axis, const std::optional<Vector3>& reference);
    // A part that leads the pipe on along `direction` (entry to exit).
    void GoOn(Vector3 direction);
    // The rotation of a turn toward `turn` (a unit vector square to the unit
    // vector `axis`): 0 to below 360 degrees from the reference, 0 without one.
    double Rotation(const Vector3& axis, const Vector3& turn) const;
    // After a bend from `in` toward `turn`, the pipe runs along `out`.
    void AfterBend(const Vector3& in, const Vector3& turn, const Vector3& out);
    // After a branch toward `side`, a bend to that side turns "IN".
    void SetReference(const Vector3& side);
    const std::optional<Vector3>& Axis() const { return axis_; }

  private:
    std::optional<Vector3> axis_;
    std::optional<Vector3> reference_;
};
