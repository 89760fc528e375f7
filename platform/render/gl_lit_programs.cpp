// Lit shader variants; see gl_lit_programs.h.
#include "platform/render/gl_lit_programs.h"
#include "platform/render/gl_context_loss.h"

#include "platform/render/gl_shaders.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <stdexcept>

namespace platform {

namespace {

// The shader's room for contact shadows (tyres).
constexpr std::size_t kMaxContacts = 6;

// Builds the preamble that goes before both shader stages; the version line has to come first in
// the source. Each term is defined as 1 or 0 and never left out, so shader code must test its
// value: #ifdef would hold in every variant.
std::string header(unsigned terms) {
    std::string s = "#version 300 es\n";
    auto define = [&s](const char* name, bool on) {
        s += std::string("#define ") + name + (on ? " 1\n" : " 0\n");
    };
    define("LIT_TEXTURE", terms & GlLitPrograms::kTexture);
    define("LIT_REFLECTION", terms & GlLitPrograms::kReflection);
    define("LIT_HIGHLIGHT", terms & GlLitPrograms::kHighlight);
    define("LIT_MACRO", terms & GlLitPrograms::kMacro);
    define("LIT_SKY_FOG", terms & GlLitPrograms::kSkyFog);
    // The near cascade counts only together with the far one: far alone gives 1, both give 2, near
    // alone gives 0.
    const int cascades =
        (terms & GlLitPrograms::kShadowFar) ? ((terms & GlLitPrograms::kShadowNear) ? 2 : 1) : 0;
    s += "#define LIT_CASCADES " + std::to_string(cascades) + "\n";
    return s;
}

// Surfaces at least this rough (and not metal) reflect no sky.
constexpr float kMatteRoughness = 0.75f;
constexpr unsigned kAllTerms = GlLitPrograms::kTexture | GlLitPrograms::kReflection | GlLitPrograms::kShadowFar | GlLitPrograms::kShadowNear |
                               GlLitPrograms::kHighlight | GlLitPrograms::kMacro | GlLitPrograms::kSkyFog;

} // namespace

GlLitPrograms::GlLitPrograms(const char* vertexBody, const char* name)
    : vertexBody_(vertexBody), name_(name) {
    // The fullest variant built now, so that a shader that does not compile shows at start,
    // not mid-ride; then let go (the program cache keeps its binary): kept, it stayed resident
    // in the driver all along in a level whose things ask for other mixes of the terms.
    const unsigned check = build(kAllTerms).program;
    // GL puts off deleting a program that is current, and build() leaves its program bound, so it
    // is unbound first.
    glUseProgram(0);
    glDeleteProgram(check);
}

GlLitPrograms::~GlLitPrograms() {
    if (GlContextLoss::namesLost()) return;
    for (auto& [terms, v] : variants_)
        glDeleteProgram(v.program);
}

// Compiles and links one variant, looks up its per-draw locations and sets what stays fixed for
// the program's life. It leaves the new program bound without touching bound_; use() binds and
// records it afterwards.
GlLitPrograms::Variant GlLitPrograms::build(unsigned terms) const {
    const std::string head = header(terms);
    const std::string vs = head + vertexBody_;
    const std::string fs = head + gl::litFragmentBody;
    std::string error;
    Variant v;
    v.program = gl::buildProgram(vs.c_str(), fs.c_str(), error);
    if (!v.program) throw std::runtime_error("the " + name_ + " shader does not build: " + error);
    const unsigned p = v.program;
    auto u = [p](const char* n) { return glGetUniformLocation(p, n); };
    v.draw.model = u("uModel");
    v.draw.normalMatrix = u("uNormalMatrix");
    v.draw.color = u("uColor");
    v.draw.roughness = u("uRoughness");
    v.draw.metallic = u("uMetallic");
    v.draw.emission = u("uEmission");
    v.draw.textureScale = u("uTextureScale");
    v.draw.textureOffset = u("uTextureOffset");
    v.draw.textured = u("uTextured");
    // glUniform calls act on the current program, so it is bound before the samplers are pointed
    // at texture units 0 and 1. Those values stay with the program and need no repeat each frame.
    glUseProgram(p);
    glUniform1i(u("uTexture"), 0);
    glUniform1i(u("uShadowMap"), 1);
    // The skinned vertex shader reads its bones from a uniform block.
    const GLuint block = glGetUniformBlockIndex(p, "BonePalette");
    // Vertex shaders without bones have no such block, and the index is then invalid.
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(p, block, 0);
    return v;
}

// The variant's program must already be bound. Uniforms that its terms compiled out have location
// -1, which GL silently ignores, so one list serves every variant.
void GlLitPrograms::upload(const Variant& v) const {
    const unsigned p = v.program;
    auto u = [p](const char* n) { return glGetUniformLocation(p, n); };
    const LitFrameState& s = state_;
    glUniformMatrix4fv(u("uViewProjection"), 1, GL_FALSE, &s.viewProjection[0][0]);
    glUniformMatrix4fv(u("uLightViewProjection"), 1, GL_FALSE, &s.lightViewProjection[0][0]);
    glUniformMatrix4fv(u("uNearLightViewProjection"), 1, GL_FALSE, &s.nearLightViewProjection[0][0]);
    glUniform2fv(u("uShadowNormalOffset"), 1, &s.shadowNormalOffset.x);
    glUniform1f(u("uShadowTexel"), s.shadowTexel);
    glUniform1f(u("uShadowDepthBias"), s.shadowDepthBias);
    glUniform3fv(u("uToSun"), 1, &s.toSun.x);
    glUniform3fv(u("uSunColor"), 1, &s.sunColor.x);
    glUniform3fv(u("uSkyAmbient"), 1, &s.skyAmbient.x);
    glUniform3fv(u("uGroundAmbient"), 1, &s.groundAmbient.x);
    glUniform3fv(u("uCameraPosition"), 1, &s.cameraPosition.x);
    glUniform2fv(u("uFogRange"), 1, &s.fogRange.x);
    glUniform3fv(u("uSkyTop"), 1, &s.skyTop.x);
    glUniform3fv(u("uSkyHorizon"), 1, &s.skyHorizon.x);
    glUniform1f(u("uExposure"), s.exposure);
    // Contacts beyond the shader's room are dropped from the end: of nine, the first six are sent.
    // With none, the array upload is skipped, since contacts[0] would not exist.
    const int contacts = static_cast<int>(std::min(s.contacts.size(), kMaxContacts));
    glUniform1i(u("uContactCount"), contacts);
    if (contacts > 0) glUniform4fv(u("uContacts"), contacts, &s.contacts[0].x);
}

// Advancing the counter makes the lighting in every variant stale, so each is uploaded again on
// its next use. The count is 1 after the first call, leaving 0 to mean never used. Clearing bound_
// forces a fresh bind, as other code may have changed the current program since.
void GlLitPrograms::beginFrame(const LitFrameState& state) {
    state_ = state;
    ++frame_;
    bound_ = 0;
}

// Gives 0 for a plain, non-metal surface of roughness 0.8, and reflection with highlight for the
// same at 0.6. Roughness of exactly 0.75 counts as matte, but any metal above 0 reflects however
// rough it is.
unsigned GlLitPrograms::materialTerms(float roughness, float metallic, bool plain) {
    unsigned terms = plain ? 0u : (kHighlight | kMacro | kSkyFog);
    // Rougher, non-metal surfaces show too little of the sky.
    if (roughness < kMatteRoughness || metallic > 0.0f) terms |= kReflection | kHighlight;
    return terms;
}

// Looks up with find, so that asking never creates an empty variant.
bool GlLitPrograms::used(unsigned terms, bool seeThrough) const {
    const auto it = variants_.find(terms);
    return it != variants_.end() && (seeThrough ? it->second.seeThroughUsed : it->second.frame != 0);
}

const GlLitPrograms::DrawUniforms& GlLitPrograms::use(unsigned terms, bool seeThrough) {
    auto it = variants_.find(terms);
    // build() runs before the insertion, so if it throws, no half-made variant stays in the map.
    if (it == variants_.end()) it = variants_.emplace(terms, build(terms)).first;
    Variant& v = it->second;
    // Skips repeated binds for runs of draws with the same terms. This relies on nothing else
    // changing the current program between calls after beginFrame().
    if (bound_ != v.program) {
        glUseProgram(v.program);
        bound_ = v.program;
    }
    // Comes after the bind because upload() writes to the current program; later draws of the
    // frame with this variant skip it.
    if (v.frame != frame_) {
        upload(v);
        v.frame = frame_;
    }
    if (seeThrough) v.seeThroughUsed = true;
    // The reference outlasts later insertions, since unordered_map does not move its elements when
    // it grows.
    return v.draw;
}

} // namespace platform
