// Shader sources and compilation; see gl_shaders.h.
#include "platform/render/gl_shaders.h"

#include <vector>

namespace platform::gl {

const char* const litVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLight;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vColor = aColor;
    vLight = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

const char* const litFragmentShader = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLight;
uniform vec3 uColor;
uniform float uRoughness;
uniform float uMetallic;
uniform float uEmission;
uniform float uTextureScale;
uniform bool uHasTexture;
uniform sampler2D uTexture;
uniform bool uShadowOn;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uShadowDepthBias;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;

float sunVisibility(float facing) {
    if (!uShadowOn) return 1.0;
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
    // Faces turned away from the sun need more bias against acne.
    float bias = uShadowDepthBias * (1.0 + 4.0 * (1.0 - facing));
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z - bias));
    return lit / 9.0;
}

void main() {
    vec3 albedo = uColor * vColor.rgb;
    if (uHasTexture) albedo *= texture(uTexture, vUv * uTextureScale).rgb * 1.25;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = normalize(uCameraPosition - vWorld);
    float facing = max(dot(n, uToSun), 0.0);
    float visible = facing > 0.0 ? sunVisibility(facing) : 0.0;

    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    float gloss = 1.0 - clamp(uRoughness, 0.0, 1.0);
    float shininess = mix(4.0, 160.0, gloss * gloss);
    vec3 halfway = normalize(uToSun + toEye);
    float highlight = pow(max(dot(n, halfway), 0.0), shininess) * (shininess + 8.0) / 25.0;
    vec3 specColor = mix(vec3(0.04), albedo, uMetallic) * (0.2 + 0.8 * gloss);
    // A sky reflection keeps glossy metal from going flat where the sun is not.
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 4.0);
    vec3 reflection = mix(uGroundAmbient, uSkyAmbient, reflect(-toEye, n).y * 0.5 + 0.5);

    vec3 color = albedo * ambient * (1.0 - 0.6 * uMetallic)
               + (albedo * (1.0 - uMetallic) * facing + specColor * highlight * facing) * uSunColor * visible
               + reflection * (specColor + rim * 0.15 * gloss) * (0.3 + 0.7 * uMetallic)
               + albedo * uEmission;

    float distance = length(uCameraPosition - vWorld);
    float fog = clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    color = mix(color, uFogColor, fog * (2.0 - fog));
    fragColor = vec4(color, 1.0);
}
)";

const char* const shadowVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightModel;
void main() { gl_Position = uLightModel * vec4(aPosition, 1.0); }
)";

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

const char* const skyFragmentShader = R"(#version 300 es
precision highp float;
in vec3 vDirection;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGroundColor;
uniform vec3 uToSun;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec3 d = normalize(vDirection);
    vec3 color;
    if (d.y >= 0.0) color = mix(uSkyHorizon, uSkyTop, pow(d.y, 0.6));
    else color = mix(uSkyHorizon, uGroundColor, clamp(-d.y * 6.0, 0.0, 1.0));
    float sun = max(dot(d, uToSun), 0.0);
    color += uSunColor * (pow(sun, 900.0) * 2.0 + pow(sun, 12.0) * 0.12);
    fragColor = vec4(color, 1.0);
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

const char* const lineFragmentShader = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

namespace {

GLuint compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GLuint buildProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
        glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("link: ") + log.data();
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

} // namespace platform::gl
