// groundSurface: what the ground is made of, for the tyres' sound. On a collider's
// object (or a parent of it) with no size it names the surface of those colliders; with
// a size it marks an area of the ground (a road painted on grass), centred on its object
// and turned with it, that counts wherever a wheel touches inside it. Where areas
// overlap the smallest one holds.
#pragma once

#include "platform/core/core.h"

namespace platform {
class Collider;
}

enum class GroundKind { Asphalt, Dirt, Grass };

// In files: "asphalt", "dirt" or "grass".
template <> struct platform::FieldCodec<GroundKind> {
    static void read(const Json& j, GroundKind& v, LoadContext& ctx);
    static Json write(GroundKind v);
    static void remap(GroundKind&, const RefRemap&) {}
};

class groundSurface : public platform::Behaviour {
    VELOCORE_COMPONENT(groundSurface)
public:
    GroundKind surface = GroundKind::Asphalt;
    platform::Vector2 size{0.0f}; // m along the object's x and z; 0 0: its colliders, not an area

    void Awake() override;

    // The surface under a wheel touching `collider` at `point` (world), or `fallback`.
    static GroundKind at(const platform::Collider* collider, const platform::Vector3& point, GroundKind fallback);
};
