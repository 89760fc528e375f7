// Instanced ground marks; see gl_decal_pass.h.
#include "platform/render/gl_decal_pass.h"
#include "platform/render/gl_context_loss.h"

#include "platform/render/gl_shaders.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace platform {

namespace {

// Draws ground marks as instanced quads that can only darken what lies under them. The constructor
// builds the two shaders and records in one vertex array how a shared four-corner quad and a
// per-mark buffer of matrices and colours feed them. draw() refills the per-mark buffer, sets the
// camera and fog uniforms and issues one strip per mark in a single call. Afterwards it puts fixed
// blend, depth-write, offset and cull settings back, not the ones it found, and it leaves the
// depth test as the caller set it.
const char* const kVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aModel0;
layout(location = 2) in vec4 aModel1;
layout(location = 3) in vec4 aModel2;
layout(location = 4) in vec4 aModel3;
layout(location = 5) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec2 uFogRange;
out vec2 vUv;
out vec4 vColor;
out vec2 vGround; // world x, z
out float vFog;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aCorner.x, 0.0, aCorner.y, 1.0);
    vUv = aCorner + 0.5;
    vColor = aColor;
    vGround = world.xz;
    // Per corner is enough for a mark this small.
    vFog = clamp((distance(world.xyz, uCameraPosition) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1.0), 0.0, 1.0);
    gl_Position = uViewProjection * world;
}
)";

// A software rasteriser shades each mark's few pixels in whole 4x4 blocks, once per
// triangle, so every operation here is paid many times over: the fog's share is compiled
// in only for the marks it reaches (FOGGED); the others it would leave as they are. Full
// precision, because llvmpipe works mediump out in half floats, converting to and from
// them at every step: that took twice the time of the same arithmetic in floats.
const char* const kFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec2 vGround;
in float vFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    // Soft edges across the tread and at the ends; the rubber's grain is a cheap pattern in
    // world space, so neighbouring marks of one skid match.
    vec2 edge = abs(vUv - 0.5);
    float across = 1.0 - smoothstep(0.32, 0.5, edge.x);
    float along = 1.0 - smoothstep(0.42, 0.5, edge.y);
    vec2 cell = floor(vGround * 40.0);
    float grain = 0.85 + 0.15 * fract((cell.x * 0.618 + cell.y * 0.382) * 7.31);
    float a = clamp(vColor.a * across * along * grain, 0.0, 1.0);
    // Blended by the darker colour: white leaves the ground as it is. Far marks fade into
    // the fog with the ground they lie on.
    vec3 c = mix(vec3(1.0), vColor.rgb, a);
#ifdef FOGGED
    c = mix(c, max(c, uFogColor), vFog);
#endif
    fragColor = vec4(c, 1.0);
}
)";

} // namespace

GlDecalPass::GlDecalPass() {
    for (int fogged = 0; fogged < 2; ++fogged) {
        Program& p = programs_[fogged];
        const std::string fragment = std::string("#version 300 es\n") + (fogged ? "#define FOGGED\n" : "") + kFragment;
        std::string error;
        p.name = gl::buildProgram(kVertex, fragment.c_str(), error);
        if (!p.name) throw std::runtime_error("the decal shader does not build: " + error);
        p.viewProjection = glGetUniformLocation(p.name, "uViewProjection");
        p.cameraPosition = glGetUniformLocation(p.name, "uCameraPosition");
        p.fogColor = glGetUniformLocation(p.name, "uFogColor");
        p.fogRange = glGetUniformLocation(p.name, "uFogRange");
    }

    const float quad[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &quadVbo_);
    glGenBuffers(1, &instanceVbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    for (unsigned i = 1; i <= 5; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
}

GlDecalPass::~GlDecalPass() {
    if (GlContextLoss::namesLost()) return;
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteBuffers(1, &quadVbo_);
    glDeleteVertexArrays(1, &vao_);
    for (const Program& p : programs_) glDeleteProgram(p.name);
}

bool GlDecalPass::clearOfFog(const DecalInstance& decal, const Vector3& camera, float fogStart) {
    // Every corner lies within half the two sides' lengths of the centre; a little to
    // spare for the shader's own rounding.
    const float reach = 0.5f * (glm::length(Vector3(decal.model[0])) + glm::length(Vector3(decal.model[2])));
    return glm::distance(Vector3(decal.model[3]), camera) + reach < fogStart - 0.01f;
}

void GlDecalPass::bindInstances(std::size_t first) {
    const auto stride = static_cast<GLsizei>(sizeof(DecalInstance));
    const std::size_t base = first * sizeof(DecalInstance);
    for (unsigned i = 0; i < 4; ++i) {
        glVertexAttribPointer(1 + i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
    }
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(DecalInstance, color)));
}

int GlDecalPass::draw(const FrameScene& frame, const Matrix4& viewProjection, const Vector2& fogRange) {
    // Until there is a mark, one that shows nothing (the scissor shut) is drawn once with
    // each program, so that the driver compiles the pass for its state (40 ms on a software
    // one) with the level's first frame, not under the first skid.
    const bool warmUp = frame.decals.empty();
    if (warmUp && warmedUp_) return 0;
    warmedUp_ = true;
    static_assert(sizeof(DecalInstance) == 20 * sizeof(float), "instances are uploaded as they are");
    // The marks the fog does not reach first, drawn without it; then the rest. The darker
    // colour wins whatever the order, so the picture is the same.
    ordered_.clear();
    if (warmUp) ordered_.resize(2);
    fogged_.clear();
    for (const DecalInstance& d : frame.decals)
        (clearOfFog(d, frame.view.position, fogRange.x) ? ordered_ : fogged_).push_back(d);
    const std::size_t clear = warmUp ? 1 : ordered_.size();
    ordered_.insert(ordered_.end(), fogged_.begin(), fogged_.end());
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ordered_.size() * sizeof(DecalInstance)), ordered_.data(),
                 GL_STREAM_DRAW);

    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    glEnable(GL_BLEND);
    glBlendEquation(GL_MIN);
    glBindVertexArray(vao_);
    if (warmUp) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 0, 0);
    }
    int draws = 0;
    const std::size_t firsts[2] = {0, clear}, counts[2] = {clear, ordered_.size() - clear};
    for (int fogged = 0; fogged < 2; ++fogged) {
        if (counts[fogged] == 0) continue;
        const Program& p = programs_[fogged];
        glUseProgram(p.name);
        glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
        glUniform3fv(p.cameraPosition, 1, &frame.view.position.x);
        glUniform3fv(p.fogColor, 1, &frame.environment.skyHorizon.x);
        glUniform2f(p.fogRange, fogRange.x, fogRange.y);
        bindInstances(firsts[fogged]);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(counts[fogged]));
        ++draws;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glBlendEquation(GL_FUNC_ADD);
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    return warmUp ? 0 : draws;
}

} // namespace platform
