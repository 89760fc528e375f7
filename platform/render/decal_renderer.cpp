// A ground mark; see decal_renderer.h.
#include "platform/render/decal_renderer.h"

#include <algorithm>

namespace platform {

// Works out a mark's fading opacity from the time passed in, without per-frame state.
VELOCORE_REGISTER(DecalRenderer)
void DecalRenderer::reflect(TypeBuilder<DecalRenderer>& t) {
    t.field("size", &DecalRenderer::size).unit("m");
    t.field("color", &DecalRenderer::color);
}

float DecalRenderer::opacity(float now) const {
    if (fadeEnd_ < 0.0f || now <= fadeBegin_) return color.a;
    // A fade of no length ends here, before the division by zero below.
    if (now >= fadeEnd_ || fadeEnd_ <= fadeBegin_) return 0.0f;
    // Alpha 0.8 fading from 10 to 14 gives 0.2 at 13.
    return color.a * (fadeEnd_ - now) / (fadeEnd_ - fadeBegin_);
}

} // namespace platform
