// ForceMode: how a force or torque given to a Rigidbody is read.
#pragma once

namespace platform {

enum class ForceMode {
    Force,          // newtons (newton-metres), spread over the fixed step, scaled by 1/mass
    Acceleration,   // m/s² (rad/s²), spread over the fixed step, mass ignored
    Impulse,        // N·s (N·m·s), applied at once
    VelocityChange, // m/s (rad/s), applied at once, mass ignored
};

} // namespace platform
