// The GLES 3 renderer; see gl_renderer.h.
#include "platform/render/gl_renderer.h"

#include "platform/render/gl_decal_pass.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/gl_skinned_meshes.h"
#include "platform/render/texture_cache.h"
#include "platform/core/log.h"

#include <GLES3/gl3.h>

#include <algorithm>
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

struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4& m) {
        const Matrix4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (Vector4& p : planes) p /= glm::length(Vector3(p));
    }
    bool sees(const Vector3& centre, float radius) const {
        for (const Vector4& p : planes) {
            if (glm::dot(Vector3(p), centre) + p.w < -radius) return false;
        }
        return true;
    }
};

void boundingSphere(const Matrix4& model, const Vector3& lo, const Vector3& hi, Vector3& centre, float& radius) {
    centre = Vector3(model * Vector4((lo + hi) * 0.5f, 1.0f));
    const float scale = std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                                  glm::length(Vector3(model[2]))});
    radius = glm::length(hi - lo) * 0.5f * scale;
}

// What a shadow map was drawn from, to see whether it can be kept: casters' matrix entries
// rounded to 1/256 (4 mm of translation), so a caster that moves less than that keeps its
// shadow; the boxes bit for bit.
class ShadowKey {
public:
    void add(const Matrix4& m) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) mix(static_cast<std::uint64_t>(std::llround(m[c][r] * 256.0f)));
    }
    // Bit for bit: a shadow box moves in whole texels, so any change at all is a new map
    // (rounded like a caster, a wide box could move several texels and keep its old map).
    void addExact(const Matrix4& m) {
        std::uint32_t bits[16];
        std::memcpy(bits, &m[0][0], sizeof(bits));
        for (std::uint32_t b : bits) mix(b);
    }
    void add(const std::string& s) {
        for (char ch : s) mix(static_cast<unsigned char>(ch));
        mix(0xff);
    }
    std::uint64_t value() const { return hash_; }

