// The tiling noise of the generated textures, checked against the noise written out the
// plain way: each sample's four corners drawn from the meshes' value noise there and then.
// Its tables must give the very same floats (the textures' bytes and so their cached files
// depend on it) at every pixel, across the tile's wrap and at sizes that are not a multiple
// of the period.
#include "platform/render/tiled_noise.h"

#include "platform/render/mesh_generator.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

float plainTiledNoise(float x, float y, int period, int seed, int octaves) {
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

} // namespace

TEST(TiledNoise, MatchesTheNoiseWorkedOutPerSampleBitForBit) {
    struct Case {
        int period, seed, octaves, size;
    };
    const Case cases[] = {
        {8, 3, 5, 256},  // the plain noise texture: the finest octave has 128 cells, two pixels each
        {6, 17, 5, 100}, // a period that does not divide the size, so pixels land anywhere in a cell
        {96, 41, 1, 64}, // more cells than pixels: every sample skips cells
        {3, 37, 3, 7},   // a small odd tile
        {1, 0, 2, 1},    // one pixel, one cell: every corner wraps onto the same one
    };
    for (const Case& c : cases) {
        const TiledNoise noise(c.period, c.seed, c.octaves, c.size);
        int mismatches = 0;
        for (int y = 0; y < c.size; ++y) {
            for (int x = 0; x < c.size; ++x) {
                const float u = static_cast<float>(x) / static_cast<float>(c.size);
                const float v = static_cast<float>(y) / static_cast<float>(c.size);
                const float want = plainTiledNoise(u, v, c.period, c.seed, c.octaves);
                const float got = noise.at(x, y);
                if (got != want && ++mismatches <= 3) {
                    ADD_FAILURE() << "period " << c.period << " size " << c.size << " at " << x << "," << y << ": "
                                  << got << " against " << want;
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << "period " << c.period << ", seed " << c.seed << ", size " << c.size;
    }
}
