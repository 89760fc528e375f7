// The GLES 3 renderer; see gl_renderer.h.
#include "platform/render/gl_renderer.h"
#include "platform/render/camera.h"
#include "platform/render/gl_context_loss.h"

#include "platform/render/gl_decal_pass.h"
#include "platform/render/gl_frustum.h"
#include "platform/render/gl_shadow_pass.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/gl_skinned_meshes.h"
#include "platform/render/mip_levels.h"
#include "platform/render/texture_cache.h"
#include "platform/core/log.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <stdexcept>

namespace platform {

namespace {

// The engine's view looks along +z with x to the right; GL's looks along -z.
const Matrix4 kFlipZ = glm::scale(Matrix4(1.0f), Vector3(1.0f, 1.0f, -1.0f));

Matrix4 viewMatrix(const ViewPoint& v) {
    return kFlipZ * glm::inverse(glm::translate(Matrix4(1.0f), v.position) * glm::mat4_cast(v.rotation));
}

bool isSoftwareRenderer() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = name ? name : "";
    for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "swrast"}) {
        if (renderer.find(soft) != std::string::npos) return true;
    }
    return false;
}

unsigned program(const char* vs, const char* fs, const char* name) {
    std::string error;
    const unsigned p = gl::buildProgram(vs, fs, error);
    if (!p) throw std::runtime_error(std::string("the ") + name + " shader does not build: " + error);
    return p;
}

} // namespace

GlRenderer::GlRenderer() {
    lit_ = std::make_unique<GlLitPrograms>(gl::litVertexBody, "lit");
    shadows_ = std::make_unique<GlShadowPass>();
    skyProgram_ = program(gl::skyVertexShader, gl::skyFragmentShader, "sky");
    lineProgram_ = program(gl::lineVertexShader, gl::lineFragmentShader, "line");
    upscaleProgram_ = program(gl::upscaleVertexShader, gl::upscaleFragmentShader, "upscale");
    copyProgram_ = program(gl::copyVertexShader, gl::copyFragmentShader, "copy");
    overlayProgram_ = program(gl::overlayVertexShader, gl::lineFragmentShader, "overlay");
    softwareGl_ = isSoftwareRenderer();
    decals_ = std::make_unique<GlDecalPass>();
    skinned_ = std::make_unique<GlSkinnedMeshes>();
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
}

GlRenderer::~GlRenderer() {
    decals_.reset();
    lit_.reset();
    forgetMeshes();
    skinned_.reset();
    targets_.release();
    shadows_.reset();
    if (GlContextLoss::namesLost()) return;
    for (auto& [name, id] : textures_) glDeleteTextures(1, &id);
    glDeleteBuffers(1, &lineVbo_);
    glDeleteVertexArrays(1, &lineVao_);
    glDeleteVertexArrays(1, &emptyVao_);
    for (unsigned p : {skyProgram_, lineProgram_, upscaleProgram_, copyProgram_, overlayProgram_}) {
        glDeleteProgram(p);
    }
}

