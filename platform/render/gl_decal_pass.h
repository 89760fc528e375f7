// GlDecalPass: draws every ground mark of a frame (FrameScene::decals) after the opaque
// meshes, instanced: the marks the fog cannot reach in one call through a program without
// fog, the others in a second with it. Marks pull toward the camera in depth
// (polygon offset, on top of the lift the marks are placed with), so they never fight
// the ground; they blend by the darker colour, so overlapping marks of a long skid do
// not stack into blotches and a fading mark sinks back into the ground under it.
#pragma once

#include "platform/render/frame_scene.h"

#include <vector>

namespace platform {

class GlDecalPass {
public:
    // Throws std::runtime_error when the shader does not build. Needs a current context.
    GlDecalPass();
    ~GlDecalPass();
    GlDecalPass(const GlDecalPass&) = delete;
    GlDecalPass& operator=(const GlDecalPass&) = delete;

    // Draws into the bound framebuffer with its depth; returns the draw calls made (0 to 2)
    // that can show (the first frame without marks makes two that cannot).
    int draw(const FrameScene& frame, const Matrix4& viewProjection, const Vector2& fogRange);
    // Whether the pass has been drawn once (for real, or to have the driver compile it).
    bool warmedUp() const { return warmedUp_; }

    // True when no corner of the mark can be as far from the camera as the fog's start
    // (metres), so the fog leaves it as it is.
    static bool clearOfFog(const DecalInstance& decal, const Vector3& camera, float fogStart);

private:
    void bindInstances(std::size_t first);

    struct Program {
        unsigned name = 0;
        int viewProjection = -1, cameraPosition = -1, fogColor = -1, fogRange = -1;
    };
    Program programs_[2]; // without fog, with it
    unsigned vao_ = 0, quadVbo_ = 0, instanceVbo_ = 0;
    std::vector<DecalInstance> ordered_; // this frame's marks, those clear of the fog first
    std::vector<DecalInstance> fogged_;  // this frame's marks the fog reaches, while sorting
    bool warmedUp_ = false; // drawn once, for real or to have the driver compile it
};

} // namespace platform
