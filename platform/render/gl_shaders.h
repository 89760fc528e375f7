// The renderer's GLSL ES 3.00 programs and the helper that compiles them.
#pragma once

#include <GLES3/gl3.h>

#include <string>

// The shadow map coordinates of the cascades, shared by the plain and the skinned lit
// vertex shaders. Each cascade is read at the point pushed out along the normal by about a
// texel of its own (more where the sun grazes), so lit faces need almost no depth bias and
// shadows start right where a tyre meets the road.
#define VELOCORE_LIT_SHADOW_VERTEX                                                                             \
    "uniform mat4 uLightViewProjection;\n"                                                                     \
    "uniform mat4 uNearLightViewProjection;\n"                                                                 \
    "uniform vec2 uShadowNormalOffset;\n"                                                                      \
    "uniform vec3 uToSun;\n"                                                                                   \
    "#if LIT_CASCADES > 0\n"                                                                                   \
    "out vec4 vLight;\n"                                                                                       \
    "#endif\n"                                                                                                 \
    "#if LIT_CASCADES > 1\n"                                                                                   \
    "out vec4 vLightNear;\n"                                                                                   \
    "#endif\n"                                                                                                 \
    "void shadowCoordinates(vec3 world, vec3 normal) {\n"                                                      \
    "#if LIT_CASCADES > 0\n"                                                                                   \
    "    vec3 n = normalize(normal);\n"                                                                        \
    "    float push = 1.5 - max(dot(n, uToSun), 0.0);\n"                                                       \
    "    vLight = uLightViewProjection * vec4(world + n * uShadowNormalOffset.y * push, 1.0);\n"               \
    "#endif\n"                                                                                                 \
    "#if LIT_CASCADES > 1\n"                                                                                   \
    "    vLightNear = uNearLightViewProjection * vec4(world + n * uShadowNormalOffset.x * push, 1.0);\n"       \
    "#endif\n"                                                                                                 \
    "}\n"

namespace platform::gl {

// The lit program without its version and #define lines (GlLitPrograms adds them).
extern const char* const litVertexBody;
extern const char* const litFragmentBody;
extern const char* const shadowVertexShader;
extern const char* const shadowFragmentShader;
extern const char* const skyVertexShader;
extern const char* const skyFragmentShader;
extern const char* const lineVertexShader;
extern const char* const lineFragmentShader;
extern const char* const upscaleVertexShader;
extern const char* const upscaleFragmentShader;
extern const char* const copyVertexShader;
extern const char* const copyFragmentShader;
extern const char* const overlayVertexShader;

// Compiles and links; on failure returns 0 and puts the driver's log in `error`.
GLuint buildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

} // namespace platform::gl
