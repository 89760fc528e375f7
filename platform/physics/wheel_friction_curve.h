// WheelFrictionCurve: tyre grip coefficient as a function of slip. Rises from 0
// to extremumValue at extremumSlip, moves smoothly to asymptoteValue at
// asymptoteSlip and stays there; both values are multiplied by stiffness.
// In files: {"extremumSlip": 0.4, "extremumValue": 1, "asymptoteSlip": 0.8,
// "asymptoteValue": 0.5, "stiffness": 1}; missing keys keep their value.
#pragma once

#include "platform/core/type_registry.h"

namespace platform {

struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    // Grip coefficient at this slip (either sign), stiffness included.
    float evaluate(float slip) const;
};

template <> struct FieldCodec<WheelFrictionCurve> {
    static Json schema() { return {{"type", "record"}, {"fields", {{"extremumSlip", {{"type", "number"}}}, {"extremumValue", {{"type", "number"}}}, {"asymptoteSlip", {{"type", "number"}}}, {"asymptoteValue", {{"type", "number"}}}, {"stiffness", {{"type", "number"}}}}}}; }
    static void read(const Json& j, WheelFrictionCurve& v, LoadContext& ctx);
    static Json write(const WheelFrictionCurve& v) {
        return {{"extremumSlip", v.extremumSlip}, {"extremumValue", v.extremumValue}, {"asymptoteSlip", v.asymptoteSlip},
                {"asymptoteValue", v.asymptoteValue}, {"stiffness", v.stiffness}};
    }
    static void remap(WheelFrictionCurve&, const RefRemap&) {}
};

} // namespace platform
