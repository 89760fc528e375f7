// PhysicMaterial: surface friction and bounce of a collider.
// In files: {"dynamicFriction": 0.6, "staticFriction": 0.6, "bounciness": 0}.
#pragma once

#include "platform/core/type_registry.h"

namespace platform {

struct PhysicMaterial {
    float dynamicFriction = 0.6f; // coefficient while sliding
    float staticFriction = 0.6f;  // coefficient at rest
    float bounciness = 0.0f;      // 0 = no bounce, 1 = fully elastic
};

template <> struct FieldCodec<PhysicMaterial> {
    static Json schema() { return {{"type", "record"}, {"fields", {{"dynamicFriction", {{"type", "number"}}}, {"staticFriction", {{"type", "number"}}}, {"bounciness", {{"type", "number"}}}}}}; }
    static void read(const Json& j, PhysicMaterial& v, LoadContext& ctx);
    static Json write(const PhysicMaterial& v) {
        return {{"dynamicFriction", v.dynamicFriction}, {"staticFriction", v.staticFriction}, {"bounciness", v.bounciness}};
    }
    static void remap(PhysicMaterial&, const RefRemap&) {}
};

} // namespace platform
