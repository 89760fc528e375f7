// Shader sources and compilation; see gl_shaders.h.
#include "platform/render/gl_shaders.h"

#include "platform/render/gl_program_cache.h"

#include <vector>

namespace platform::gl {

// Colour handling shared by the lit and sky shaders: every colour a scene or template
// gives is an sRGB value; light is summed in linear space and leaves through the same
// filmic curve and sRGB encoding, so the fog at the horizon is exactly the sky there.
#define VELOCORE_LOOK_COMMON                                                                                   \
    "uniform vec3 uSkyTop;\n"                                                                                  \
    "uniform vec3 uSkyHorizon;\n"                                                                              \
    "uniform vec3 uToSun;\n"                                                                                   \
    "uniform vec3 uSunColor;\n"                                                                                \
    "uniform float uExposure;\n"                                                                               \
    "vec3 toLinear(vec3 c) { return c * c; }\n"                                                               \
    "vec3 present(vec3 c) {\n"                                                                                 \
    "    c *= uExposure;\n"                                                                                    \
    "    c = clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);\n"                     \
    "    return sqrt(c);\n"                                                                                    \
    "}\n"                                                                                                      \
    "vec3 skyRadiance(vec3 d) {\n"                                                                             \
    "    float up = max(d.y, 0.0);\n"                                                                          \
    "    vec3 c = mix(toLinear(uSkyHorizon), toLinear(uSkyTop), sqrt(up));\n"                                 \
    "    float s = max(dot(d, uToSun), 0.0);\n"                                                                \
    "    float s2 = s * s, s8 = s2 * s2 * s2 * s2, s64 = s8 * s8;\n"                                           \
    "    s64 *= s64;\n"                                                                                           \
    "    return c + toLinear(uSunColor) * (s8 * 0.2 + s64 * 0.35) * (1.0 - up * 0.6);\n"                          \
    "}\n"

// The lit program's sources follow the #define lines of GlLitPrograms, which leave out
// the terms a draw does not need (see gl_lit_programs.h).
const char* const litVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
)" VELOCORE_LIT_SHADOW_VERTEX R"(
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vColor = aColor;
    shadowCoordinates(world.xyz, vNormal);
    gl_Position = uViewProjection * world;
}
)";

// This text has no #version line, so whatever is put in front must start with one and define each
// LIT_ name tested by #if, as GLSL ES rejects undefined names there. sampler2DShadow has no
// default precision, hence the second precision line. sunVisibility maps the wide cascade to x 0
// to 2/3 of the map and the near one to x 2/3 to 1, y 0 to 0.5: a near q of (0.5, 0.5) reads
// (0.833, 0.25). contactOcclusion stops 3 units from uContacts[0], so a contact farther out gets
// no darkening. Fog eases out: a fraction of 0.5 mixes in 0.75.
const char* const litFragmentBody = "precision highp float;\nprecision highp sampler2DShadow;\n"
    VELOCORE_LOOK_COMMON R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
#if LIT_CASCADES > 0
in vec4 vLight;
#endif
#if LIT_CASCADES > 1
in vec4 vLightNear;
#endif
uniform vec3 uColor;
uniform float uRoughness;
uniform float uMetallic;
uniform float uEmission;
uniform float uTextureScale;
uniform vec2 uTextureOffset;
uniform sampler2D uTexture;
uniform bool uTextured; // with LIT_TEXTURE: whether this draw's material has the texture
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uShadowDepthBias;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPosition;
uniform vec2 uFogRange;
uniform vec4 uContacts[6];
uniform int uContactCount;
out vec4 fragColor;

const float PI = 3.14159265;

