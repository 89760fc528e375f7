// GlRenderer: draws a FrameScene with OpenGL ES 3: shadow map from the sun, the sky
// gradient, the lit meshes with hemisphere ambient and distance fog, then debug
// lines. Draws into its own framebuffer (multisampled when the quality asks for it),
// resolves and copies it to the window's. The only code that calls GL; it needs a
// current GL context for its whole life.
#pragma once

#include "platform/render/frame_scene.h"
#include "platform/render/gl_lit_programs.h"
#include "platform/render/gl_mesh_buffers.h"
#include "platform/render/gl_render_targets.h"
#include "platform/services/quality_settings.h"
#include "platform/render/texture_generator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class GlDecalPass;
class GlShadowPass;
class GlSkinnedMeshes;

class GlRenderer {
public:
    // Throws std::runtime_error when a shader does not build.
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Takes effect at the next frame; rebuilds the framebuffers and the shadow map.
    void setQuality(const QualityLevel& level);
    // Draws the frame at this size (pixels) and leaves it in the window's framebuffer.
    void render(const FrameScene& frame, int width, int height);
    // The last rendered 3D frame at the window's size, top row first, RGBA. Empty before the first frame.
    TextureImage readLastFrame();
    // What the window's framebuffer holds now (the 3D frame and whatever was drawn over
    // it), before the buffers are swapped.
    TextureImage readWindow(int width, int height) const;
    // The single-sample framebuffer holding the last frame's 3D view at its own size (the
    // quality's fraction of the window's), before it is copied to the window.
    unsigned viewFramebuffer() const { return targets_.resolveFramebuffer(); }
    // Waits until the GPU has finished every frame so far (benchmarks time whole frames).
    void finish();
    // A scene's first frame, while a loading frame shows (see RenderModule): the programs this
    // frame draws with, or may draw with once something comes into view, that the driver has
    // not yet compiled for the state they are drawn in, in pieces of about one compile each.
    // beginWarmUp finds them and returns how many; warmNext compiles the next and returns
    // false when none was left. Nothing they draw shows; render() then draws the frame
    // without a compile.
    std::size_t beginWarmUp(const FrameScene& frame, int width, int height);
    bool warmNext(const FrameScene& frame, int width, int height);
    // Drops every cached mesh (scene unload: collider meshes are keyed by their object).
    void forgetMeshes();
    // Drops every uploaded texture; each is uploaded again (from the texture cache) on first use.
    void forgetTextures();
    // Over the window's framebuffer: the last frames' times (ms, oldest first) as bars
    // against lines at 1/60 s and 1/30 s.
    void drawFrameGraph(const std::vector<float>& frameMilliseconds, int width, int height);
    // Software GL (llvmpipe and the like): multisampling is dropped there, it costs more than it gives.
    bool softwareGl() const { return softwareGl_; }

