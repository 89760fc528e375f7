// The renderer's GLSL ES 3.00 programs and the helper that compiles them.
#pragma once

#include <GLES3/gl3.h>

#include <string>

namespace platform::gl {

extern const char* const litVertexShader;
extern const char* const litFragmentShader;
extern const char* const shadowVertexShader;
extern const char* const shadowFragmentShader;
extern const char* const skyVertexShader;
extern const char* const skyFragmentShader;
extern const char* const lineVertexShader;
extern const char* const lineFragmentShader;
extern const char* const upscaleVertexShader;
extern const char* const upscaleFragmentShader;
extern const char* const overlayVertexShader;

// Compiles and links; on failure returns 0 and puts the driver's log in `error`.
GLuint buildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

} // namespace platform::gl
