// GlSkinnedMeshes: the part of the GLES 3 renderer that draws skinned meshes. The
// bone palette goes into a uniform block (up to kMaxBones matrices) and the vertex
// shader blends up to four bones a vertex; the fragment shading is the lit
// program's, so a skinned rider is lit, fogged and shadowed like everything else.
// Called by GlRenderer inside its shadow and main passes, with its GL context current.
#pragma once

#include "platform/render/frame_scene.h"
#include "platform/render/gl_lit_programs.h"
#include "platform/render/gl_mesh_buffers.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class GlSkinnedMeshes {
public:
    static constexpr int kMaxBones = 64;

    // Throws std::runtime_error when a shader does not build.
    GlSkinnedMeshes();
    ~GlSkinnedMeshes();
    GlSkinnedMeshes(const GlSkinnedMeshes&) = delete;
    GlSkinnedMeshes& operator=(const GlSkinnedMeshes&) = delete;

    // Into the bound shadow map, with the shadow pass's state (polygon offset, no culling);
    // `only`, when not empty, says which items to draw.
    void drawShadows(const std::vector<SkinnedDrawItem>& items, const Matrix4& lightViewProjection,
                     const std::vector<bool>& only = {});
    // A world sphere round the item in any pose (limbs reach past their bind bounds); false
    // for an item with no mesh.
    bool sphere(const SkinnedDrawItem& item, Vector3& centre, float& radius);
    // Into the bound frame target; the shadow map is on texture unit 1. `shadowTerms`: the
    // cascades the frame reads (GlLitPrograms terms); `plainShading` the quality's; `seeThrough`:
    // the caller has set the see-through blending. Returns the draw count.
    std::size_t draw(const std::vector<SkinnedDrawItem>& items, const LitFrameState& state, unsigned shadowTerms,
                     bool plainShading, bool seeThrough = false);
    // The lit variants these items can ask for: all of them, and those of the see-through ones.
    void prepare(const std::vector<SkinnedDrawItem>& items, unsigned shadowTerms, bool plainShading);
    const std::vector<unsigned>& preparedTerms() const { return preparedTerms_; }
    const std::vector<unsigned>& seeThroughTerms() const { return seeThroughTerms_; }
    bool used(unsigned terms, bool seeThrough) const { return lit_->used(terms, seeThrough); }
    // Draws the variant with these terms once with one of these items' meshes, in the state the
    // caller has set (with the scissor shut), as GlRenderer's warm-up does. False with no mesh to draw.
    bool warmUp(const std::vector<SkinnedDrawItem>& items, unsigned terms, bool seeThrough);
    void beginFrame(const LitFrameState& state) { lit_->beginFrame(state); }
    void forgetMeshes();

private:
    using GpuMesh = GlMeshBuffers;
    const GpuMesh& mesh(const SkinnedDrawItem& item);
    void uploadPalette(const std::vector<Matrix4>& palette);

    std::unique_ptr<GlLitPrograms> lit_;
    std::vector<unsigned> preparedTerms_, seeThroughTerms_;
    unsigned shadowProgram_ = 0, paletteBuffer_ = 0;
    std::unordered_map<std::string, GpuMesh> meshes_;
};

} // namespace platform
