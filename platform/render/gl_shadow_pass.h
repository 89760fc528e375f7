// GlShadowPass: the sun's shadow map, two cascades side by side in one depth texture
// (the far one, the world's shadows, full size on the left; the near one round the bike,
// half size on its right). Each cascade is drawn again only when its box or something that
// casts into it has moved. GlRenderer owns one and draws it before the lit meshes, which
// read the texture.
#pragma once

#include "platform/render/frame_scene.h"
#include "platform/render/gl_mesh_buffers.h"

#include <cstdint>
#include <functional>

namespace platform {

class GlSkinnedMeshes;

class GlShadowPass {
public:
    // Metres the shadow box reaches along the sun, and the depth bias of the shadow test, metres.
    static constexpr float kDepthRange = 400.0f;
    static constexpr float kBias = 0.03f;

    // Throws std::runtime_error when the shader does not build. Needs a current context.
    GlShadowPass();
    ~GlShadowPass();
    GlShadowPass(const GlShadowPass&) = delete;
    GlShadowPass& operator=(const GlShadowPass&) = delete;

    // Makes a new map `size` texels high (0: none); falls back to none, with a warning, when
    // the driver cannot give one.
    void resize(int size);
    void release();
    int size() const { return size_; }
    unsigned texture() const { return texture_; }

    // The shadow box of `radius` metres whose middle is `ahead` metres in front of the camera,
    // drawn `texels` across.
    static Matrix4 viewProjection(const FrameScene& frame, float radius, float ahead, int texels);

    using MeshLookup = std::function<const GlMeshBuffers&(const DrawItem&)>;
    // Each cascade into its part of the map, unless nothing that casts into it has moved
    // since the last time. Leaves the shadow framebuffer bound.
    void render(const FrameScene& frame, const Matrix4& nearLightViewProjection, const Matrix4& lightViewProjection,
                const MeshLookup& mesh, GlSkinnedMeshes& skinned);

    // Shadow map passes drawn so far, of one or both cascades.
    long long passes() const { return passes_; }

private:
    unsigned program_ = 0, framebuffer_ = 0, texture_ = 0;
    int size_ = 0;
    // What each cascade holds: its box and its casters' poses.
    std::uint64_t nearKey_ = 0, farKey_ = 0;
    bool valid_ = false;
    long long passes_ = 0;
};

} // namespace platform
