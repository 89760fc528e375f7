// GlSkinnedMeshes: the part of the GLES 3 renderer that draws skinned meshes. The
// bone palette goes into a uniform block (up to kMaxBones matrices) and the vertex
// shader blends up to four bones a vertex; the fragment shading is the lit
// program's, so a skinned rider is lit, fogged and shadowed like everything else.
// Called by GlRenderer inside its shadow and main passes, with its GL context current.
#pragma once

#include "platform/render/frame_scene.h"
#include "platform/render/gl_mesh_buffers.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// What the main pass has set up for its lit program, handed to the skinned one.
struct LitFrameState {
    Matrix4 viewProjection{1.0f}, lightViewProjection{1.0f};
    Vector3 toSun{0.0f, 1.0f, 0.0f}, sunColor{1.0f}, skyAmbient{0.5f}, groundAmbient{0.3f}, cameraPosition{0.0f},
        fogColor{0.7f};
    Vector2 fogRange{100.0f, 400.0f};
    bool shadowOn = false;
    float shadowTexel = 0.0f, shadowDepthBias = 0.0f;
    Matrix4 nearLightViewProjection{1.0f};
    Vector2 shadowNormalOffset{0.0f}; // metres, near and far cascade
    Vector3 skyTop{0.3f, 0.5f, 0.8f}, skyHorizon{0.7f, 0.8f, 0.9f};
    float exposure = 1.0f;
    std::vector<Vector4> contacts;
};

class GlSkinnedMeshes {
public:
    static constexpr int kMaxBones = 64;

    // Throws std::runtime_error when a shader does not build.
    GlSkinnedMeshes();
    ~GlSkinnedMeshes();
    GlSkinnedMeshes(const GlSkinnedMeshes&) = delete;
    GlSkinnedMeshes& operator=(const GlSkinnedMeshes&) = delete;

    // Into the bound shadow map, with the shadow pass's state (polygon offset, no culling).
    void drawShadows(const std::vector<SkinnedDrawItem>& items, const Matrix4& lightViewProjection);
    // Into the bound frame target; the shadow map is on texture unit 1. Returns the draw count.
    std::size_t draw(const std::vector<SkinnedDrawItem>& items, const LitFrameState& state);
    void forgetMeshes();

private:
    using GpuMesh = GlMeshBuffers;
    const GpuMesh& mesh(const SkinnedDrawItem& item);
    void uploadPalette(const std::vector<Matrix4>& palette);

    unsigned litProgram_ = 0, shadowProgram_ = 0, paletteBuffer_ = 0;
    std::unordered_map<std::string, GpuMesh> meshes_;
};

} // namespace platform