void GlRenderer::setQuality(const QualityLevel& level) {
    if (level.shadowMapSize != quality_.shadowMapSize || level.msaaSamples != quality_.msaaSamples) {
        targetsDirty_ = true;
    }
    const bool filterChanged = level.trilinearTextures != quality_.trilinearTextures;
    quality_ = level;
    if (filterChanged) {
        for (const auto& [name, id] : textures_) {
            if (!id) continue;
            glBindTexture(GL_TEXTURE_2D, id);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter());
        }
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

int GlRenderer::minFilter() const {
    return quality_.trilinearTextures ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
}

void GlRenderer::finish() { glFinish(); }

long long GlRenderer::shadowPasses() const { return shadows_->passes(); }

void GlRenderer::forgetMeshes() {
    for (auto& [key, m] : meshes_) m.release();
    meshes_.clear();
    if (skinned_) skinned_->forgetMeshes();
}

void GlRenderer::forgetTextures() {
    for (auto& [name, id] : textures_) glDeleteTextures(1, &id);
    textures_.clear();
}

const GlRenderer::GpuMesh& GlRenderer::mesh(const DrawItem& item) {
    auto it = meshes_.find(item.meshKey);
    if (it != meshes_.end()) return it->second;
    const MeshData data = item.build ? item.build() : MeshData{};
    GpuMesh m = GlMeshBuffers::upload(data.vertices.data(), data.vertices.size(), sizeof(MeshVertex), data.indices,
                                      {{0, 3, offsetof(MeshVertex, position)},
                                       {1, 3, offsetof(MeshVertex, normal)},
                                       {2, 2, offsetof(MeshVertex, uv)},
                                       {3, 4, offsetof(MeshVertex, color)}});
    data.bounds(m.boundsMin, m.boundsMax);
    return meshes_.emplace(item.meshKey, m).first->second;
}

unsigned GlRenderer::texture(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    const TextureImage image = TextureCache::get(name);
    unsigned id = 0;
    if (!image.empty()) {
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.rgba.data());
        // The chain made here rather than by glGenerateMipmap (see mip_levels.h).
        TextureImage level = MipLevels::half(image);
        for (int i = 1;; ++i) {
            glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         level.rgba.data());
            if (level.width == 1 && level.height == 1) break;
            level = MipLevels::half(level);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    } else {
        Log::warning("renderer: no generated texture named '" + name + "'; drawing without one");
    }
    textures_.emplace(name, id);
    return id;
}

void GlRenderer::ensureTargets(int width, int height) {
    if (!targetsDirty_ && width == targets_.width() && height == targets_.height()) return;
    // On a software rasteriser every sample is shaded work on the CPU, for edges a quarter of
    // a pixel smoother: not worth it there.
    targets_.create(width, height, softwareGl_ ? 0 : quality_.msaaSamples);
    shadows_->resize(quality_.shadowMapSize);
    haveFrame_ = false;
    targetsDirty_ = false;
}

namespace {

// The near cascade: metres round the bike in front of the chase camera (at most half the
// far one), its middle this share of its radius ahead of the camera.
constexpr float kNearShadowRadius = 9.0f;
constexpr float kNearShadowAhead = 0.55f;
// The sky's ground half is the ground ambient dimmed by this share.
constexpr float kSkyGroundShade = 0.8f;
// Fog starts no later than this share of the way to where it ends.
constexpr float kLatestFogStart = 0.9f;
// A software rasteriser keeps every triangle drawn since the last flush, set up and sorted
// into the screen's tiles, until it rasterises them at the flush: for the whole solid pass
// of a large level (75k triangles) that store was the largest thing a frame allocated,
// about 15 MB. So there the work is handed over every this many triangles, which keeps the
// store to a slice of that for no frame time we could measure. A GPU (a phone's tiling one
// above all) would pay for a flush in the middle of a pass, so it is not done there.
constexpr std::size_t kSoftwareFlushTriangles = 8192;

} // namespace

void GlRenderer::drawSky(const FrameScene& frame, const Matrix4& view, const Matrix4& projection,
                         const Vector3& toSun) {
    // Last, behind everything: only the pixels nothing else covered (depth still at the
    // far plane, where the sky's triangle lies) are shaded.
    const Environment& env = frame.environment;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(skyProgram_);
    Matrix4 rotationOnly = view;
    rotationOnly[3] = Vector4(0.0f, 0.0f, 0.0f, 1.0f);
    const Matrix4 inverseSky = glm::inverse(projection * rotationOnly);
    glUniformMatrix4fv(glGetUniformLocation(skyProgram_, "uInverseViewProjection"), 1, GL_FALSE,
                       &inverseSky[0][0]);
    glUniform3fv(glGetUniformLocation(skyProgram_, "uSkyTop"), 1, &env.skyTop.x);
    glUniform3fv(glGetUniformLocation(skyProgram_, "uSkyHorizon"), 1, &env.skyHorizon.x);
    const Vector3 below = env.groundAmbient * kSkyGroundShade;
    glUniform3fv(glGetUniformLocation(skyProgram_, "uGroundColor"), 1, &below.x);
    glUniform3fv(glGetUniformLocation(skyProgram_, "uToSun"), 1, &toSun.x);
    glUniform3fv(glGetUniformLocation(skyProgram_, "uSunColor"), 1, &frame.sun.color.x);
    glUniform1f(glGetUniformLocation(skyProgram_, "uExposure"), env.exposure);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    skyDrawn_ = true;
}