#if LIT_CASCADES > 0
// Two cascades side by side in one map (one and a half far cascades wide): the wide one
// on the left, the small sharp one round the bike in the lower right. The cascade is
// chosen first and read once, over a 3 x 3 texel soft edge: the nine texels round the
// point, each compared once (nearest), weighted as four bilinear comparisons half a
// texel apart would weigh them. A software rasteriser does nine single comparisons
// much faster than four filtered ones.
float sunVisibility() {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    bool outside = p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0;
    vec3 at = vec3(p.x * 2.0 / 3.0, p.y, p.z);
#if LIT_CASCADES > 1
    vec3 q = vLightNear.xyz / vLightNear.w * 0.5 + 0.5;
    bool inNear = q.z < 1.0 && all(greaterThan(q.xy, vec2(0.02))) && all(lessThan(q.xy, vec2(0.98)));
    at = inNear ? vec3(2.0 / 3.0 + q.x / 3.0, q.y * 0.5, q.z) : at;
    outside = outside && !inNear;
#endif
    float z = at.z - uShadowDepthBias;
    vec2 size = vec2(1.5, 1.0) / uShadowTexel; // the map in texels
    vec2 t = at.xy * size;
    vec2 k = floor(t), f = t - k;
    vec2 d = 1.0 / size;
    vec2 c = (k + 0.5) * d; // the middle of the texel the point is in
    // Across: weights 1 - f, 1, f for the texels left, middle, right (f the point's place
    // in its texel); the same down the rows.
    float r0 = (1.0 - f.x) * texture(uShadowMap, vec3(c + vec2(-d.x, -d.y), z))
             + texture(uShadowMap, vec3(c + vec2(0.0, -d.y), z)) + f.x * texture(uShadowMap, vec3(c + vec2(d.x, -d.y), z));
    float r1 = (1.0 - f.x) * texture(uShadowMap, vec3(c + vec2(-d.x, 0.0), z))
             + texture(uShadowMap, vec3(c, z)) + f.x * texture(uShadowMap, vec3(c + vec2(d.x, 0.0), z));
    float r2 = (1.0 - f.x) * texture(uShadowMap, vec3(c + vec2(-d.x, d.y), z))
             + texture(uShadowMap, vec3(c + vec2(0.0, d.y), z)) + f.x * texture(uShadowMap, vec3(c + vec2(d.x, d.y), z));
    float lit = 0.25 * ((1.0 - f.y) * r0 + r1 + f.y * r2);
    return outside ? 1.0 : lit;
}
#else
float sunVisibility() { return 1.0; }
#endif

// Soft darkening of the ground right under each tyre, where the shadow map is too coarse
// to show the contact.
float contactOcclusion(vec3 n) {
    // Tyres are all near the first one; most of the frame is far from every one.
    if (uContactCount == 0 || n.y < 0.4) return 1.0;
    vec3 first = vWorld - uContacts[0].xyz;
    if (dot(first, first) > 9.0) return 1.0;
    float ao = 1.0;
    for (int i = 0; i < 6; ++i) {
        if (i >= uContactCount) break;
        vec3 d = vWorld - uContacts[i].xyz;
        float r2 = uContacts[i].w * uContacts[i].w;
        float q = (dot(d.xz, d.xz) + 25.0 * d.y * d.y) / r2;
        ao *= 1.0 - 0.75 / (1.0 + q * q);
    }
    return mix(1.0, ao, smoothstep(0.4, 0.9, n.y));
}

// Split-sum environment term for a sky-lit probe (a fitted curve, no lookup table).
vec2 environmentBrdf(float roughness, float nv) {
    const vec4 c0 = vec4(-1.0, -0.0275, -0.572, 0.022);
    const vec4 c1 = vec4(1.0, 0.0425, 1.04, -0.04);
    vec4 r = roughness * c0 + c1;
    float a004 = min(r.x * r.x, exp2(-9.28 * nv)) * r.x + r.y;
    return vec2(-1.04, 1.04) * a004 + r.zw;
}

