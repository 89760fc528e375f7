// Skinned meshes in GLES 3; see gl_skinned_meshes.h.
#include "platform/render/gl_skinned_meshes.h"
#include "platform/render/gl_context_loss.h"

#include "platform/render/gl_shaders.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace platform {

namespace {

// The uniform buffer slot where the palette buffer is bound and where program() points the
// shader's BonePalette block; a block that is never assigned a slot reads slot 0 too, by the GL
// default.
constexpr GLuint kPaletteBinding = 0;

// The palette block and the blend shared by both vertex shaders.
#define VELOCORE_SKIN_HEADER                                                                                    \
    "layout(location = 0) in vec3 aPosition;\n"                                                                 \
    "layout(location = 1) in vec3 aNormal;\n"                                                                   \
    "layout(location = 2) in vec2 aUv;\n"                                                                       \
    "layout(location = 3) in vec4 aColor;\n"                                                                    \
    "layout(location = 4) in vec4 aBones;\n"                                                                    \
    "layout(location = 5) in vec4 aWeights;\n"                                                                  \
    "layout(std140) uniform BonePalette { mat4 uBones[64]; };\n"                                                \
    "mat4 skinMatrix() {\n"                                                                                     \
    "    return uBones[int(aBones.x)] * aWeights.x + uBones[int(aBones.y)] * aWeights.y\n"                      \
    "         + uBones[int(aBones.z)] * aWeights.z + uBones[int(aBones.w)] * aWeights.w;\n"                     \
    "}\n"

// The lit variant's vertex shader (GlLitPrograms puts the version and #define lines first).
const char* const skinnedVertexBody = VELOCORE_SKIN_HEADER R"(
uniform mat4 uModel;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
)" VELOCORE_LIT_SHADOW_VERTEX R"(
void main() {
    mat4 skin = skinMatrix();
    vec4 world = uModel * (skin * vec4(aPosition, 1.0));
    vWorld = world.xyz;
    // Bones turn and move, never stretch: their rotation part serves for normals.
    vNormal = mat3(uModel) * (mat3(skin) * aNormal);
    vUv = aUv;
    vColor = aColor;
    shadowCoordinates(world.xyz, vNormal);
    gl_Position = uViewProjection * world;
}
)";

// The palette moves a vertex within the mesh's own space first, so a single matrix, light box
// times model, does the rest. The #version line has to stay at the very start of the string.
const char* const skinnedShadowVertexShader = "#version 300 es\n" VELOCORE_SKIN_HEADER R"(
uniform mat4 uLightModel;
void main() { gl_Position = uLightModel * (skinMatrix() * vec4(aPosition, 1.0)); }
)";

unsigned program(const char* vs, const char* fs, const char* name) {
    std::string error;
    const unsigned p = gl::buildProgram(vs, fs, error);
    if (!p) throw std::runtime_error(std::string("the ") + name + " shader does not build: " + error);
    // A program without an active block of this name gives GL_INVALID_INDEX, and passing that on
    // would raise a GL error.
    const GLuint block = glGetUniformBlockIndex(p, "BonePalette");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(p, block, kPaletteBinding);
    return p;
}

// Tests a sphere against the six planes of the view volume. It errs towards drawing: a sphere just
// outside a corner can still pass.
bool visible(const Matrix4& viewProjection, const Matrix4& model, const Vector3& lo, const Vector3& hi) {
    // Skinned limbs reach past their bind bounds; a generous sphere keeps them from popping.
    const Vector3 centre = Vector3(model * Vector4((lo + hi) * 0.5f, 1.0f));
    // The whole diagonal, not half. Bounds of 0.6 x 1.8 x 0.4 have a diagonal of about 1.94, so
    // the radius is 2.44 where a tight sphere would have 0.97. The model's scale is not applied.
    // Keep this the same as in sphere().
    const float radius = glm::length(hi - lo) + 0.5f;
    // glm stores columns; after the transpose t[0] to t[3] are the rows that give clip x, y, z and
    // w.
    const Matrix4 t = glm::transpose(viewProjection);
    for (int i = 0; i < 6; ++i) {
        // Inside means -w <= x <= w, and likewise for y and z. So i = 0 gives w + x >= 0, i = 1
        // gives w - x >= 0, and 4 and 5 do the same for z.
        Vector4 plane = t[3] + (i % 2 == 0 ? 1.0f : -1.0f) * t[i / 2];
        // With a unit normal the dot product below is a true distance, which can be compared with
        // the radius.
        plane /= glm::length(Vector3(plane));
        if (glm::dot(Vector3(plane), centre) + plane.w < -radius) return false;
    }
    return true;
}

} // namespace

