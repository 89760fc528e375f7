// GlLitPrograms: the lit shader compiled once for each mix of the terms a draw needs
// (texture, sky reflection, fog, contact shadows, how many shadow cascades). A software
// rasteriser runs both sides of every branch, so a term left out of the source is the
// only term that costs nothing. Each variant is built the first time a draw asks for it
// and given the frame's lighting the first time it is used in a frame.
// Used by GlRenderer and GlSkinnedMeshes with their GL context current.
#pragma once

#include "platform/math/math_types.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// The frame's lighting, the same for every lit draw of a frame.
struct LitFrameState {
    Matrix4 viewProjection{1.0f}, lightViewProjection{1.0f};
    Vector3 toSun{0.0f, 1.0f, 0.0f}, sunColor{1.0f}, skyAmbient{0.5f}, groundAmbient{0.3f},
        cameraPosition{0.0f};
    Vector2 fogRange{100.0f, 400.0f};
    float shadowTexel = 0.0f, shadowDepthBias = 0.0f;
    Matrix4 nearLightViewProjection{1.0f};
    Vector2 shadowNormalOffset{0.0f}; // metres, near and far cascade
    Vector3 skyTop{0.3f, 0.5f, 0.8f}, skyHorizon{0.7f, 0.8f, 0.9f};
    float exposure = 1.0f;
    std::vector<Vector4> contacts;
};

class GlLitPrograms {
public:
    // The terms a variant draws; a draw asks for those it can show.
    enum Term : unsigned {
        kTexture = 1u << 0,    // the material's texture with the macro light and dark patches
        kReflection = 1u << 1, // the sky reflected by glossy and metal surfaces
        kFog = 1u << 2,        // fog toward the sky's colour
        kContact = 1u << 3,    // soft darkening under the tyres
        kShadowFar = 1u << 4,  // the wide shadow cascade
        kShadowNear = 1u << 5, // the sharp cascade round the bike (with kShadowFar)
        kHighlight = 1u << 6,  // the sun's highlight (always on glossy and metal surfaces)
        kMacro = 1u << 7,      // broad light and dark patches on textured ground (with kTexture)
        kSkyFog = 1u << 8,     // fog in the sky's colour toward the sun (with kFog), else the horizon's
    };
    // Contact shadows under this many tyres (1 to 6): kContact with the count, built into the
    // variant so that the shader's loop unrolls.
    static unsigned contactTerms(int count);
    // Per-draw uniform locations of a variant.
    struct DrawUniforms {
        int model = -1, normalMatrix = -1, color = -1, roughness = -1, metallic = -1, emission = -1,
            textureScale = -1, textureOffset = -1;
    };

    // `vertexBody`: the vertex shader without its version line; `name` for errors.
    // Throws std::runtime_error when the fullest variant does not build.
    GlLitPrograms(const char* vertexBody, const char* name);
    ~GlLitPrograms();
    GlLitPrograms(const GlLitPrograms&) = delete;
    GlLitPrograms& operator=(const GlLitPrograms&) = delete;

    // The lighting for the draws that follow; call once a frame before the first use.
    void beginFrame(const LitFrameState& state);
    // Binds the variant with these terms (building it on first use), with the frame's lighting.
    const DrawUniforms& use(unsigned terms);
    // The terms a thing of this material within this sphere (world centre, metres) can
    // show this frame, besides its texture and the frame's shadows: the sky's reflection on
    // glossy or metal surfaces, fog beyond where it starts, contact shadows near the tyres.
    // `plain`: the quality's plainer shading.
    unsigned termsFor(float roughness, float metallic, const Vector3& centre, float radius, bool plain) const;
    // The part of termsFor that the material alone decides.
    static unsigned materialTerms(float roughness, float metallic, bool plain);
    // Builds, without binding, every variant a draw with these material terms can ask for
    // as it moves about: with and without fog, and with and without the contact shadows of
    // `contacts` tyres (none: without). So the compiles happen while a level loads, not on
    // the frame a thing first comes near the fog or the bike.
    void prepare(unsigned base, int contacts);

private:
    struct Variant {
        unsigned program = 0;
        DrawUniforms draw;
        std::uint64_t frame = 0; // the frame whose lighting it holds
    };
    Variant build(unsigned terms) const;
    void upload(const Variant& v) const;

    std::string vertexBody_, name_;
    std::unordered_map<unsigned, Variant> variants_;
    LitFrameState state_;
    std::uint64_t frame_ = 0;
    unsigned bound_ = 0;
};

} // namespace platform
