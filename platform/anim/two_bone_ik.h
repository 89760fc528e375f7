// TwoBoneIK: the analytic solve of a limb of two bones (upper arm, forearm) so
// that its end (the hand) reaches a target, bending in the plane that holds the
// hint (the elbow points toward it). Works on world transforms; the caller blends
// by weight.
#pragma once

#include "platform/core/transform.h"
#include "platform/math/math_types.h"

namespace platform {

class TwoBoneIK {
public:
    // Turns `upper` and `lower` so `end` lands on `target` (or as near as the limb
    // reaches, straight toward it), with the middle joint toward `hint`.
    static void solve(Transform& upper, Transform& lower, const Transform& end, const Vector3& target,
                      const Vector3& hint);
    // The shortest rotation taking direction `from` onto direction `to`.
    static Quaternion fromTo(const Vector3& from, const Vector3& to);
};

} // namespace platform
