// GlRenderTargets: the framebuffers the 3D view is drawn into before it reaches the
// window: a multisampled one when the quality asks for samples, and always a single-sample
// one whose colour is a texture, so that a view drawn smaller than the window can be
// sampled up to it. Owned by GlRenderer, remade when the size or the samples change.
#pragma once

namespace platform {

class GlRenderTargets {
public:
    GlRenderTargets() = default;
    ~GlRenderTargets() { release(); }
    GlRenderTargets(const GlRenderTargets&) = delete;
    GlRenderTargets& operator=(const GlRenderTargets&) = delete;

    // Makes new targets of this size (pixels) with up to `samples` samples a pixel (0: none);
    // draws without multisampling, with a warning, when the driver cannot give it.
    void create(int width, int height, int samples);
    void release();

    // Where the 3D view is drawn.
    unsigned drawFramebuffer() const { return samples_ > 0 ? msaaFramebuffer_ : resolveFramebuffer_; }
    // Resolves the multisampled target into the single-sample one (nothing without samples).
    void resolve();
    unsigned resolveFramebuffer() const { return resolveFramebuffer_; }
    unsigned resolveColor() const { return resolveColor_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }

private:
    int width_ = 0, height_ = 0, samples_ = 0;
    unsigned msaaFramebuffer_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    unsigned resolveFramebuffer_ = 0, resolveColor_ = 0, resolveDepth_ = 0;
};

} // namespace platform
