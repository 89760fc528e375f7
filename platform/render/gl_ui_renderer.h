// GlUiRenderer: draws the frame's 2D list (retained UI and immediate GUI) over the
// window's framebuffer, one draw call per batch, with the pictures uploaded once per
// version: a batch with a texture through the textured program, one without through the
// plain-colour program that also cuts round shapes. Needs a current GL context for its
// whole life.
#pragma once

#include "platform/ui/draw_list.h"

#include <cstdint>
#include <unordered_map>

namespace platform {

class GlUiRenderer {
public:
    // Throws std::runtime_error when the shader does not build.
    GlUiRenderer();
    ~GlUiRenderer();
    GlUiRenderer(const GlUiRenderer&) = delete;
    GlUiRenderer& operator=(const GlUiRenderer&) = delete;

    // Draws into the bound framebuffer, `width` x `height` pixels.
    void draw(const DrawList& list, int width, int height);
    std::size_t lastDrawCalls() const { return lastDrawCalls_; }

private:
    unsigned texture(const TexturePixels& pixels);

    unsigned program_ = 0, plainProgram_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    int screenLocation_ = -1, textureLocation_ = -1, uvScaleLocation_ = -1, plainScreenLocation_ = -1;
    struct Uploaded {
        unsigned name = 0;
        std::uint64_t version = 0;
        long long lastUsed = 0;
    };
    std::unordered_map<std::uint64_t, Uploaded> textures_;
    long long frame_ = 0;
    std::size_t lastDrawCalls_ = 0;
};

} // namespace platform