void main() {
    vec3 base = uColor * vColor.rgb;
#if LIT_TEXTURE
    vec2 uv = vUv * uTextureScale + uTextureOffset;
    // Broad, slow light and dark patches over tens of metres break up the repeat of a
    // texture over open ground (a few sines of world position: no texture read).
    float macro = 0.0;
#if LIT_MACRO
    vec2 w = vWorld.xz;
    macro = sin(w.x * 0.071 + 1.7 * sin(w.y * 0.043)) + sin(w.y * 0.089 - w.x * 0.037);
#endif
    // Picked, not blended, so that a thing without a texture keeps its colour to the bit.
    vec3 textured = base * (texture(uTexture, uv).rgb * (1.25 + 0.08 * macro));
    base = uTextured ? textured : base;
#endif
    vec3 albedo = toLinear(base);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = uCameraPosition - vWorld;
    float distance = length(toEye);
    vec3 v = toEye / max(distance, 1e-4);
    float metal = clamp(uMetallic, 0.0, 1.0);
    float roughness = clamp(uRoughness, 0.06, 1.0);
    float a = roughness * roughness;
    vec3 f0 = mix(vec3(0.04), albedo, metal);
    vec3 diffuse = albedo * (1.0 - metal);
    float nv = max(dot(n, v), 1e-3);
    float ao = contactOcclusion(n);

    vec3 color = vec3(0.0);
    float nl = dot(n, uToSun);
    if (nl > 0.0) {
        float visible = sunVisibility();
#if LIT_HIGHLIGHT
        vec3 h = normalize(uToSun + v);
        float nh = max(dot(n, h), 0.0);
        float a2 = a * a;
        float dd = nh * nh * (a2 - 1.0) + 1.0;
        float ggx = a2 / (PI * dd * dd);
        float k = a * 0.5;
        float vis = 0.25 / ((nl * (1.0 - k) + k) * (nv * (1.0 - k) + k));
        float g = 1.0 - max(dot(v, h), 0.0), g2 = g * g;
        vec3 fresnel = f0 + (1.0 - f0) * (g2 * g2 * g);
        // The sun's colour is its irradiance over pi, so Lambert needs no 1/pi and the
        // specular lobe takes a pi.
        vec3 lobe = diffuse * (1.0 - fresnel) + ggx * vis * fresnel * PI;
#else
        vec3 lobe = diffuse * (1.0 - f0);
#endif
        color += lobe * nl * toLinear(uSunColor) * visible * (0.45 + 0.55 * ao);
    }

    vec3 skyAmbient = toLinear(uSkyAmbient), groundAmbient = toLinear(uGroundAmbient);
    color += diffuse * mix(groundAmbient, skyAmbient, n.y * 0.5 + 0.5) * ao;
#if LIT_REFLECTION
    // Reflections: the generated sky above the horizon, the ground's light below it,
    // blurred toward the hemisphere's average as the surface gets rough. Only glossy or
    // metal surfaces reflect enough of the sky to show; matte ground and rubber (most of
    // the frame) are drawn without it.
    vec3 r = reflect(-v, n);
    vec3 sharp = mix(groundAmbient * 0.9, skyRadiance(r), smoothstep(-0.04, 0.06, r.y));
    vec3 environment = mix(sharp, mix(groundAmbient, skyAmbient, r.y * 0.5 + 0.5), roughness);
    vec2 brdf = environmentBrdf(roughness, nv);
    color += environment * (f0 * brdf.x + brdf.y) * ao;
#endif
    color += albedo * uEmission;

    // Nothing nearer than where the fog starts changes (the mix by exactly 0 keeps the colour).
    float fog = clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
#if LIT_SKY_FOG
    vec3 fogColor = skyRadiance(normalize(vec3(-v.x, max(-v.y, 0.0) * 0.3, -v.z)));
#else
    vec3 fogColor = toLinear(uSkyHorizon);
#endif
    color = mix(color, fogColor, fog * (2.0 - fog));
    fragColor = vec4(present(color), 1.0);
}
)";

