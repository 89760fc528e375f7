// TiledNoise: smooth value noise over the pixels of one square texture tile that wraps at
// its edges, for the generated textures (TextureGenerator). Octave o has `period` << o
// cells across the tile; each cell corner holds one lattice value. Everything a sample
// needs that depends on one axis alone (its cell on that axis and its blend weight), and
// the lattice values of every octave, are worked out once when the noise is made, so a
// sample costs a few table reads and blends instead of the sixteen hashes its four corners
// would take each time.
#pragma once

#include <vector>

namespace platform {

class TiledNoise {
public:
    // `period` cells across the tile at the first octave (at least 1), each further octave
    // twice as many, its lattice drawn from seed + octave; sampled at `size` x `size` pixels.
    TiledNoise(int period, int seed, int octaves, int size);

    // The noise in [0, 1] at pixel (x, y), 0 <= x, y < size: at (x, y) / size across a tile
    // spanning [0, 1) both ways.
    float at(int x, int y) const;

private:
    struct Step { // where one pixel column (or row) falls on an octave's lattice
        int cell = 0, next = 0; // the corners either side, wrapped into the tile
        float blend = 0.0f;     // smoothed share of the second
    };
    struct Octave {
        int period = 1;
        std::vector<float> corners; // period x period, row by row
        std::vector<Step> steps;    // one per pixel along an axis (the same both ways)
    };
    std::vector<Octave> octaves_;
    float norm_ = 0.0f; // the octaves' amplitudes summed
};

} // namespace platform
