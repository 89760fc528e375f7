// JointSpring: a spring with a damper around a target position. For a wheel
// collider's suspension: spring N/m, damper N·s/m, targetPosition 0 (fully
// extended) .. 1 (fully compressed).
// In files: {"spring": 35000, "damper": 4500, "targetPosition": 0.5}.
#pragma once

#include "platform/core/type_registry.h"

namespace platform {

struct JointSpring {
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f;
};

template <> struct FieldCodec<JointSpring> {
    static Json schema() { return {{"type", "record"}, {"fields", {{"spring", {{"type", "number"}}}, {"damper", {{"type", "number"}}}, {"targetPosition", {{"type", "number"}}}}}}; }
    static void read(const Json& j, JointSpring& v, LoadContext& ctx);
    static Json write(const JointSpring& v) {
        return {{"spring", v.spring}, {"damper", v.damper}, {"targetPosition", v.targetPosition}};
    }
    static void remap(JointSpring&, const RefRemap&) {}
};

} // namespace platform