void GlRenderer::useLitProgram(const FrameScene& frame, const FrameSetup& f) {
    const Matrix4& viewProjection = f.viewProjection;
    const Matrix4& lightViewProjection = f.lightViewProjection;
    const Vector3& toSun = f.toSun;
    const float farClip = f.farClip;
    const bool shadows = f.shadows;
    const Environment& env = frame.environment;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The world is left-handed (x right, y up, z forward): outside faces wind clockwise on screen.
    glFrontFace(GL_CW);
    LitFrameState& s = litState_;
    s.viewProjection = viewProjection;
    s.lightViewProjection = lightViewProjection;
    s.toSun = toSun;
    s.sunColor = frame.sun.color;
    s.skyAmbient = env.skyAmbient;
    s.groundAmbient = env.groundAmbient;
    s.cameraPosition = frame.view.position;
    const float fogEnd = std::min(env.fogEnd, farClip);
    s.fogRange = Vector2(std::min(env.fogStart, fogEnd * kLatestFogStart), fogEnd);
    if (shadows_->size() > 0) {
        s.shadowTexel = 1.0f / static_cast<float>(shadows_->size());
        s.shadowDepthBias = GlShadowPass::kBias / GlShadowPass::kDepthRange;
    }
    s.nearLightViewProjection = nearLightViewProjection_;
    s.shadowNormalOffset = shadowNormalOffset_;
    s.skyTop = env.skyTop;
    s.skyHorizon = env.skyHorizon;
    s.exposure = env.exposure;
    const auto contacts = static_cast<std::ptrdiff_t>(std::min<std::size_t>(frame.contacts.size(), 6));
    s.contacts.assign(frame.contacts.begin(), frame.contacts.begin() + contacts);
    shadowTerms_ = shadows ? (GlLitPrograms::kShadowFar | GlLitPrograms::kShadowNear) : 0u;
    lit_->beginFrame(s);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadows_->texture() : 0);
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::prepareVariants(const FrameScene& frame) {
    const PreparedFor now{frame.items.size(), frame.skinned.size(), shadowTerms_, quality_.plainShading};
    if (prepared_ && now == preparedFor_) return;
    prepared_ = true;
    preparedFor_ = now;
    warmUpPending_ = true;
    preparedTerms_.clear();
    seeThroughTerms_.clear();
    for (const DrawItem& item : frame.items) {
        const Material& mat = item.material;
        if (!mat.texture.empty()) texture(mat.texture);
        const unsigned terms = litTerms(mat);
        for (std::vector<unsigned>* list : {&preparedTerms_, mat.opacity < 1.0f ? &seeThroughTerms_ : nullptr}) {
            if (list && std::find(list->begin(), list->end(), terms) == list->end()) list->push_back(terms);
        }
    }
    skinned_->prepare(frame.skinned, shadowTerms_, quality_.plainShading);
}

// The driver (a software one above all) compiles each program once more for the state it
// is first drawn in, on that draw: 40 to 130 ms a lit variant on one core. So each variant
// the frame's things can ask for and that no draw has used yet is drawn once here, in the
// state of the solid draws (and of the see-through ones for a see-through thing's), with
// the scissor shut so that nothing shows: a thing that first comes into view mid-ride (the
// ghost behind the bike) then costs no compile.
void GlRenderer::warmUp(const FrameScene& frame, const FrameSetup& f) {
    if (!warmUpPending_) return;
    warmUpPending_ = false;
    for (const WarmPiece& piece : pendingPieces(frame, f, false)) warm(piece, frame, f);
}

