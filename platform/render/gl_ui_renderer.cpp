/*
 * Turns a list of 2D triangles into GL draw calls, blended over what the framebuffer already
 * holds. Each draw uploads the list's vertices and indices whole, then walks the batches in order,
 * switching between two programs that share one vertex layout. Pictures come from a cache keyed by
 * id, which uploads again when a version changes. A frame counter stamps each cached picture on
 * use, and the end of every draw drops those left unused too long.
 */
#include "platform/render/gl_ui_renderer.h"

#include "platform/render/gl_shaders.h"
#include "platform/render/gl_context_loss.h"

#include <GLES3/gl3.h>

#include <stdexcept>
#include <string>

namespace platform {
namespace {

// Maps pixels counted from the upper left to clip space, turning y over: in an 800 x 600 window
// (0, 0) becomes (-1, 1) and (800, 600) becomes (1, -1).
const char* const kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
uniform vec2 uUvScale; // texture coordinates spanning more rows than the picture has (see TexturePixels)
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv * uUvScale;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Plain colour, with round shapes cut out of their quads (see UiVertex).
const char* const kPlainVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aOffset;
layout(location = 4) in vec4 aCut;
uniform vec2 uScreen;
flat out vec3 vRgb;
out float vAlpha;
out vec2 vOffset;
flat out vec4 vCut;
void main() {
    vRgb = aColor.rgb;
    vAlpha = aColor.a;
    vOffset = aOffset;
    vCut = aCut;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Works on squared distance, so no square root is needed. With outerSq 100 and outerSlope 0.05, d2
// = 80 gives full cover, 90 gives half and 100 none; the inner pair cuts a hole the same way. A
// slope of 0 makes its factor 0, so even a solid shape needs values that bring both factors to 1.
// The offsets are highp because a length over 128 squares past the range mediump guarantees.
const char* const kPlainFragment = R"(#version 300 es
precision mediump float;
flat in vec3 vRgb; // one colour a triangle, only its alpha fades
in float vAlpha;
in highp vec2 vOffset;
flat in highp vec4 vCut; // outerSq, outerSlope, innerSq, innerSlope
out vec4 fragColor;
void main() {
    highp float d2 = dot(vOffset, vOffset);
    float a = vAlpha * clamp(vCut.y * (vCut.x - d2), 0.0, 1.0) * clamp(vCut.w * (d2 - vCut.z), 0.0, 1.0);
    fragColor = vec4(vRgb * a, a);
}
)";

const char* const kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
    fragColor.rgb *= fragColor.a;
}
)";

// Pictures not drawn for this many frames are let go.
constexpr long long kForgetAfterFrames = 600;

} // namespace

GlUiRenderer::GlUiRenderer() {
    std::string error;
    program_ = gl::buildProgram(kVertex, kFragment, error);
    if (!program_) throw std::runtime_error("the 2D shader does not build: " + error);
    plainProgram_ = gl::buildProgram(kPlainVertex, kPlainFragment, error);
    if (!plainProgram_) throw std::runtime_error("the 2D plain-colour shader does not build: " + error);
    screenLocation_ = glGetUniformLocation(program_, "uScreen");
    textureLocation_ = glGetUniformLocation(program_, "uTexture");
    uvScaleLocation_ = glGetUniformLocation(program_, "uUvScale");
    plainScreenLocation_ = glGetUniformLocation(plainProgram_, "uScreen");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // The vertex array object records the index buffer binding and the attribute pointers below,
    // each tied to the array buffer bound at that moment, so both buffers must be bound first.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    // Four bytes in memory order, scaled from 0..255 to 0..1: on a little-endian machine
    // 0xffe5e0db gives red 0xdb, 219 / 255 or about 0.86.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, rgba)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, ox)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, outerSq)));
    glBindVertexArray(0);
}

GlUiRenderer::~GlUiRenderer() {
    // Once the names are lost they no longer stand for this object's resources, so there is
    // nothing to delete.
    if (GlContextLoss::namesLost()) return;
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.name);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
    glDeleteProgram(plainProgram_);
}

// Returns the GL name for a picture, uploading only when it is new or its version differs. A fresh
// entry has name 0, so it uploads even if its version is 0. A cache hit binds nothing; the caller
// has to bind the result.
unsigned GlUiRenderer::texture(const TexturePixels& p) {
    Uploaded& t = textures_[p.id];
    t.lastUsed = frame_;
    if (t.name && t.version == p.version) return t.name;
    if (!t.name) glGenTextures(1, &t.name);
    glBindTexture(GL_TEXTURE_2D, t.name);
    // Rows are packed without padding. At GL's default alignment of 4, a one-byte picture 5 texels
    // wide would be read as 8 bytes a row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (p.format == PixelFormat::Coverage) {
        // One byte a texel in the driver too; it samples as white with that alpha.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, p.width, p.height, 0, GL_RED, GL_UNSIGNED_BYTE, p.painted().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.painted().data());
    }
    // Only level 0 exists, and GL's default minifying filter expects mipmaps, without which the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.version = p.version;
    return t.name;
}

void GlUiRenderer::draw(const DrawList& list, int width, int height) {
    // Counts empty lists too, so unused pictures age even when nothing is drawn.
    ++frame_;
    lastDrawCalls_ = 0;
    if (!list.empty() && width > 0 && height > 0) {
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        // Both programs write premultiplied colour: "over" for colour and alpha alike.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // glUniform acts on the current program, so each is bound in turn; the textured one comes
        // last, matching `plain` starting out false.
        glUseProgram(plainProgram_);
        glUniform2f(plainScreenLocation_, static_cast<float>(width), static_cast<float>(height));
        glUseProgram(program_);
        glUniform2f(screenLocation_, static_cast<float>(width), static_cast<float>(height));
        glUniform1i(textureLocation_, 0);
        float uvScale = 1.0f;
        glUniform2f(uvScaleLocation_, 1.0f, uvScale);
        glActiveTexture(GL_TEXTURE0);
        bool plain = false;
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)),
                     list.vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)),
                     list.indices.data(), GL_STREAM_DRAW);
        for (const DrawBatch& b : list.batches) {
            if (b.indexCount == 0) continue;
            // Switches program only when the kind of batch changes; batches are not sorted, since
            // later ones blend over earlier ones.
            if (plain != !b.texture) {
                plain = !b.texture;
                glUseProgram(plain ? plainProgram_ : program_);
            }
            if (b.texture) {
                glBindTexture(GL_TEXTURE_2D, texture(*b.texture));
                // A power of two for the font atlas, so v lands on the very texels it did when
                // the atlas had all its rows.
                const float scale = static_cast<float>(b.texture->rowsSpanned()) / static_cast<float>(b.texture->height);
                // A picture 256 rows high that spans 1024 gives 4, so v = 0.25 reaches its last
                // row. `uvScale` mirrors the uniform to skip needless updates.
                if (scale != uvScale) {
                    uvScale = scale;
                    glUniform2f(uvScaleLocation_, 1.0f, uvScale);
                }
            }
            // The last argument is a byte offset into the bound index buffer: firstIndex 6 starts
            // at byte 24.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<std::uintptr_t>(b.firstIndex) * sizeof(std::uint32_t)));
            ++lastDrawCalls_;
        }
        glBindVertexArray(0);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A picture last used in frame 100 survives frame 700 and goes in frame 701; if it is
        // drawn again, texture() uploads it anew.
        if (frame_ - it->second.lastUsed > kForgetAfterFrames) {
            glDeleteTextures(1, &it->second.name);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace platform