    std::size_t cachedMeshCount() const { return meshes_.size(); }
    std::size_t cachedTextureCount() const { return textures_.size(); }
    std::size_t lastDrawCount() const { return lastDraws_; }
    // Benchmarks: while on, each frame waits for the GPU on both sides of the ground marks'
    // pass and keeps the wall time between (seconds); off (as in the game), nothing waits.
    void timeMarkPass(bool on) { timeMarkPass_ = on; }
    double lastMarkPassSeconds() const { return lastMarkPassSeconds_; }
    // Shadow map passes drawn so far, of one or both cascades (each is kept while its box and
    // its casters hold still).
    long long shadowPasses() const;

private:
    struct PreparedFor {
        std::size_t items = 0, skinned = 0;
        unsigned shadowTerms = 0;
        bool plain = false;
        bool operator==(const PreparedFor&) const = default;
    };
    PreparedFor preparedFor_;
    bool prepared_ = false;
    std::vector<unsigned> preparedTerms_;    // the lit variants the frame's things ask for
    std::vector<unsigned> seeThroughTerms_;  // those of its see-through things
    bool warmUpPending_ = false;
    // What render() works out before it draws: the window's size and the view's (the
    // quality's fraction of it), the camera's and the sun's matrices, whether there are shadows.
    struct FrameSetup {
        int width = 1, height = 1, viewWidth = 1, viewHeight = 1;
        Matrix4 projection{1.0f}, view{1.0f}, viewProjection{1.0f}, lightViewProjection{1.0f};
        Vector3 toSun{0.0f, 1.0f, 0.0f};
        float farClip = 1.0f;
        bool shadows = false;
    };
    // Also makes the targets for that size and sets this frame's near cascade.
    FrameSetup setUp(const FrameScene& frame, int width, int height);
    // One piece of a warm-up: a program drawn once, with nothing to show, in the state the
    // frame draws it in.
    struct WarmPiece {
        enum class Kind { Shadows, Variant, SkinnedVariant, Marks, Sky, Present } kind;
        unsigned terms = 0;
        bool seeThrough = false;
    };
    // `wholeFrame`: the passes too (shadows, marks, sky, the copy to the window), not only the
    // lit variants no draw has used yet.
    std::vector<WarmPiece> pendingPieces(const FrameScene& frame, const FrameSetup& f, bool wholeFrame);
    void warm(const WarmPiece& piece, const FrameScene& frame, const FrameSetup& f);
    const GlMeshBuffers* warmMesh(const FrameScene& frame);
    // The lit variant a thing of this material draws with.
    unsigned litTerms(const Material& mat) const;
    // An uploaded texture, the one a draw without a texture samples; 0 when there is none.
    unsigned anyTexture() const;
    std::vector<WarmPiece> warmPieces_;
    std::size_t nextWarmPiece_ = 0;
    bool skyDrawn_ = false, presented_ = false;
    using GpuMesh = GlMeshBuffers;
    const GpuMesh& mesh(const DrawItem& item);
    unsigned texture(const std::string& name);
    int minFilter() const; // the textures' minification filter at this quality
    // Remakes the frame targets and the shadow map when the size or the quality changed.
    void ensureTargets(int width, int height);
    void drawLines(const FrameScene& frame, const Matrix4& viewProjection);
    // The steps of render, in order.
    void drawSky(const FrameScene& frame, const Matrix4& view, const Matrix4& projection,
                 const Vector3& toSun);
    void useLitProgram(const FrameScene& frame, const FrameSetup& f);
    void renderShadows(const FrameScene& frame, const FrameSetup& f);
    // The solid items, or (`seeThrough`) those with an opacity below 1, blended over them.
    void drawItems(const FrameScene& frame, const Matrix4& viewProjection, bool seeThrough = false);
    // Builds the lit variants the frame's things can ask for, when what is drawn has changed
    // (a level's first frame, a new quality, things added or gone).
    void prepareVariants(const FrameScene& frame);
    // Draws, so that nothing shows, each prepared variant no draw has used yet (see the .cpp).
    void warmUp(const FrameScene& frame, const FrameSetup& f);
    void drawSkinned(const FrameScene& frame, bool seeThrough = false);
    void drawSeeThrough(const FrameScene& frame, const Matrix4& viewProjection);
    static bool hasSeeThrough(const FrameScene& frame);
    void present(int width, int height);
    // The frame into `framebuffer` at this size: copied, or sampled up when drawn smaller.
    void presentTo(unsigned framebuffer, int width, int height);

    unsigned skyProgram_ = 0, lineProgram_ = 0, upscaleProgram_ = 0, copyProgram_ = 0,
             overlayProgram_ = 0;
    std::unique_ptr<GlDecalPass> decals_;
    unsigned emptyVao_ = 0, lineVao_ = 0, lineVbo_ = 0;
    std::unordered_map<std::string, GpuMesh> meshes_;
    std::unique_ptr<GlSkinnedMeshes> skinned_; // the rider and ragdolls
    std::unordered_map<std::string, unsigned> textures_;

    QualityLevel quality_ = QualitySettings::level(QualitySettings::defaultLevel);
    bool targetsDirty_ = true;
    GlRenderTargets targets_;
    std::unique_ptr<GlShadowPass> shadows_;
    bool softwareGl_ = false;
    bool haveFrame_ = false;
    int windowWidth_ = 0, windowHeight_ = 0; // the size the last frame was presented at
    // This frame's near shadow cascade and the normal offsets (metres) of both cascades.
    Matrix4 nearLightViewProjection_{1.0f};
    Vector2 shadowNormalOffset_{0.0f};
    std::size_t lastDraws_ = 0;
    bool timeMarkPass_ = false;
    double lastMarkPassSeconds_ = 0.0;
    // Triangles handed to the driver since the last flush (see drawItems).
    std::size_t unflushedTriangles_ = 0;

    std::unique_ptr<GlLitPrograms> lit_;
    LitFrameState litState_;  // this frame's lighting, for the plain and the skinned lit draws
    unsigned shadowTerms_ = 0; // the shadow cascades this frame's lit draws read
};

} // namespace platform