unsigned GlRenderer::litTerms(const Material& mat) const {
    // Every solid thing draws through a textured variant, its texture on or off per draw: half
    // the variants to compile, for a texture read that a thing without one drops.
    return shadowTerms_ | GlLitPrograms::kTexture |
           GlLitPrograms::materialTerms(mat.roughness, mat.metallic, quality_.plainShading);
}

unsigned GlRenderer::anyTexture() const {
    for (const auto& [name, id] : textures_) {
        if (id) return id;
    }
    return 0;
}

const GlMeshBuffers* GlRenderer::warmMesh(const FrameScene& frame) {
    for (const DrawItem& item : frame.items) {
        const GpuMesh& m = mesh(item);
        if (m.indexCount >= 3) return &m;
    }
    return nullptr;
}

std::vector<GlRenderer::WarmPiece> GlRenderer::pendingPieces(const FrameScene& frame, const FrameSetup& f,
                                                             bool wholeFrame) {
    using Kind = WarmPiece::Kind;
    std::vector<WarmPiece> pieces;
    // The shadow programs are compiled once, on the first shadow pass.
    if (wholeFrame && f.shadows && shadows_->passes() == 0) pieces.push_back({Kind::Shadows});
    if (frame.view.valid) {
        const bool haveMesh = warmMesh(frame) != nullptr;
        for (const bool seeThrough : {false, true}) {
            for (const unsigned terms : seeThrough ? seeThroughTerms_ : preparedTerms_) {
                if (haveMesh && !lit_->used(terms, seeThrough))
                    pieces.push_back({Kind::Variant, terms, seeThrough});
            }
            for (const unsigned terms : seeThrough ? skinned_->seeThroughTerms() : skinned_->preparedTerms()) {
                if (!skinned_->used(terms, seeThrough)) pieces.push_back({Kind::SkinnedVariant, terms, seeThrough});
            }
        }
        if (wholeFrame && !decals_->warmedUp()) pieces.push_back({Kind::Marks});
        if (wholeFrame && !skyDrawn_) pieces.push_back({Kind::Sky});
    }
    if (wholeFrame && !presented_) pieces.push_back({Kind::Present});
    return pieces;
}

