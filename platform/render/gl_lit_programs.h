// GlLitPrograms: the lit shader compiled once for each mix of the terms a draw needs
// (texture, sky reflection, the sun's highlight, how many shadow cascades). A software
// rasteriser runs both sides of every branch, so a term left out of the source is the
// only term that costs nothing; but every variant is also a program to compile and keep,
// and the driver compiles it again for each state it is drawn with. So only the terms a
// material or the quality level decides are variants; fog and the contact shadows under
// the tyres, which change as a thing moves about, are in every variant, where they leave
// whatever is nearer than the fog or far from the tyres exactly as it was. Each variant
// is built the first time a draw asks for it and given the frame's lighting the first
// time it is used in a frame.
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
        kTexture = 1u << 0,    // a texture with the macro light and dark patches, on or off per draw (`textured`)
        kReflection = 1u << 1, // the sky reflected by glossy and metal surfaces
        kShadowFar = 1u << 2,  // the wide shadow cascade
        kShadowNear = 1u << 3, // the sharp cascade round the bike (with kShadowFar)
        kHighlight = 1u << 4,  // the sun's highlight (always on glossy and metal surfaces)
        kMacro = 1u << 5,      // broad light and dark patches on textured ground (with kTexture)
        kSkyFog = 1u << 6,     // fog in the sky's colour toward the sun, else the horizon's
    };
    // Per-draw uniform locations of a variant.
    struct DrawUniforms {
        int model = -1, normalMatrix = -1, color = -1, roughness = -1, metallic = -1, emission = -1,
            textureScale = -1, textureOffset = -1, textured = -1;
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
    // `seeThrough`: for a draw blended by a constant opacity (the driver compiles that state apart).
    const DrawUniforms& use(unsigned terms, bool seeThrough = false);
    // The terms a thing of this material shows, besides its texture and the frame's shadows:
    // the sky's reflection on glossy or metal surfaces, the highlight, the macro patches and
    // the sky's colour in the fog. `plain`: the quality's plainer shading.
    static unsigned materialTerms(float roughness, float metallic, bool plain);
    // Whether a draw (a see-through one, with `seeThrough`) has used the variant with these terms yet.
    bool used(unsigned terms, bool seeThrough = false) const;

private:
    struct Variant {
        unsigned program = 0;
        DrawUniforms draw;
        std::uint64_t frame = 0; // the frame whose lighting it holds (0: never used)
        bool seeThroughUsed = false;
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