private:
    void mix(std::uint64_t v) {
        hash_ ^= v;
        hash_ *= 0x100000001b3ull;
    }
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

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
    shadowProgram_ = program(gl::shadowVertexShader, gl::shadowFragmentShader, "shadow");
    skyProgram_ = program(gl::skyVertexShader, gl::skyFragmentShader, "sky");
    lineProgram_ = program(gl::lineVertexShader, gl::lineFragmentShader, "line");
    upscaleProgram_ = program(gl::upscaleVertexShader, gl::upscaleFragmentShader, "upscale");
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
    for (auto& [name, id] : textures_) glDeleteTextures(1, &id);
    releaseTargets();
    glDeleteBuffers(1, &lineVbo_);
    glDeleteVertexArrays(1, &lineVao_);
    glDeleteVertexArrays(1, &emptyVao_);
    for (unsigned p : {shadowProgram_, skyProgram_, lineProgram_, upscaleProgram_, overlayProgram_}) {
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

void GlRenderer::forgetMeshes() {
    for (auto& [key, m] : meshes_) m.release();
    meshes_.clear();
    if (skinned_) skinned_->forgetMeshes();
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
        glGenerateMipmap(GL_TEXTURE_2D);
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

void GlRenderer::releaseTargets() {
    glDeleteFramebuffers(1, &msaaFbo_);
    glDeleteRenderbuffers(1, &msaaColor_);
    glDeleteRenderbuffers(1, &msaaDepth_);
    glDeleteFramebuffers(1, &resolveFbo_);
    glDeleteTextures(1, &resolveColor_);
    glDeleteRenderbuffers(1, &resolveDepth_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTexture_);
    msaaFbo_ = msaaColor_ = msaaDepth_ = resolveFbo_ = resolveColor_ = resolveDepth_ = shadowFbo_ = shadowTexture_ = 0;
    haveFrame_ = false;
    shadowValid_ = false;
}

void GlRenderer::ensureTargets(int width, int height) {
    if (!targetsDirty_ && width == width_ && height == height_) return;
    releaseTargets();
    width_ = width;
    height_ = height;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // On a software rasteriser every sample is shaded work on the CPU, for edges a quarter of
    // a pixel smoother: not worth it there.
    samples_ = softwareGl_ ? 0 : std::min(quality_.msaaSamples, static_cast<int>(maxSamples));
    shadowSize_ = quality_.shadowMapSize;

    auto renderbuffer = [&](GLenum format, int samples) {
        unsigned rb = 0;
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
        return rb;
    };
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    // A texture, so that a view drawn smaller than the window can be sampled up to it.
    glGenTextures(1, &resolveColor_);
    glBindTexture(GL_TEXTURE_2D, resolveColor_);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColor_, 0);
    if (samples_ == 0) {
        resolveDepth_ = renderbuffer(GL_DEPTH_COMPONENT24, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, resolveDepth_);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::error("renderer: the frame target is incomplete");
    }
    if (samples_ > 0) {
        glGenFramebuffers(1, &msaaFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
        msaaColor_ = renderbuffer(GL_RGBA8, samples_);
        msaaDepth_ = renderbuffer(GL_DEPTH_COMPONENT24, samples_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::warning("renderer: multisampling is not available; drawing without it");
            glDeleteFramebuffers(1, &msaaFbo_);
            glDeleteRenderbuffers(1, &msaaColor_);
            glDeleteRenderbuffers(1, &msaaDepth_);
            msaaFbo_ = msaaColor_ = msaaDepth_ = 0;
            samples_ = 0;
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
            resolveDepth_ = renderbuffer(GL_DEPTH_COMPONENT24, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, resolveDepth_);
        }
    }
    if (shadowSize_ > 0) {
        glGenTextures(1, &shadowTexture_);
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);
        // Two square cascades side by side: the far one full size, the near one half.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_ + shadowSize_ / 2, shadowSize_, 0,
                     GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        // Nearest: the lit shader filters its own comparisons.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::warning("renderer: the shadow map is not available; drawing without shadows");
            glDeleteFramebuffers(1, &shadowFbo_);
            glDeleteTextures(1, &shadowTexture_);
            shadowFbo_ = shadowTexture_ = 0;
            shadowSize_ = 0;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    targetsDirty_ = false;
}

namespace {

// Metres the shadow box reaches along the sun, and the depth bias of the shadow test, metres.
constexpr float kShadowDepthRange = 400.0f;
constexpr float kShadowBias = 0.03f;
// Metres the shadow boxes move along the sun at a time.
constexpr float kShadowDepthStep = 1.0f;
// The near cascade: metres round the bike in front of the chase camera (at most half the
// far one), its middle this share of its radius ahead of the camera.
constexpr float kNearShadowRadius = 9.0f;
constexpr float kNearShadowAhead = 0.55f;
// The edge of the part of the near cascade the lit shader reads (clip space, 0.02 to 0.98
// of the box), and the margin, metres, by which a caster stays inside that part to be left
// out of the far cascade.
constexpr float kNearReadEdge = 0.96f;
constexpr float kNearOnlyMargin = 1.0f;
// The sky's ground half is the ground ambient dimmed by this share.
constexpr float kSkyGroundShade = 0.8f;
// Fog starts no later than this share of the way to where it ends.
constexpr float kLatestFogStart = 0.9f;

} // namespace

void GlRenderer::renderShadows(const FrameScene& frame, const Matrix4& nearLightViewProjection,
                               const Matrix4& lightViewProjection) {
    // A caster whose shadow can only fall inside the near cascade (its sphere, with a margin
    // for the normal offsets, within the part of the near box the lit shader reads) is left
    // out of the far one: the far cascade is never read there. So the far cascade, the
    // world's shadows, is kept while only the bike and rider move in the near one.
    auto rowScale = [&](int r) {
        return glm::length(Vector3(nearLightViewProjection[0][r], nearLightViewProjection[1][r],
                                   nearLightViewProjection[2][r]));
    };
    const Vector3 perMetre(rowScale(0), rowScale(1), rowScale(2));
    auto onlyNear = [&](const Vector3& centre, float radius) {
        const Vector4 c = nearLightViewProjection * Vector4(centre, 1.0f);
        const Vector3 reach = perMetre * (radius + kNearOnlyMargin);
        return std::abs(c.x) + reach.x < kNearReadEdge && std::abs(c.y) + reach.y < kNearReadEdge &&
               std::abs(c.z) + reach.z < 1.0f;
    };
    struct Caster {
        const DrawItem* item;
        const GpuMesh* mesh;
        bool far;
    };
    std::vector<Caster> casters;
    const Frustum nearFrustum(nearLightViewProjection), farFrustum(lightViewProjection);
    ShadowKey nearKey, farKey;
    nearKey.addExact(nearLightViewProjection);
    farKey.addExact(lightViewProjection);
    for (const DrawItem& item : frame.items) {
        if (!item.castShadows) continue;
        const GpuMesh& m = mesh(item);
        if (m.indexCount == 0) continue;
        Vector3 centre;
        float radius;
        boundingSphere(item.model, m.boundsMin, m.boundsMax, centre, radius);
        const bool near = nearFrustum.sees(centre, radius);
        const bool far = farFrustum.sees(centre, radius) && !onlyNear(centre, radius);
        if (!near && !far) continue;
        for (ShadowKey* key : {near ? &nearKey : nullptr, far ? &farKey : nullptr}) {
            if (!key) continue;
            key->add(item.meshKey);
            key->add(item.model);
        }
        casters.push_back({&item, &m, far});
    }
    std::vector<bool> skinnedFar(frame.skinned.size(), false);
    for (std::size_t i = 0; i < frame.skinned.size(); ++i) {
        const SkinnedDrawItem& item = frame.skinned[i];
        if (!item.castShadows) continue;
        Vector3 centre;
        float radius;
        skinnedFar[i] = !(skinned_->sphere(item, centre, radius) && onlyNear(centre, radius));
        for (ShadowKey* key : {&nearKey, skinnedFar[i] ? &farKey : nullptr}) {
            if (!key) continue;
            key->add(item.meshKey);
            key->add(item.model);
            for (const Matrix4& bone : item.palette) key->add(bone);
        }
    }
    const bool redrawNear = !shadowValid_ || nearKey.value() != nearShadowKey_;
    const bool redrawFar = !shadowValid_ || farKey.value() != farShadowKey_;
    if (!redrawNear && !redrawFar) return; // nothing that casts has moved
    nearShadowKey_ = nearKey.value();
    farShadowKey_ = farKey.value();
    shadowValid_ = true;
    ++shadowPasses_;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glDisable(GL_CULL_FACE); // thin parts (mudguards, planes) must cast from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glEnable(GL_SCISSOR_TEST); // each cascade clears only its own part of the map
    const int location = glGetUniformLocation(shadowProgram_, "uLightModel");
    // The far cascade fills the left of the map, the near one a half-size square to its right.
    for (const bool nearBox : {true, false}) {
        if (!(nearBox ? redrawNear : redrawFar)) continue;
        const Matrix4& box = nearBox ? nearLightViewProjection : lightViewProjection;
        if (nearBox) {
            glViewport(shadowSize_, 0, shadowSize_ / 2, shadowSize_ / 2);
            glScissor(shadowSize_, 0, shadowSize_ / 2, shadowSize_ / 2);
        } else {
            glViewport(0, 0, shadowSize_, shadowSize_);
            glScissor(0, 0, shadowSize_, shadowSize_);
        }
        glClear(GL_DEPTH_BUFFER_BIT);
        glUseProgram(shadowProgram_);
        const Frustum frustum(box);
        for (const Caster& c : casters) {
            if (!nearBox && !c.far) continue;
            const GpuMesh& m = *c.mesh;
            if (nearBox) {
                Vector3 centre;
                float radius;
                boundingSphere(c.item->model, m.boundsMin, m.boundsMax, centre, radius);
                if (!frustum.sees(centre, radius)) continue;
            }
            const Matrix4 lightModel = box * c.item->model;
            glUniformMatrix4fv(location, 1, GL_FALSE, &lightModel[0][0]);
            glBindVertexArray(m.vao);
            glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
        }
        skinned_->drawShadows(frame.skinned, box, nearBox ? std::vector<bool>{} : skinnedFar);
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
}


Matrix4 GlRenderer::shadowViewProjection(const FrameScene& frame, float radius, float ahead, int texels) const {
    // An orthographic box along the sun around the part of the world just ahead of the
    // camera, moved in whole texels so shadow edges hold still as the camera moves.
    const Vector3 forward = frame.view.rotation * kForward;
    Vector3 flat(forward.x, 0.0f, forward.z);
    flat = glm::length(flat) > 1e-4f ? glm::normalize(flat) : Vector3(0.0f);
    const Vector3 centre = frame.view.position + flat * ahead;
    const Vector3 sunDir = glm::normalize(frame.sun.direction);
    const Vector3 up = std::abs(sunDir.y) > 0.99f ? kForward : kUp;
    const Matrix4 rotation = glm::lookAt(Vector3(0.0f), sunDir, up);
    Vector3 c = Vector3(rotation * Vector4(centre, 1.0f));
    const float texel = 2.0f * radius / static_cast<float>(std::max(texels, 1));
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // Along the sun in whole steps too, so that a camera that moves a little leaves the box
    // exactly as it was (and the map can be kept).
    c.z = std::floor(c.z / kShadowDepthStep) * kShadowDepthStep;
    const Matrix4 lightView =
        glm::translate(Matrix4(1.0f), -Vector3(c.x, c.y, c.z + kShadowDepthRange * 0.5f)) * rotation;
    return glm::ortho(-radius, radius, -radius, radius, 0.0f, kShadowDepthRange) * lightView;
}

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
}

void GlRenderer::useLitProgram(const FrameScene& frame, const Matrix4& viewProjection,
                               const Matrix4& lightViewProjection, const Vector3& toSun, float farClip,
                               bool shadows) {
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
    if (shadowSize_ > 0) {
        s.shadowTexel = 1.0f / static_cast<float>(shadowSize_);
        s.shadowDepthBias = kShadowBias / kShadowDepthRange;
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
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowTexture_ : 0);
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::drawItems(const FrameScene& frame, const Matrix4& viewProjection) {
    // Nearest first, so that the depth test turns away the pixels of what lies behind
    // before they are shaded.
    const Frustum frustum(viewProjection);
    struct Visible {
        const DrawItem* item;
        const GpuMesh* mesh;
        float distance;
        Vector3 centre;
        float radius;
    };
    std::vector<Visible> visible;
    visible.reserve(frame.items.size());
    for (const DrawItem& item : frame.items) {
        const GpuMesh& m = mesh(item);
        if (m.indexCount == 0) continue;
        Vector3 centre;
        float r;
        boundingSphere(item.model, m.boundsMin, m.boundsMax, centre, r);
        if (!frustum.sees(centre, r)) continue;
        visible.push_back({&item, &m, std::max(glm::length(centre - frame.view.position) - r, 0.0f), centre, r});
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
        const unsigned terms = shadowTerms_ | (tex ? GlLitPrograms::kTexture : 0u) |
                               lit_->termsFor(mat.roughness, mat.metallic, v.centre, v.radius, quality_.plainShading);
        const GlLitPrograms::DrawUniforms& u = lit_->use(terms);
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix4fv(u.model, 1, GL_FALSE, &item.model[0][0]);
        glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
        glUniform3fv(u.color, 1, &mat.color.x);
        glUniform1f(u.roughness, mat.roughness);
        glUniform1f(u.metallic, mat.metallic);
        glUniform1f(u.emission, mat.emission);
        if (tex) {
            glUniform1f(u.textureScale, mat.textureScale);
            glUniform2fv(u.textureOffset, 1, &mat.textureOffset.x);
        }
        glBindTexture(GL_TEXTURE_2D, tex);
        // A mirrored model turns its winding round.
        glFrontFace(glm::determinant(glm::mat3(item.model)) < 0.0f ? GL_CCW : GL_CW);
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
        ++lastDraws_;
    }
    glFrontFace(GL_CW);
}

// The rider and ragdolls, lit like the rest of the frame.
void GlRenderer::drawSkinned(const FrameScene& frame) {
    lastDraws_ += skinned_->draw(frame.skinned, litState_, shadowTerms_, quality_.plainShading);
}

void GlRenderer::present(int width, int height) {
    if (samples_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    presentTo(0, width, height);
    windowWidth_ = width;
    windowHeight_ = height;
    // Leave the window's framebuffer bound for whatever draws over the 3D view.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::render(const FrameScene& frame, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // The 3D view is drawn at the quality's fraction of the window and stretched up to it.
    const float scale = std::clamp(quality_.renderScale, 0.5f, 1.0f);
    const int viewWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    const int viewHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    ensureTargets(viewWidth, viewHeight);
    const Environment& env = frame.environment;
    const Vector3 toSun = -glm::normalize(frame.sun.direction);
    const float farClip = std::max(std::min(frame.view.farClip, quality_.viewDistance), frame.view.nearClip + 1.0f);
    const float nearClip = std::max(frame.view.nearClip, 0.01f);
    const Matrix4 projection = glm::perspective(glm::radians(std::clamp(frame.view.fieldOfView, 1.0f, 179.0f)),
                                                static_cast<float>(width) / static_cast<float>(height), nearClip,
                                                farClip);
    const Matrix4 view = viewMatrix(frame.view);
    const Matrix4 viewProjection = projection * view;

    const bool shadows = frame.view.valid && frame.sun.shadows && shadowSize_ > 0 && quality_.shadowRadius > 0.0f;
    // Two cascades: a small sharp one round the bike and a wide one for the world ahead.
    const float radius = quality_.shadowRadius;
    const float nearRadius = std::min(kNearShadowRadius, radius * 0.5f);
    const Matrix4 lightViewProjection = shadows ? shadowViewProjection(frame, radius, radius * 0.5f, shadowSize_) : Matrix4(1.0f);
    nearLightViewProjection_ =
        shadows ? shadowViewProjection(frame, nearRadius, nearRadius * kNearShadowAhead, shadowSize_ / 2) : Matrix4(1.0f);
    // About one and a half texels of each cascade, in metres.
    shadowNormalOffset_ = shadowSize_ > 0 ? Vector2(6.0f * nearRadius, 3.0f * radius) / static_cast<float>(shadowSize_)
                                          : Vector2(0.0f);
    if (shadows) renderShadows(frame, nearLightViewProjection_, lightViewProjection);

    glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 0 ? msaaFbo_ : resolveFbo_);
    glViewport(0, 0, viewWidth, viewHeight);
    glDepthMask(GL_TRUE);
    glClearColor(env.skyHorizon.r, env.skyHorizon.g, env.skyHorizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    lastDraws_ = 0;

    if (frame.view.valid) {
        useLitProgram(frame, viewProjection, lightViewProjection, toSun, farClip, shadows);
        drawItems(frame, viewProjection);
        drawSkinned(frame);
        // Marks after the solid things: they blend over the ground and whatever stands on it,
        // never over the sky (drawn after them, where nothing stands).
        const float fogEnd = std::min(frame.environment.fogEnd, farClip);
        lastDraws_ += static_cast<std::size_t>(decals_->draw(
            frame, viewProjection, Vector2(std::min(frame.environment.fogStart, fogEnd * 0.9f), fogEnd)));
        drawSky(frame, view, projection, toSun);
        drawLines(frame, viewProjection);
    }
    glBindVertexArray(0);
    present(width, height);
    haveFrame_ = true;
}

// The frame into the window: copied as it is at full size; drawn smaller, sampled up and
// sharpened, except on software GL, where the five samples a pixel of the sharpening cost
// twenty times the plain bilinear copy (llvmpipe: 90 ms against 4 at 1280x720).
void GlRenderer::presentTo(unsigned framebuffer, int width, int height) {
    if ((width == width_ && height == height_) || softwareGl_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          width == width_ && height == height_ ? GL_NEAREST : GL_LINEAR);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(upscaleProgram_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, resolveColor_);
    glUniform1i(glGetUniformLocation(upscaleProgram_, "uFrame"), 0);
    glUniform2f(glGetUniformLocation(upscaleProgram_, "uTexel"), 1.0f / static_cast<float>(width_),
                1.0f / static_cast<float>(height_));
    glUniform1f(glGetUniformLocation(upscaleProgram_, "uSharpness"), 0.6f);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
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
    if (windowWidth_ == width_ && windowHeight_ == height_) return readPixels(resolveFbo_, width_, height_);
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