GlSkinnedMeshes::GlSkinnedMeshes() {
    lit_ = std::make_unique<GlLitPrograms>(skinnedVertexBody, "skinned lit");
    shadowProgram_ = program(skinnedShadowVertexShader, gl::shadowFragmentShader, "skinned shadow");
    glGenBuffers(1, &paletteBuffer_);
    glBindBuffer(GL_UNIFORM_BUFFER, paletteBuffer_);
    // Room for a full palette, filled later item by item. The shader's block declares 64 matrices
    // of 64 bytes, 4096 in all, and the bound buffer must cover the block even when an item has
    // fewer bones.
    glBufferData(GL_UNIFORM_BUFFER, kMaxBones * sizeof(Matrix4), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

// After a context loss the old names mean nothing, and deleting them could hit new objects that
// were given the same numbers.
GlSkinnedMeshes::~GlSkinnedMeshes() {
    forgetMeshes();
    if (GlContextLoss::namesLost()) return;
    glDeleteBuffers(1, &paletteBuffer_);
    glDeleteProgram(shadowProgram_);
}

// Meshes are built and uploaded again by mesh() when next asked for; references it returned
// earlier are dead after this.
void GlSkinnedMeshes::forgetMeshes() {
    for (auto& [key, m] : meshes_) m.release();
    meshes_.clear();
}

// Builds and uploads a mesh the first time its key is seen, then serves it from the cache. The key
// alone decides, so changed geometry needs a new key or forgetMeshes().
const GlSkinnedMeshes::GpuMesh& GlSkinnedMeshes::mesh(const SkinnedDrawItem& item) {
    auto it = meshes_.find(item.meshKey);
    if (it != meshes_.end()) return it->second;
    const SkinnedMeshData data = item.build ? item.build() : SkinnedMeshData{};
    // Each row is attribute location, number of floats and offset, and must agree with the layout
    // lines in VELOCORE_SKIN_HEADER.
    GpuMesh m = GlMeshBuffers::upload(data.vertices.data(), data.vertices.size(), sizeof(SkinnedVertex), data.indices,
                                      {{0, 3, offsetof(SkinnedVertex, position)},
                                       {1, 3, offsetof(SkinnedVertex, normal)},
                                       {2, 2, offsetof(SkinnedVertex, uv)},
                                       {3, 4, offsetof(SkinnedVertex, color)},
                                       {4, 4, offsetof(SkinnedVertex, bones)},
                                       {5, 4, offsetof(SkinnedVertex, weights)}});
    data.bounds(m.boundsMin, m.boundsMax);
    return meshes_.emplace(item.meshKey, m).first->second;
}

// Overwrites the start of the one shared buffer. Bones past kMaxBones are dropped, and entries
// past a short palette keep the previous item's matrices, so vertices may only name bones their
// palette has.
void GlSkinnedMeshes::uploadPalette(const std::vector<Matrix4>& palette) {
    const std::size_t count = std::min<std::size_t>(palette.size(), kMaxBones);
    glBindBuffer(GL_UNIFORM_BUFFER, paletteBuffer_);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(Matrix4)), palette.data());
    glBindBufferBase(GL_UNIFORM_BUFFER, kPaletteBinding, paletteBuffer_);
}

// Lets GlShadowPass decide whether a caster stays inside the near cascade. False means an empty
// mesh, with both outputs left untouched.
bool GlSkinnedMeshes::sphere(const SkinnedDrawItem& item, Vector3& centre, float& radius) {
    const GpuMesh& m = mesh(item);
    if (m.indexCount == 0) return false;
    centre = Vector3(item.model * Vector4((m.boundsMin + m.boundsMax) * 0.5f, 1.0f));
    radius = glm::length(m.boundsMax - m.boundsMin) + 0.5f;
    return true;
}