void GlRenderer::warm(const WarmPiece& piece, const FrameScene& frame, const FrameSetup& f) {
    using Kind = WarmPiece::Kind;
    switch (piece.kind) {
    case Kind::Shadows:
        // The frame's own shadow map, which render() then keeps, nothing having moved.
        renderShadows(frame, f);
        return;
    case Kind::Present:
        // The view target (cleared or not) copied to the window, over which the loading frame
        // is drawn again.
        present(f.width, f.height);
        return;
    default:
        break;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, targets_.drawFramebuffer());
    glViewport(0, 0, f.viewWidth, f.viewHeight);
    useLitProgram(frame, f);
    skinned_->beginFrame(litState_);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);
    if (piece.seeThrough) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA);
        glDepthMask(GL_FALSE);
    }
    switch (piece.kind) {
    case Kind::Variant: {
        const GpuMesh* any = warmMesh(frame);
        lit_->use(piece.terms, piece.seeThrough);
        glBindTexture(GL_TEXTURE_2D, (piece.terms & GlLitPrograms::kTexture) ? anyTexture() : 0);
        glBindVertexArray(any->vao);
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
        break;
    }
    case Kind::SkinnedVariant:
        skinned_->warmUp(frame.skinned, piece.terms, piece.seeThrough);
        break;
    case Kind::Marks: {
        const float fogEnd = std::min(frame.environment.fogEnd, f.farClip);
        decals_->draw(frame, f.viewProjection, Vector2(std::min(frame.environment.fogStart, fogEnd * kLatestFogStart), fogEnd));
        break;
    }
    case Kind::Sky:
        drawSky(frame, f.view, f.projection, f.toSun);
        break;
    default:
        break;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

std::size_t GlRenderer::beginWarmUp(const FrameScene& frame, int width, int height) {
    const FrameSetup f = setUp(frame, std::max(width, 1), std::max(height, 1));
    if (frame.view.valid) {
        useLitProgram(frame, f);
        prepareVariants(frame);
    }
    warmPieces_ = pendingPieces(frame, f, true);
    nextWarmPiece_ = 0;
    return warmPieces_.size();
}

bool GlRenderer::warmNext(const FrameScene& frame, int width, int height) {
    if (nextWarmPiece_ >= warmPieces_.size()) return false;
    const FrameSetup f = setUp(frame, std::max(width, 1), std::max(height, 1));
    warm(warmPieces_[nextWarmPiece_++], frame, f);
    return true;
}

void GlRenderer::drawItems(const FrameScene& frame, const Matrix4& viewProjection, bool seeThrough) {
    // Nearest first, so that the depth test turns away the pixels of what lies behind
    // before they are shaded.
    const GlFrustum frustum(viewProjection);
    struct Visible {
        const DrawItem* item;
        const GpuMesh* mesh;
        float distance;
    };
    std::vector<Visible> visible;
    visible.reserve(frame.items.size());
    for (const DrawItem& item : frame.items) {
        if ((item.material.opacity < 1.0f) != seeThrough) continue;
        const GpuMesh& m = mesh(item);
        if (m.indexCount == 0) continue;
        Vector3 centre;
        float r;
        boundingSphere(item.model, m.boundsMin, m.boundsMax, centre, r);
        if (!frustum.sees(centre, r)) continue;
        visible.push_back({&item, &m, std::max(glm::length(centre - frame.view.position) - r, 0.0f)});
    }
    // Surfaces round the camera (the ground, the road: their bounds hold it) go after the
    // things that stand on them, which hide much more of them than they hide.
    std::stable_sort(visible.begin(), visible.end(), [](const Visible& a, const Visible& b) {
        const bool aRound = a.distance <= 0.0f, bRound = b.distance <= 0.0f;
        if (aRound != bRound) return bRound;
        return a.distance < b.distance;
    });
    for (const Visible& v : visible) {
        const DrawItem& item = *v.item;
        const GpuMesh& m = *v.mesh;
        const Material& mat = item.material;
        const unsigned tex = mat.texture.empty() ? 0u : texture(mat.texture);
        const GlLitPrograms::DrawUniforms& u = lit_->use(litTerms(mat), seeThrough);
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix4fv(u.model, 1, GL_FALSE, &item.model[0][0]);
        glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
        glUniform3fv(u.color, 1, &mat.color.x);
        glUniform1f(u.roughness, mat.roughness);
        glUniform1f(u.metallic, mat.metallic);
        glUniform1f(u.emission, mat.emission);
        glUniform1i(u.textured, tex ? 1 : 0);
        if (tex) {
            glUniform1f(u.textureScale, mat.textureScale);
            glUniform2fv(u.textureOffset, 1, &mat.textureOffset.x);
        }
        // A draw without a texture still samples one (and drops it): the same kind of texture
        // each time (none in a level without any), so that the driver compiles the variant once.
        glBindTexture(GL_TEXTURE_2D, tex ? tex : anyTexture());
        if (seeThrough) glBlendColor(0.0f, 0.0f, 0.0f, std::clamp(mat.opacity, 0.0f, 1.0f));
        // A mirrored model turns its winding round.
        glFrontFace(glm::determinant(glm::mat3(item.model)) < 0.0f ? GL_CCW : GL_CW);
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
        ++lastDraws_;
        unflushedTriangles_ += m.indexCount / 3;
        if (softwareGl_ && unflushedTriangles_ >= kSoftwareFlushTriangles) {
            glFlush();
            unflushedTriangles_ = 0;
        }
    }
    glFrontFace(GL_CW);
}

// The rider and ragdolls, lit like the rest of the frame.
void GlRenderer::drawSkinned(const FrameScene& frame, bool seeThrough) {
    const bool mixed = std::any_of(frame.skinned.begin(), frame.skinned.end(),
                                   [](const SkinnedDrawItem& s) { return s.material.opacity < 1.0f; });
    if (!mixed) {
        if (!seeThrough) lastDraws_ += skinned_->draw(frame.skinned, litState_, shadowTerms_, quality_.plainShading);
        return;
    }
    std::vector<SkinnedDrawItem> some;
    for (const SkinnedDrawItem& s : frame.skinned) {
        if ((s.material.opacity < 1.0f) == seeThrough) some.push_back(s);
    }
    // One opacity for the lot: the see-through skins are the ghost's, which shares one.
    if (seeThrough && !some.empty()) glBlendColor(0.0f, 0.0f, 0.0f, std::clamp(some.front().material.opacity, 0.0f, 1.0f));
    lastDraws_ += skinned_->draw(some, litState_, shadowTerms_, quality_.plainShading, seeThrough);
}

// What is see-through (a ghost) goes over everything solid, blended by its opacity as a
// constant alpha, so no shader changes; it tests depth but writes none, so it never hides
// the solid scene behind it.
bool GlRenderer::hasSeeThrough(const FrameScene& frame) {
    return std::any_of(frame.items.begin(), frame.items.end(),
                       [](const DrawItem& i) { return i.material.opacity < 1.0f; }) ||
           std::any_of(frame.skinned.begin(), frame.skinned.end(),
                       [](const SkinnedDrawItem& s) { return s.material.opacity < 1.0f; });
}

void GlRenderer::drawSeeThrough(const FrameScene& frame, const Matrix4& viewProjection) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA);
    glDepthMask(GL_FALSE);
    drawItems(frame, viewProjection, true);
    drawSkinned(frame, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::present(int width, int height) {
    targets_.resolve();
    presentTo(0, width, height);
    presented_ = true;
    windowWidth_ = width;
    windowHeight_ = height;
    // Leave the window's framebuffer bound for whatever draws over the 3D view.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GlRenderer::FrameSetup GlRenderer::setUp(const FrameScene& frame, int width, int height) {
    FrameSetup f;
    f.width = width;
    f.height = height;
    // The 3D view is drawn at the quality's fraction of the window and stretched up to it.
    const float scale = std::clamp(quality_.renderScale, 0.5f, 1.0f);
    f.viewWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    f.viewHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    ensureTargets(f.viewWidth, f.viewHeight);
    f.toSun = -glm::normalize(frame.sun.direction);
    f.farClip = std::max(std::min(frame.view.farClip, quality_.viewDistance), frame.view.nearClip + 1.0f);
    const float nearClip = std::max(frame.view.nearClip, 0.01f);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float fov = Camera::fitVertical(frame.view.fieldOfView, frame.view.minHorizontalFieldOfView, aspect);
    f.projection = glm::perspective(glm::radians(std::clamp(fov, 1.0f, 179.0f)), aspect, nearClip, f.farClip);
    f.view = viewMatrix(frame.view);
    f.viewProjection = f.projection * f.view;

    f.shadows = frame.view.valid && frame.sun.shadows && shadows_->size() > 0 && quality_.shadowRadius > 0.0f;
    // Two cascades: a small sharp one round the bike and a wide one for the world ahead.
    const float radius = quality_.shadowRadius;
    const float nearRadius = std::min(kNearShadowRadius, radius * 0.5f);
    f.lightViewProjection = f.shadows ? GlShadowPass::viewProjection(frame, radius, radius * 0.5f, shadows_->size()) : Matrix4(1.0f);
    nearLightViewProjection_ =
        f.shadows ? GlShadowPass::viewProjection(frame, nearRadius, nearRadius * kNearShadowAhead, shadows_->size() / 2) : Matrix4(1.0f);
    // About one and a half texels of each cascade, in metres.
    shadowNormalOffset_ = shadows_->size() > 0 ? Vector2(6.0f * nearRadius, 3.0f * radius) / static_cast<float>(shadows_->size())
                                          : Vector2(0.0f);
    return f;
}

void GlRenderer::renderShadows(const FrameScene& frame, const FrameSetup& f) {
    shadows_->render(frame, nearLightViewProjection_, f.lightViewProjection,
                     [this](const DrawItem& item) -> const GpuMesh& { return mesh(item); }, *skinned_);
}

void GlRenderer::render(const FrameScene& frame, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    const FrameSetup f = setUp(frame, width, height);
    if (f.shadows) renderShadows(frame, f);

    const Environment& env = frame.environment;
    glBindFramebuffer(GL_FRAMEBUFFER, targets_.drawFramebuffer());
    glViewport(0, 0, f.viewWidth, f.viewHeight);
    glDepthMask(GL_TRUE);
    glClearColor(env.skyHorizon.r, env.skyHorizon.g, env.skyHorizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    lastDraws_ = 0;
    unflushedTriangles_ = 0;

    if (frame.view.valid) {
        useLitProgram(frame, f);
        prepareVariants(frame);
        drawItems(frame, f.viewProjection);
        drawSkinned(frame);
        warmUp(frame, f);
        // Marks after the solid things: they blend over the ground and whatever stands on it,
        // never over the sky (drawn after them, where nothing stands).
        const float fogEnd = std::min(frame.environment.fogEnd, f.farClip);
        using Clock = std::chrono::steady_clock;
        Clock::time_point marksBegin;
        if (timeMarkPass_) {
            glFinish();
            marksBegin = Clock::now();
        }
        lastDraws_ += static_cast<std::size_t>(decals_->draw(
            frame, f.viewProjection, Vector2(std::min(frame.environment.fogStart, fogEnd * kLatestFogStart), fogEnd)));
        if (timeMarkPass_) {
            glFinish();
            lastMarkPassSeconds_ = std::chrono::duration<double>(Clock::now() - marksBegin).count();
        }
        drawSky(frame, f.view, f.projection, f.toSun);
        // After the sky, which fills only where nothing solid stands and would paint over them.
        if (hasSeeThrough(frame)) {
            useLitProgram(frame, f);
            drawSeeThrough(frame, f.viewProjection);
        }
        drawLines(frame, f.viewProjection);
    }
    glBindVertexArray(0);
    present(width, height);
    haveFrame_ = true;
}

// The frame into the window: copied as it is at full size; drawn smaller, sampled up and
// sharpened, except on software GL, where the five samples a pixel of the sharpening cost
// twenty times the plain bilinear copy (llvmpipe: 90 ms against 4 at 1280x720). The copy is
// our own program, not glBlitFramebuffer: a software driver builds the program behind its
// blit afresh at every start (about 40 ms on one core), while ours comes from the caches.
void GlRenderer::presentTo(unsigned framebuffer, int width, int height) {
    const bool sameSize = width == targets_.width() && height == targets_.height();
    const bool sharpen = !sameSize && !softwareGl_;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    // Every pixel written as it comes, as a blit writes it.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, targets_.resolveColor());
    // Texel for pixel at the same size (each pixel's centre lands on its texel's), bilinear
    // when stretched.
    const GLint filter = sameSize ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    if (sharpen) {
        glUseProgram(upscaleProgram_);
        glUniform1i(glGetUniformLocation(upscaleProgram_, "uFrame"), 0);
        glUniform2f(glGetUniformLocation(upscaleProgram_, "uTexel"), 1.0f / static_cast<float>(targets_.width()),
                    1.0f / static_cast<float>(targets_.height()));
        glUniform1f(glGetUniformLocation(upscaleProgram_, "uSharpness"), 0.6f);
    } else {
        glUseProgram(copyProgram_);
        glUniform1i(glGetUniformLocation(copyProgram_, "uFrame"), 0);
    }
    glBindVertexArray(emptyVao_);
    // The sharpening pass covers the window with one triangle, the copy with a quad.
    glDrawArrays(sharpen ? GL_TRIANGLES : GL_TRIANGLE_STRIP, 0, sharpen ? 3 : 4);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_DEPTH_TEST);
}

void GlRenderer::drawFrameGraph(const std::vector<float>& frameMilliseconds, int width, int height) {
    if (frameMilliseconds.empty() || width <= 0 || height <= 0) return;
    // 2 px a frame from the lower left, 4 px a millisecond; green within 1/60 s, amber within
    // 1/30 s, red beyond.
    constexpr float kLeft = 8.0f, kBottom = 8.0f, kPerFrame = 2.0f, kPerMs = 4.0f;
    std::vector<float> data;
    auto line = [&data](float x0, float y0, float x1, float y1, const Vector3& c) {
        data.insert(data.end(), {x0, y0, c.r, c.g, c.b, x1, y1, c.r, c.g, c.b});
    };
    const float right = kLeft + kPerFrame * static_cast<float>(frameMilliseconds.size());
    for (std::size_t i = 0; i < frameMilliseconds.size(); ++i) {
        const float ms = std::min(frameMilliseconds[i], 100.0f);
        const Vector3 colour = ms <= 1000.0f / 60.0f ? Vector3(0.2f, 0.9f, 0.3f)
                             : ms <= 1000.0f / 30.0f ? Vector3(1.0f, 0.75f, 0.1f)
                                                     : Vector3(1.0f, 0.2f, 0.15f);
        const float x = kLeft + kPerFrame * static_cast<float>(i) + 0.5f;
        line(x, kBottom, x, kBottom + ms * kPerMs, colour);
    }
    for (float budget : {1000.0f / 60.0f, 1000.0f / 30.0f}) {
        line(kLeft, kBottom + budget * kPerMs, right, kBottom + budget * kPerMs, Vector3(1.0f));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(overlayProgram_);
    glUniform2f(glGetUniformLocation(overlayProgram_, "uScreen"), static_cast<float>(width), static_cast<float>(height));
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    // The line buffer's layout is 3 + 3 floats; the graph's is 2 + 3.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(data.size() / 5));
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
}

void GlRenderer::drawLines(const FrameScene& frame, const Matrix4& viewProjection) {
    if (frame.lines.empty()) return;
    std::vector<float> data;
    data.reserve(frame.lines.size() * 12);
    for (const DebugSegment& s : frame.lines) {
        data.insert(data.end(), {s.from.x, s.from.y, s.from.z, s.color.r, s.color.g, s.color.b});
        data.insert(data.end(), {s.to.x, s.to.y, s.to.z, s.color.r, s.color.g, s.color.b});
    }
    glDisable(GL_DEPTH_TEST); // debug lines show through what hides them
    glUseProgram(lineProgram_);
    glUniformMatrix4fv(glGetUniformLocation(lineProgram_, "uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(frame.lines.size() * 2));
    glEnable(GL_DEPTH_TEST);
}

namespace {

TextureImage readPixels(unsigned framebuffer, int width, int height) {
    TextureImage image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL reads bottom row first; images are stored top row first.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> swap(row);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = &image.rgba[static_cast<std::size_t>(y) * row];
        std::uint8_t* b = &image.rgba[static_cast<std::size_t>(height - 1 - y) * row];
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return image;
}

} // namespace

TextureImage GlRenderer::readLastFrame() {
    if (!haveFrame_) return {};
    if (windowWidth_ == targets_.width() && windowHeight_ == targets_.height()) return readPixels(targets_.resolveFramebuffer(), targets_.width(), targets_.height());
    // Drawn smaller: present it once more into a target of the window's size and read that.
    unsigned fbo = 0, colour = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, windowWidth_, windowHeight_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    presentTo(fbo, windowWidth_, windowHeight_);
    TextureImage image = readPixels(fbo, windowWidth_, windowHeight_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &colour);
    return image;
}

TextureImage GlRenderer::readWindow(int width, int height) const {
    if (!haveFrame_) return {};
    return readPixels(0, width, height);
}

} // namespace platform
