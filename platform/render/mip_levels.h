// MipLevels: the smaller levels of a texture's mip chain, made on the CPU. Each texel of a
// level is the 2 x 2 texels under it averaged as two halvings, across and then down, each
// rounded half up: the chain a GPU's own mipmap generation gives (Mesa's to the bit), without
// the compile of the driver's blit program that glGenerateMipmap costs on a start, 50 ms on
// a software rasteriser. An odd size keeps its last row or column (the level is half the
// size, rounded down, at least one texel).
#pragma once

#include "platform/render/texture_generator.h"

namespace platform {

class MipLevels {
public:
    // The next level down: half the size in each direction (at least 1).
    static TextureImage half(const TextureImage& image);
};

} // namespace platform
