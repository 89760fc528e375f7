// WheelFrictionCurve: the grip curve and its file format.
#include "platform/physics/wheel_friction_curve.h"

#include "platform/core/field_codecs.h"

#include <algorithm>
#include <cmath>

namespace platform {

float WheelFrictionCurve::evaluate(float slip) const {
    const float s = std::abs(slip);
    float mu;
    if (s <= 0.0f) {
        mu = 0.0f;
    } else if (s < extremumSlip) {
        // Rises from zero, flat where it meets the extremum.
        const float t = s / extremumSlip;
        mu = extremumValue * t * (2.0f - t);
    } else if (s < asymptoteSlip) {
        // Smooth step between the two, flat at both ends.
        const float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        mu = extremumValue + (asymptoteValue - extremumValue) * t * t * (3.0f - 2.0f * t);
    } else {
        mu = asymptoteValue;
    }
    return mu * stiffness;
}

void FieldCodec<WheelFrictionCurve>::read(const Json& j, WheelFrictionCurve& v, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.fail("expected a friction curve {\"extremumSlip\", \"extremumValue\", \"asymptoteSlip\", "
                 "\"asymptoteValue\", \"stiffness\"}");
    }
    // Plain names, not a structured binding: clang 14 cannot capture a binding in the lambda below.
    for (const auto& item : j.items()) {
        const std::string& key = item.key();
        const Json& value = item.value();
        float* target = key == "extremumSlip"     ? &v.extremumSlip
                        : key == "extremumValue"  ? &v.extremumValue
                        : key == "asymptoteSlip"  ? &v.asymptoteSlip
                        : key == "asymptoteValue" ? &v.asymptoteValue
                        : key == "stiffness"      ? &v.stiffness
                                                  : nullptr;
        withPath(ctx, key, [&] {
            if (!target) ctx.fail("expected one of extremumSlip, extremumValue, asymptoteSlip, asymptoteValue, stiffness");
            FieldCodec<float>::read(value, *target, ctx);
        });
    }
}

} // namespace platform
