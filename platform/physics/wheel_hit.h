// WheelHit: where and how a wheel collider touches the ground (GetGroundHit).
#pragma once

#include "platform/core/type_registry.h"
#include "platform/math/math_types.h"

namespace platform {

class Collider;

struct WheelHit {
    Vector3 point{0.0f};       // contact point, world
    Vector3 normal{0.0f};      // ground normal at the contact
    Vector3 forwardDir{0.0f};  // rolling direction in the contact plane
    Vector3 sidewaysDir{0.0f}; // axle direction in the contact plane (to the right)
    float force = 0.0f;        // suspension force, newtons
    float forwardSlip = 0.0f;  // slip ratio, positive when the wheel spins faster than the ground
    float sidewaysSlip = 0.0f; // slip angle, radians, positive when sliding to the right
    Collider* collider = nullptr;
};

// Read from files for completeness (it is normally an output): any of the keys above but
// "collider".
template <> struct FieldCodec<WheelHit> {
    static void read(const Json& j, WheelHit& v, LoadContext& ctx);
    static void remap(WheelHit&, const RefRemap&) {}
};

} // namespace platform
