// DrawList: the one list of 2D geometry a frame hands to the renderer: the retained
// UI first, then what OnGUI drew. Screen pixels with the origin at the upper left and
// y down; each batch is a run of triangles with one texture, or with none: plain
// vertex colours, round shapes cut out of their quads by the 2D shader. Plain data, so
// tests and the dump read what would be drawn without a GPU.
#pragma once

#include "platform/ui/texture2d.h"

#include <cstdint>
#include <vector>

namespace platform {

struct UiVertex {
    float x, y;        // pixels, upper-left origin
    float u, v;        // texture coordinates, 0..1, v down
    std::uint32_t rgba; // 0xAABBGGRR (bytes r, g, b, a in memory)
    // A round shape (plain-colour batches only): the vertex's offset from the shape's centre
    // in pixels, and with d2 its square length at a pixel, the colour's alpha is taken times
    // clamp(outerSlope * (outerSq - d2)) (the outer fade) and clamp(innerSlope * (d2 - innerSq))
    // (the fade into a hole). Squares, so the shader needs no square root: over a fade one
    // pixel wide the slope taken at its solid end is within a few percent of the straight
    // fade even for the smallest dots. The defaults cut nothing.
    float ox = 0.0f, oy = 0.0f;
    float outerSq = 1e30f, outerSlope = 1.0f, innerSq = -1e30f, innerSlope = 1.0f;
};

struct DrawBatch {
    TexturePixels* texture = nullptr; // kept alive by `textures` of the list; none: plain colour
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct DrawList {
    int screenWidth = 0, screenHeight = 0;
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<DrawBatch> batches;
    std::vector<Texture2D> textures; // every texture a batch names, held for the frame

    void clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
        textures.clear();
    }
    bool empty() const { return indices.empty(); }
};

} // namespace platform
