// The 3D view's framebuffers; see gl_render_targets.h.
#include "platform/render/gl_render_targets.h"
#include "platform/render/gl_context_loss.h"

#include "platform/core/log.h"

#include <GLES3/gl3.h>

#include <algorithm>

namespace platform {

namespace {

// Builds the framebuffers for the view. create() makes the single-sample target with its colour
// texture, and a multisampled one beside it when samples are wanted and the driver can give them.
// samples_ ties the class together: it picks the framebuffer to draw into and whether resolve()
// has work. After drawing, resolve() must run before the colour texture is sampled, or a
// multisampled frame would not be in it.
unsigned renderbuffer(GLenum format, int samples, int width, int height) {
    unsigned rb = 0;
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    return rb;
}

} // namespace

// Also run by the destructor and by create(). GL ignores deletes of name zero, so targets never
// made, or already released, need no test.
void GlRenderTargets::release() {
    if (!GlContextLoss::namesLost()) {
        glDeleteFramebuffers(1, &msaaFramebuffer_);
        glDeleteRenderbuffers(1, &msaaColor_);
        glDeleteRenderbuffers(1, &msaaDepth_);
        glDeleteFramebuffers(1, &resolveFramebuffer_);
        glDeleteTextures(1, &resolveColor_);
        glDeleteRenderbuffers(1, &resolveDepth_);
    }
    msaaFramebuffer_ = msaaColor_ = msaaDepth_ = resolveFramebuffer_ = resolveColor_ = resolveDepth_ = 0;
    width_ = height_ = samples_ = 0;
}

void GlRenderTargets::create(int width, int height, int samples) {
    release();
    width_ = width;
    height_ = height;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // A request above the driver's limit is lowered: 8 samples with a maximum of 4 gives 4, and 0
    // stays 0.
    samples_ = std::min(samples, static_cast<int>(maxSamples));

    glGenFramebuffers(1, &resolveFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
    glGenTextures(1, &resolveColor_);
    glBindTexture(GL_TEXTURE_2D, resolveColor_);
    // Immutable storage cannot be resized, so a new size needs a new texture.
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColor_, 0);
    // Depth goes only with the framebuffer that is drawn into; with multisampling this one merely
    // receives resolved colour.
    if (samples_ == 0) {
        resolveDepth_ = renderbuffer(GL_DEPTH_COMPONENT24, 0, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, resolveDepth_);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::error("renderer: the frame target is incomplete");
    }
    if (samples_ > 0) {
        glGenFramebuffers(1, &msaaFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFramebuffer_);
        msaaColor_ = renderbuffer(GL_RGBA8, samples_, width, height);
        msaaDepth_ = renderbuffer(GL_DEPTH_COMPONENT24, samples_, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
        // Falling back turns the single-sample target into the one drawn into, so samples_ drops
        // to 0 and the depth buffer skipped above is made now. That framebuffer must be bound
        // again first, since attachments go to the bound one.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::warning("renderer: multisampling is not available; drawing without it");
            glDeleteFramebuffers(1, &msaaFramebuffer_);
            glDeleteRenderbuffers(1, &msaaColor_);
            glDeleteRenderbuffers(1, &msaaDepth_);
            msaaFramebuffer_ = msaaColor_ = msaaDepth_ = 0;
            samples_ = 0;
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
            resolveDepth_ = renderbuffer(GL_DEPTH_COMPONENT24, 0, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, resolveDepth_);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderTargets::resolve() {
    if (samples_ == 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
    // GLES resolves samples only between equal rectangles and matching colour formats, so this
    // step cannot scale. Both framebuffer bindings stay changed afterwards.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

} // namespace platform
