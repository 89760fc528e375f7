// Generated textures; see texture_generator.h.
#include "platform/render/texture_generator.h"

#include "platform/render/mesh_generator.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Noise that wraps at `period` cells, so the texture tiles.
float tiledNoise(float x, float y, int period, int seed, int octaves) {
    float sum = 0.0f, amplitude = 0.5f, norm = 0.0f;
    int p = period;
    for (int o = 0; o < octaves; ++o) {
        const float fx = x * static_cast<float>(p), fy = y * static_cast<float>(p);
        const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
        float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
        tx = tx * tx * (3.0f - 2.0f * tx);
        ty = ty * ty * (3.0f - 2.0f * ty);
        auto corner = [&](int cx, int cy) {
            cx = ((cx % p) + p) % p;
            cy = ((cy % p) + p) % p;
            return MeshGen::fractalNoise(static_cast<float>(cx) + 0.5f, static_cast<float>(cy) + 0.5f, seed + o, 1);
        };
        const float v = glm::mix(glm::mix(corner(ix, iy), corner(ix + 1, iy), tx),
                                 glm::mix(corner(ix, iy + 1), corner(ix + 1, iy + 1), tx), ty);
        sum += amplitude * v;
        norm += amplitude;
        amplitude *= 0.5f;
        p *= 2;
    }
    return sum / norm;
}

std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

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
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(size);
            const float v = static_cast<float>(y) / static_cast<float>(size);
            float r = 1.0f, g = 1.0f, b = 1.0f;
            if (name == "checker") {
                const bool odd = ((x * 2 / size) + (y * 2 / size)) % 2 == 1;
                r = g = b = odd ? 0.62f : 1.0f;
            } else if (name == "noise") {
                r = g = b = 0.7f + 0.45f * (tiledNoise(u, v, 8, 3, 5) - 0.5f) * 2.0f;
            } else if (name == "road" || name == "asphalt") {
                const float grain = MeshGen::fractalNoise(static_cast<float>(x) * 0.9f, static_cast<float>(y) * 0.9f, 11, 1);
                const float patch = tiledNoise(u, v, 4, 5, 3);
                r = g = b = 0.78f + 0.2f * (grain - 0.5f) + 0.12f * (patch - 0.5f);
                b += 0.02f;
                if (name == "road") {
                    // Painted, not tinted: dark asphalt and white paint in the texture itself, so
                    // the material colour stays near white. One tile is the whole width of a
                    // two-lane road: solid edge lines and a dashed centre line (the dash on the
                    // first half of the tile's length).
                    r = g = b = r * 0.42f;
                    const bool edge = (u > 0.035f && u < 0.055f) || (u > 0.945f && u < 0.965f);
                    const bool centre = u > 0.49f && u < 0.51f && v < 0.5f;
                    if (edge || centre) r = g = b = 0.8f + 0.15f * (grain - 0.5f);
                }
            } else if (name == "dirt") {
                // Soil with soft-edged stones: the stones come from tiled noise a few pixels
                // across, faded in over a band of values, so no single pixel pops out up close
                // and the texture still tiles.
                const float n = tiledNoise(u, v, 6, 17, 5);
                const float stones = tiledNoise(u, v, 48, 23, 2);
                const float grit = tiledNoise(u, v, 96, 41, 1);
                const float stone = glm::smoothstep(0.62f, 0.74f, stones);
                const float lum = 0.72f + 0.5f * (n - 0.5f) + 0.08f * (grit - 0.5f) + 0.1f * stone;
                r = lum * (1.04f - 0.06f * stone);
                g = lum;
                b = lum * (0.92f + 0.05f * stone);
            } else { // grass
                // Blades along one way, clumps, and a slow drift between fresh and drier
                // green so a field is not one flat colour.
                const float n = tiledNoise(u, v, 8, 29, 5);
                const float blade = MeshGen::fractalNoise(static_cast<float>(x) * 1.3f, static_cast<float>(y) * 0.35f, 31, 1);
                const float dry = tiledNoise(u, v, 3, 37, 3);
                const float lum = 0.70f + 0.32f * (n - 0.5f) + 0.18f * (blade - 0.5f);
                r = lum * (0.95f + 0.12f * (dry - 0.5f));
                g = lum * 1.03f;
                b = lum * (0.82f - 0.06f * (dry - 0.5f));
            }
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = byte(r);
            p[1] = byte(g);
            p[2] = byte(b);
            p[3] = 255;
        }
    }
    return image;
}

} // namespace platform
