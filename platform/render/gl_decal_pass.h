// GlDecalPass: draws every ground mark of a frame (FrameScene::decals) in one
// instanced call, after the opaque meshes. Marks pull toward the camera in depth
// (polygon offset, on top of the lift the marks are placed with), so they never fight
// the ground; they blend by the darker colour, so overlapping marks of a long skid do
// not stack into blotches and a fading mark sinks back into the ground under it.
#pragma once

#include "platform/render/frame_scene.h"

namespace platform {

class GlDecalPass {
public:
    // Throws std::runtime_error when the shader does not build. Needs a current context.
    GlDecalPass();
    ~GlDecalPass();
    GlDecalPass(const GlDecalPass&) = delete;
    GlDecalPass& operator=(const GlDecalPass&) = delete;

    // Draws into the bound framebuffer with its depth; returns the draw calls made (0 or 1)
    // that can show (the first frame without marks makes one that cannot).
    int draw(const FrameScene& frame, const Matrix4& viewProjection, const Vector2& fogRange);
    // Whether the pass has been drawn once (for real, or to have the driver compile it).
    bool warmedUp() const { return warmedUp_; }

private:
    unsigned program_ = 0, vao_ = 0, quadVbo_ = 0, instanceVbo_ = 0;
    int viewProjection_ = -1, cameraPosition_ = -1, fogColor_ = -1, fogRange_ = -1;
    bool warmedUp_ = false; // drawn once, for real or to have the driver compile it
};

} // namespace platform
