// Tiling value noise; see tiled_noise.h.
#include "platform/render/tiled_noise.h"

#include "platform/render/mesh_generator.h"

#include <cmath>

namespace platform {

// Builds lookup tables once per octave and blends them for each sample. The constructor fills the
// corner values and one step per pixel; at() indexes the same steps by x and by y without a bounds
// check, so both must be below the size given here. Wrapping the last cell's second corner to 0
// makes the tile's edges meet.
TiledNoise::TiledNoise(int period, int seed, int octaves, int size) {
    int p = period < 1 ? 1 : period;
    float amplitude = 0.5f;
    for (int o = 0; o < octaves; ++o) {
        Octave octave;
        octave.period = p;
        octave.corners.resize(static_cast<std::size_t>(p) * static_cast<std::size_t>(p));
        for (int cy = 0; cy < p; ++cy) {
            for (int cx = 0; cx < p; ++cx) {
                // A corner's value is one octave of the meshes' value noise at the middle of
                // its lattice cell.
                octave.corners[static_cast<std::size_t>(cy) * p + cx] =
                    MeshGen::fractalNoise(static_cast<float>(cx) + 0.5f, static_cast<float>(cy) + 0.5f, seed + o, 1);
            }
        }
        for (int i = 0; i < size; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(size) * static_cast<float>(p);
            const int c = static_cast<int>(std::floor(f));
            float t = f - static_cast<float>(c);
            // Smoothstep: the slope is zero at both ends, so neighbouring cells join without a
            // crease. A t of 0.125 becomes about 0.043.
            t = t * t * (3.0f - 2.0f * t);
            const int cell = ((c % p) + p) % p;
            // With period 8 and size 256, pixel 100 falls at 3.125, between corners 3 and 4; pixel
            // 255 falls at about 7.97, between corners 7 and 0.
            octave.steps.push_back({cell, cell + 1 == p ? 0 : cell + 1, t});
        }
        octaves_.push_back(std::move(octave));
        norm_ += amplitude;
        amplitude *= 0.5f;
        p *= 2;
    }
}

float TiledNoise::at(int x, int y) const {
    float sum = 0.0f, amplitude = 0.5f;
    for (const Octave& octave : octaves_) {
        const Step& sx = octave.steps[static_cast<std::size_t>(x)];
        const Step& sy = octave.steps[static_cast<std::size_t>(y)];
        const float* row0 = &octave.corners[static_cast<std::size_t>(sy.cell) * octave.period];
        const float* row1 = &octave.corners[static_cast<std::size_t>(sy.next) * octave.period];
        const float value = glm::mix(glm::mix(row0[sx.cell], row0[sx.next], sx.blend),
                                     glm::mix(row1[sx.cell], row1[sx.next], sx.blend), sy.blend);
        sum += amplitude * value;
        amplitude *= 0.5f;
    }
    // Dividing by the summed amplitudes (0.875 for three octaves) keeps the result within the
    // corners' range.
    return norm_ > 0.0f ? sum / norm_ : 0.0f;
}

} // namespace platform