// One matrix takes the vertex from mesh space straight to the light's clip space, so the caller
// multiplies the model matrix into the light's view and projection before each draw. Position sits
// at location 0 as in litVertexBody; normals, texture coordinates and colours are not read here.
const char* const shadowVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightModel;
void main() { gl_Position = uLightModel * vec4(aPosition, 1.0); }
)";

// Writes no colour: the depth that the shadow map keeps comes from the rasteriser. The empty main
// still has to exist, because an OpenGL ES 3 program does not link without a fragment shader.
// Nothing is discarded, so a caster's texture or opacity cannot thin its shadow.
const char* const shadowFragmentShader = R"(#version 300 es
precision mediump float;
void main() {}
)";

// One triangle that covers the screen; the direction of each pixel comes from the
// inverse of the camera's rotation and projection.
const char* const skyVertexShader = R"(#version 300 es
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vDirection = far.xyz / far.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The direction is normalised per pixel because interpolating between the triangle's corners does
// not keep its length. Under the horizon y is flattened to 0 for the gradient, while the sun disc
// uses the unflattened direction. The disc's edge runs from a cosine of 0.9995 to 0.99975, that is
// from about 1.8 degrees off the sun's centre, where it adds nothing, to about 1.3 degrees, where
// it is full. The vertex stage puts the sky at depth 1.0 exactly, so over a depth buffer cleared
// to 1.0 the depth test must let equal values pass.
const char* const skyFragmentShader = "#version 300 es\nprecision highp float;\n" VELOCORE_LOOK_COMMON R"(
in vec3 vDirection;
out vec4 fragColor;
void main() {
    vec3 d = normalize(vDirection);
    // Below the horizon only far, fogged ground can show: the horizon's colour.
    vec3 color = skyRadiance(vec3(d.x, max(d.y, 0.0), d.z));
    float sun = max(dot(d, uToSun), 0.0);
    color += toLinear(uSunColor) * smoothstep(0.9995, 0.99975, sun) * 12.0;
    fragColor = vec4(present(color), 1.0);
}
)";

// The 3D view drawn at a reduced size, stretched to the window and sharpened: the
// bilinear sample less a little of its four neighbours' blur, clamped to their range
// so edges do not ring.
const char* const upscaleVertexShader = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// uTexel is the step to a neighbour in texture coordinates, and a uSharpness of 0 gives back the
// plain sample. For one channel with c = 0.5 and neighbours 0.2, 0.4, 0.4 and 0.6, the mean is
// 0.4: a sharpness of 0.5 gives 0.55, which is kept, while 2.0 would give 0.7 and is cut to the
// highest of the five, 0.6. A pixel already brighter than its four neighbours therefore stays as
// it is, and flat areas do not change.
const char* const upscaleFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uFrame;
uniform vec2 uTexel;
uniform float uSharpness;
out vec4 fragColor;
void main() {
    vec3 c = texture(uFrame, vUv).rgb;
    vec3 n = texture(uFrame, vUv + vec2(0.0, uTexel.y)).rgb;
    vec3 s = texture(uFrame, vUv - vec2(0.0, uTexel.y)).rgb;
    vec3 e = texture(uFrame, vUv + vec2(uTexel.x, 0.0)).rgb;
    vec3 w = texture(uFrame, vUv - vec2(uTexel.x, 0.0)).rgb;
    vec3 lo = min(c, min(min(n, s), min(e, w)));
    vec3 hi = max(c, max(max(n, s), max(e, w)));
    vec3 sharp = c + (c - (n + s + e + w) * 0.25) * uSharpness;
    fragColor = vec4(clamp(sharp, lo, hi), 1.0);
}
)";

// The window covered by a quad (a strip of four corners), texture coordinates 0 to 1 across it.
const char* const copyVertexShader = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 p = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The 3D view copied into the window as it is: texel for pixel at the same size (a nearest
// sampler), else each pixel's bilinear sample (a linear one).
const char* const copyFragmentShader = R"(#version 300 es
precision highp float;
in vec2 vUv;
uniform sampler2D uFrame;
out vec4 fragColor;
void main() {
    fragColor = texture(uFrame, vUv);
}
)";

