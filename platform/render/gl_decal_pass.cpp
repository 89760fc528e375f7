// Instanced ground marks; see gl_decal_pass.h.
#include "platform/render/gl_decal_pass.h"
#include "platform/render/gl_context_loss.h"

#include "platform/render/gl_shaders.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <stdexcept>

namespace platform {

namespace {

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

const char* const kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in highp vec2 vGround;
in float vFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    // Soft edges across the tread and at the ends; the rubber's grain is a cheap pattern in
    // world space, so neighbouring marks of one skid match.
    vec2 edge = abs(vUv - 0.5);
    float across = 1.0 - smoothstep(0.32, 0.5, edge.x);
    float along = 1.0 - smoothstep(0.42, 0.5, edge.y);
    highp vec2 cell = floor(vGround * 40.0);
    float grain = 0.85 + 0.15 * fract((cell.x * 0.618 + cell.y * 0.382) * 7.31);
    float a = clamp(vColor.a * across * along * grain, 0.0, 1.0);
    // Blended by the darker colour: white leaves the ground as it is. Far marks fade into
    // the fog with the ground they lie on.
    vec3 c = mix(vec3(1.0), vColor.rgb, a);
    c = mix(c, max(c, uFogColor), vFog);
    fragColor = vec4(c, 1.0);
}
)";

} // namespace

GlDecalPass::GlDecalPass() {
    std::string error;
    program_ = gl::buildProgram(kVertex, kFragment, error);
    if (!program_) throw std::runtime_error("the decal shader does not build: " + error);
    viewProjection_ = glGetUniformLocation(program_, "uViewProjection");
    cameraPosition_ = glGetUniformLocation(program_, "uCameraPosition");
    fogColor_ = glGetUniformLocation(program_, "uFogColor");
    fogRange_ = glGetUniformLocation(program_, "uFogRange");

    const float quad[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &quadVbo_);
    glGenBuffers(1, &instanceVbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const auto stride = static_cast<GLsizei>(sizeof(DecalInstance));
    for (unsigned i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(1 + i);
        glVertexAttribPointer(1 + i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(i * 4 * sizeof(float)));
        glVertexAttribDivisor(1 + i, 1);
    }
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DecalInstance, color)));
    glVertexAttribDivisor(5, 1);
    glBindVertexArray(0);
}

GlDecalPass::~GlDecalPass() {
    if (GlContextLoss::namesLost()) return;
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteBuffers(1, &quadVbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

int GlDecalPass::draw(const FrameScene& frame, const Matrix4& viewProjection, const Vector2& fogRange) {
    // Until there is a mark, one that shows nothing (the scissor shut) is drawn once, so that
    // the driver compiles the pass for its state (40 ms on a software one) with the level's
    // first frame, not under the first skid.
    const bool warmUp = frame.decals.empty();
    if (warmUp && warmedUp_) return 0;
    warmedUp_ = true;
    static_assert(sizeof(DecalInstance) == 20 * sizeof(float), "instances are uploaded as they are");
    const DecalInstance none{};
    const std::size_t count = warmUp ? 1 : frame.decals.size();
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(DecalInstance)),
                 warmUp ? &none : frame.decals.data(), GL_STREAM_DRAW);
    glUseProgram(program_);
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, &viewProjection[0][0]);
    glUniform3fv(cameraPosition_, 1, &frame.view.position.x);
    glUniform3fv(fogColor_, 1, &frame.environment.skyHorizon.x);
    glUniform2f(fogRange_, fogRange.x, fogRange.y);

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
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glBlendEquation(GL_FUNC_ADD);
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    return warmUp ? 0 : 1;
}

} // namespace platform
