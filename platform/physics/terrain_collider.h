// TerrainCollider: a static height field. The object's position is its min-x,
// min-z corner; `size` = (x extent m, height scale m, z extent m); `heights`
// holds resolution × resolution samples in 0..1, row by row along z
// (heights[z * resolution + x]). Each grid cell is split into two triangles
// along the diagonal from (x + 1, z) to (x, z + 1).
#pragma once

#include "platform/physics/collider.h"
#include "platform/math/math_types.h"

#include <vector>

namespace platform {

class TerrainCollider : public Collider {
    VELOCORE_COMPONENT(TerrainCollider)
public:
    Vector3 size{100.0f, 1.0f, 100.0f};
    int resolution = 2; // samples per side, at least 2
    std::vector<float> heights;

    // Ground height (metres, local) at a local point, on the same triangles the physics
    // uses; outside the field the edge is extended.
    float sampleHeight(float localX, float localZ) const;
    // The raw sample (x, z) in 0..1 (times size.y for metres); missing samples read 0.
    float heightAt(int x, int z) const;
};

} // namespace platform
