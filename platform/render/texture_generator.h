// Generated textures: the surface patterns a material can ask for by name.
// Greyish patterns around mid-grey, so the material colour keeps its hue; they
// tile seamlessly.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

struct TextureImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // row by row, 4 bytes a pixel

    bool empty() const { return rgba.empty(); }
};

class TextureGenerator {
public:
    // Bump whenever a pattern changes: cached copies of older versions are then ignored.
    static constexpr int version = 2;

    // "checker", "noise", "asphalt", "dirt", "grass" or "road" (asphalt with white edge lines
    // and a dashed centre line: one tile spans the road's width; set textureScale to
    // 1 / width); any other name gives an empty image.
    static TextureImage generate(std::string_view name, int size = 256);
    static bool known(std::string_view name);
};

} // namespace platform