// Draws into whatever framebuffer, viewport and depth state the caller has set. An empty `only`
// means every caster; otherwise it needs one entry per item.
void GlSkinnedMeshes::drawShadows(const std::vector<SkinnedDrawItem>& items, const Matrix4& lightViewProjection,
                                  const std::vector<bool>& only) {
    if (items.empty()) return;
    glUseProgram(shadowProgram_);
    const GLint location = glGetUniformLocation(shadowProgram_, "uLightModel");
    for (std::size_t i = 0; i < items.size(); ++i) {
        const SkinnedDrawItem& item = items[i];
        if (!item.castShadows || (!only.empty() && !only[i])) continue;
        const GpuMesh& m = mesh(item);
        if (m.indexCount == 0 || !visible(lightViewProjection, item.model, m.boundsMin, m.boundsMax)) continue;
        uploadPalette(item.palette);
        const Matrix4 lightModel = lightViewProjection * item.model;
        glUniformMatrix4fv(location, 1, GL_FALSE, &lightModel[0][0]);
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
    }
}

// Collects the distinct shader variants these items need, without touching meshes: terms 5, 5 and
// 9 give a list of 5 and 9. The terms must be worked out just as in draw(), or the variants listed
// are not the ones used.
void GlSkinnedMeshes::prepare(const std::vector<SkinnedDrawItem>& items, unsigned shadowTerms, bool plainShading) {
    preparedTerms_.clear();
    seeThroughTerms_.clear();
    for (const SkinnedDrawItem& item : items) {
        const unsigned terms = shadowTerms | GlLitPrograms::materialTerms(item.material.roughness,
                                                                          item.material.metallic, plainShading);
        // A see-through item goes into both lists, an opaque one only into the first.
        for (std::vector<unsigned>* list : {&preparedTerms_, item.material.opacity < 1.0f ? &seeThroughTerms_ : nullptr}) {
            if (list && std::find(list->begin(), list->end(), terms) == list->end()) list->push_back(terms);
        }
    }
}

// Draws one triangle with a variant, since drivers may put off part of a shader's work until its
// first draw. Returns false, having drawn nothing, when no item has a triangle.
bool GlSkinnedMeshes::warmUp(const std::vector<SkinnedDrawItem>& items, unsigned terms, bool seeThrough) {
    const GpuMesh* any = nullptr;
    for (const SkinnedDrawItem& item : items) {
        const GpuMesh& m = mesh(item);
        if (m.indexCount >= 3) {
            any = &m;
            break;
        }
    }
    if (!any) return false;
    // The block needs a buffer behind it for the draw, though no palette is uploaded here and the
    // bones may be anything.
    glBindBufferBase(GL_UNIFORM_BUFFER, kPaletteBinding, paletteBuffer_);
    glBindTexture(GL_TEXTURE_2D, 0);
    lit_->use(terms, seeThrough);
    glBindVertexArray(any->vao);
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
    return true;
}

// Returns how many items were drawn, after culling. beginFrame() hands over the frame's state
// before use() picks a variant for each item.
std::size_t GlSkinnedMeshes::draw(const std::vector<SkinnedDrawItem>& items, const LitFrameState& s,
                                  unsigned shadowTerms, bool plainShading, bool seeThrough) {
    if (items.empty()) return 0;
    lit_->beginFrame(s);
    std::size_t draws = 0;
    for (const SkinnedDrawItem& item : items) {
        const GpuMesh& m = mesh(item);
        if (m.indexCount == 0 || !visible(s.viewProjection, item.model, m.boundsMin, m.boundsMax)) continue;
        const unsigned terms =
            shadowTerms | GlLitPrograms::materialTerms(item.material.roughness, item.material.metallic, plainShading);
        const GlLitPrograms::DrawUniforms& u = lit_->use(terms, seeThrough);
        // Rewriting the same buffer between draws works because GL keeps command order: each draw
        // reads the palette uploaded just before it.
        uploadPalette(item.palette);
        glUniformMatrix4fv(u.model, 1, GL_FALSE, &item.model[0][0]);
        glUniform3fv(u.color, 1, &item.material.color.x);
        glUniform1f(u.roughness, item.material.roughness);
        glUniform1f(u.metallic, item.material.metallic);
        glUniform1f(u.emission, item.material.emission);
        // A mirroring model turns the winding round: a scale of (-1, 1, 1) has determinant -1, so
        // its front faces become counter-clockwise.
        glFrontFace(glm::determinant(glm::mat3(item.model)) < 0.0f ? GL_CCW : GL_CW);
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
        ++draws;
    }
    // A mirrored last item would otherwise leave its winding set for whatever is drawn next.
    glFrontFace(GL_CW);
    return draws;
}

} // namespace platform
