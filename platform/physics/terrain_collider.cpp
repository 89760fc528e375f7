// TerrainCollider: registration and the height lookup shared with the renderer.
#include "platform/physics/terrain_collider.h"

#include "platform/core/field_codecs.h"

#include <algorithm>
#include <cmath>

namespace platform {

VELOCORE_REGISTER(TerrainCollider)
void TerrainCollider::reflect(TypeBuilder<TerrainCollider>& t) {
    reflectBase(t);
    // Metres; a field of zero or negative extent cannot hold anything up.
    t.field("size", &TerrainCollider::size, ValueRange{0.0, 1e5, true}).unit("m");
    // Samples per side; 4097 already makes 16.8 million heights.
    t.field("resolution", &TerrainCollider::resolution, ValueRange{2.0, 4097.0});
    t.field("heights", &TerrainCollider::heights);
}

float TerrainCollider::heightAt(int x, int z) const {
    const int n = std::max(resolution, 2);
    if (x < 0 || z < 0 || x >= n || z >= n) return 0.0f;
    const size_t i = static_cast<size_t>(z) * n + x;
    return i < heights.size() ? heights[i] : 0.0f;
}

float TerrainCollider::sampleHeight(float localX, float localZ) const {
    const int n = std::max(resolution, 2);
    const float cellX = size.x / float(n - 1), cellZ = size.z / float(n - 1);
    const float gx = std::clamp(cellX > 0.0f ? localX / cellX : 0.0f, 0.0f, float(n - 1));
    const float gz = std::clamp(cellZ > 0.0f ? localZ / cellZ : 0.0f, 0.0f, float(n - 1));
    const int ix = std::min(static_cast<int>(std::floor(gx)), n - 2);
    const int iz = std::min(static_cast<int>(std::floor(gz)), n - 2);
    const float fx = gx - float(ix), fz = gz - float(iz);
    const float h00 = heightAt(ix, iz), h10 = heightAt(ix + 1, iz);
    const float h01 = heightAt(ix, iz + 1), h11 = heightAt(ix + 1, iz + 1);
    // The cell's two triangles meet on the diagonal from (x + 1, z) to (x, z + 1).
    float h;
    if (fx + fz <= 1.0f) h = h00 + fx * (h10 - h00) + fz * (h01 - h00);
    else h = h11 + (1.0f - fx) * (h01 - h11) + (1.0f - fz) * (h10 - h11);
    return h * size.y;
}

} // namespace platform
