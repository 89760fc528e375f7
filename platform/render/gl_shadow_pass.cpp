// The sun's shadow map; see gl_shadow_pass.h.
#include "platform/render/gl_shadow_pass.h"
#include "platform/render/gl_context_loss.h"

#include "platform/core/log.h"
#include "platform/render/gl_frustum.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/gl_skinned_meshes.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

namespace {

// Metres the shadow boxes move along the sun at a time.
constexpr float kDepthStep = 1.0f;
// The edge of the part of the near cascade the lit shader reads (clip space, 0.02 to 0.98
// of the box), and the margin, metres, by which a caster stays inside that part to be left
// out of the far cascade.
constexpr float kNearReadEdge = 0.96f;
constexpr float kNearOnlyMargin = 1.0f;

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

} // namespace

GlShadowPass::GlShadowPass() {
    std::string error;
    program_ = gl::buildProgram(gl::shadowVertexShader, gl::shadowFragmentShader, error);
    if (!program_) throw std::runtime_error("the shadow shader does not build: " + error);
}

GlShadowPass::~GlShadowPass() {
    release();
    if (!GlContextLoss::namesLost()) glDeleteProgram(program_);
}

void GlShadowPass::release() {
    if (!GlContextLoss::namesLost()) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &texture_);
    }
    framebuffer_ = texture_ = 0;
    size_ = 0;
    valid_ = false;
}

void GlShadowPass::resize(int size) {
    release();
    if (size <= 0) return;
    size_ = size;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Two square cascades side by side: the far one full size, the near one half.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size_ + size_ / 2, size_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Nearest: the lit shader filters its own comparisons.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::warning("renderer: the shadow map is not available; drawing without shadows");
        release();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlShadowPass::render(const FrameScene& frame, const Matrix4& nearLightViewProjection,
                          const Matrix4& lightViewProjection, const MeshLookup& mesh, GlSkinnedMeshes& skinned) {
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
        const GlMeshBuffers* mesh;
        bool far;
    };
    std::vector<Caster> casters;
    const GlFrustum nearFrustum(nearLightViewProjection), farFrustum(lightViewProjection);
    ShadowKey nearKey, farKey;
    nearKey.addExact(nearLightViewProjection);
    farKey.addExact(lightViewProjection);
    for (const DrawItem& item : frame.items) {
        if (!item.castShadows) continue;
        const GlMeshBuffers& m = mesh(item);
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
        skinnedFar[i] = !(skinned.sphere(item, centre, radius) && onlyNear(centre, radius));
        for (ShadowKey* key : {&nearKey, skinnedFar[i] ? &farKey : nullptr}) {
            if (!key) continue;
            key->add(item.meshKey);
            key->add(item.model);
            for (const Matrix4& bone : item.palette) key->add(bone);
        }
    }
    const bool redrawNear = !valid_ || nearKey.value() != nearKey_;
    const bool redrawFar = !valid_ || farKey.value() != farKey_;
    if (!redrawNear && !redrawFar) return; // nothing that casts has moved
    nearKey_ = nearKey.value();
    farKey_ = farKey.value();
    valid_ = true;
    ++passes_;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // Depth is written only with the depth test on: in a new context (the first frame, or
    // after a context loss) nothing else has turned it on yet.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE); // thin parts (mudguards, planes) must cast from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glEnable(GL_SCISSOR_TEST); // each cascade clears only its own part of the map
    const int location = glGetUniformLocation(program_, "uLightModel");
    // The far cascade fills the left of the map, the near one a half-size square to its right.
    for (const bool nearBox : {true, false}) {
        if (!(nearBox ? redrawNear : redrawFar)) continue;
        const Matrix4& box = nearBox ? nearLightViewProjection : lightViewProjection;
        if (nearBox) {
            glViewport(size_, 0, size_ / 2, size_ / 2);
            glScissor(size_, 0, size_ / 2, size_ / 2);
        } else {
            glViewport(0, 0, size_, size_);
            glScissor(0, 0, size_, size_);
        }
        glClear(GL_DEPTH_BUFFER_BIT);
        glUseProgram(program_);
        const GlFrustum frustum(box);
        for (const Caster& c : casters) {
            if (!nearBox && !c.far) continue;
            const GlMeshBuffers& m = *c.mesh;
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
        skinned.drawShadows(frame.skinned, box, nearBox ? std::vector<bool>{} : skinnedFar);
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

Matrix4 GlShadowPass::viewProjection(const FrameScene& frame, float radius, float ahead, int texels) {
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
    c.z = std::floor(c.z / kDepthStep) * kDepthStep;
    const Matrix4 lightView =
        glm::translate(Matrix4(1.0f), -Vector3(c.x, c.y, c.z + kDepthRange * 0.5f)) * rotation;
    return glm::ortho(-radius, radius, -radius, radius, 0.0f, kDepthRange) * lightView;
}

} // namespace platform
