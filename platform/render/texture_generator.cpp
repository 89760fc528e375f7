// Generated textures; see texture_generator.h.
#include "platform/render/texture_generator.h"

#include "platform/render/mesh_generator.h"
#include "platform/render/tiled_noise.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Fills a size x size image from `colour(x, y, u, v)`, u and v running over [0, 1) across it.
template <typename Colour>
void fill(TextureImage& image, int size, const Colour& colour) {
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(size);
            const float v = static_cast<float>(y) / static_cast<float>(size);
            const Vector3 c = colour(x, y, u, v);
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = byte(c.r);
            p[1] = byte(c.g);
            p[2] = byte(c.b);
            p[3] = 255;
        }
    }
}

} // namespace

bool TextureGenerator::known(std::string_view name) {
    return name == "checker" || name == "noise" || name == "asphalt" || name == "dirt" || name == "grass" ||
           name == "road";
}

TextureImage TextureGenerator::generate(std::string_view name, int size) {
    TextureImage image;
    if (!known(name) || size <= 0) return image;
    image.width = image.height = size;
    image.rgba.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    if (name == "checker") {
        fill(image, size, [size](int x, int y, float, float) {
            const bool odd = ((x * 2 / size) + (y * 2 / size)) % 2 == 1;
            return Vector3(odd ? 0.62f : 1.0f);
        });
    } else if (name == "noise") {
        const TiledNoise n(8, 3, 5, size);
        fill(image, size, [&](int x, int y, float, float) {
            return Vector3(0.7f + 0.45f * (n.at(x, y) - 0.5f) * 2.0f);
        });
    } else if (name == "road" || name == "asphalt") {
        const TiledNoise patches(4, 5, 3, size);
        const bool road = name == "road";
        fill(image, size, [&](int x, int y, float u, float v) {
            const float grain = MeshGen::fractalNoise(static_cast<float>(x) * 0.9f, static_cast<float>(y) * 0.9f, 11, 1);
            const float patch = patches.at(x, y);
            const float lum = 0.78f + 0.2f * (grain - 0.5f) + 0.12f * (patch - 0.5f);
            if (!road) return Vector3(lum, lum, lum + 0.02f);
            // Painted, not tinted: dark asphalt and white paint in the texture itself, so
            // the material colour stays near white. One tile is the whole width of a
            // two-lane road: solid edge lines and a dashed centre line (the dash on the
            // first half of the tile's length).
            const bool edge = (u > 0.035f && u < 0.055f) || (u > 0.945f && u < 0.965f);
            const bool centre = u > 0.49f && u < 0.51f && v < 0.5f;
            if (edge || centre) return Vector3(0.8f + 0.15f * (grain - 0.5f));
            return Vector3(lum * 0.42f);
        });
    } else if (name == "dirt") {
        // Soil with soft-edged stones: the stones come from tiled noise a few pixels
        // across, faded in over a band of values, so no single pixel pops out up close
        // and the texture still tiles.
        const TiledNoise soil(6, 17, 5, size), stones(48, 23, 2, size), grits(96, 41, 1, size);
        fill(image, size, [&](int x, int y, float, float) {
            const float n = soil.at(x, y);
            const float stone = glm::smoothstep(0.62f, 0.74f, stones.at(x, y));
            const float grit = grits.at(x, y);
            const float lum = 0.72f + 0.5f * (n - 0.5f) + 0.08f * (grit - 0.5f) + 0.1f * stone;
            return Vector3(lum * (1.04f - 0.06f * stone), lum, lum * (0.92f + 0.05f * stone));
        });
    } else { // grass
        // Blades along one way, clumps, and a slow drift between fresh and drier
        // green so a field is not one flat colour.
        const TiledNoise clumps(8, 29, 5, size), drift(3, 37, 3, size);
        fill(image, size, [&](int x, int y, float, float) {
            const float n = clumps.at(x, y);
            const float blade = MeshGen::fractalNoise(static_cast<float>(x) * 1.3f, static_cast<float>(y) * 0.35f, 31, 1);
            const float dry = drift.at(x, y);
            const float lum = 0.70f + 0.32f * (n - 0.5f) + 0.18f * (blade - 0.5f);
            return Vector3(lum * (0.95f + 0.12f * (dry - 0.5f)), lum * 1.03f, lum * (0.82f - 0.06f * (dry - 0.5f)));
        });
    }
    return image;
}

} // namespace platform