// Frame-time graph: screen-space lines in pixels.
const char* const overlayVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec3 aColor;
uniform vec2 uScreen;
out vec3 vColor;
void main() {
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Positions are taken as world coordinates, since there is no model matrix. Location 1 holds a
// three-part colour here where the lit vertex layout has its normal, so the two cannot share a
// vertex array.
const char* const lineVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aColor;
uniform mat4 uViewProjection;
out vec3 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Fits a vertex stage that outputs a vec3 named vColor, as both lineVertexShader and
// overlayVertexShader do. The colour goes out as given, without the exposure and filmic curve of
// present(), so lines keep their colour whatever the scene's light.
const char* const lineFragmentShader = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

namespace {

// Returns a shader object that the caller must delete, or 0 with the reason in `error`. On success
// `error` is left untouched, so judge the result by the return value and not by whether the text
// is empty.
GLuint compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    // A count of 1 with null lengths makes GL read the source up to its terminating zero. GL
    // copies the text, so the pointer need not outlive this call.
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    // Starts as false so that a query that fails and writes nothing, as for a shader name of 0,
    // ends in the error branch.
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length counts the terminating zero, and it is 0 when the driver has no log.
        // Keeping at least one zeroed byte makes log.data() a valid C string: with a length of 0
        // the message is just "vertex shader: " or "fragment shader: ".
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
        // The caller gets 0 and so has no name left to delete; the failed object must go here or
        // it leaks.
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

// Gets a linked program from the cache, or compiles both stages and links them. The caller owns
// the result and deletes it with glDeleteProgram. A return of 0 means failure, with the first
// problem met described in `error`. Both sources must be non-null, zero-terminated and complete,
// #version line included, and a GL context must be current.
GLuint buildProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
    // Kept from an earlier build of the same sources with this driver (see GlProgramCache).
    const std::string vertex = vertexSource, fragment = fragmentSource;
    // A result of 0 counts as a miss and falls through to a full build. A hit skips compiling,
    // linking and the link check below, and leaves `error` as it was.
    if (const GLuint cached = GlProgramCache::load(vertex, fragment)) return cached;
    // The stages are compiled in turn and the first failure ends the build, so when both are
    // broken only the vertex shader's message is seen until that one is mended.
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        // The vertex shader is not attached to a program yet, so this frees it at once; without it
        // each failed fragment compile would leak one shader object.
        glDeleteShader(vs);
        return 0;
    }
    // No attribute locations are bound by name before the link: the vertex shaders above that read
    // attributes fix them with layout(location), and the vertex arrays have to match those
    // numbers.
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Must stay between creating the program and linking it, because settings such as the hint
    // that a program's binary will be fetched take effect at the next link.
    GlProgramCache::prepare(program);
    // The link matches the vertex stage's outputs to the fragment stage's inputs by name and type,
    // so two shaders that each compile can still fail here, for instance if vUv were a vec2 in one
    // and a vec3 in the other.
    glLinkProgram(program);
    // Detached, the shader objects (source and compiled form) go now rather than with the program.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    // The link's result and log belong to the program, so they can still be read after the shader
    // objects are gone.
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        // Sized as in compile(): at least one zeroed byte, so an empty log still reads as an empty
        // string.
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
        glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        // The prefix sets a mismatch between the stages apart from an error inside one of them.
        // The text is copied into `error` before the program is deleted.
        error = std::string("link: ") + log.data();
        glDeleteProgram(program);
        return 0;
    }
    // Reached only after a successful link, so a failed program is not stored and the next call
    // tries the build again. The same two strings went to load() above; keep both calls on the
    // same texts, or a stored program would not be matched with its sources.
    GlProgramCache::store(vertex, fragment, program);
    return program;
}

} // namespace platform::gl
