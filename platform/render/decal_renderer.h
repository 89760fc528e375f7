// DecalRenderer: a flat mark lying on the ground (skid marks), drawn darkening what is
// under it. Every decal of a frame goes to the GPU in one instanced draw; they are
// pulled toward the camera in depth so they never flicker against the ground, and
// overlapping marks do not darken each other (the darker one shows). Pure data.
#pragma once

#include "platform/core/core.h"

namespace platform {

class DecalRenderer : public Behaviour {
    VELOCORE_COMPONENT(DecalRenderer)
public:
    Vector2 size{0.2f, 0.4f};                // metres across (x) and along (z), before scale
    Vector4 color{0.05f, 0.05f, 0.05f, 0.8f}; // RGB of the mark, alpha its opacity

    // Opacity falls linearly from `beginTime` to nothing at `endTime` (game seconds).
    void fadeOut(float beginTime, float endTime) {
        fadeBegin_ = beginTime;
        fadeEnd_ = endTime;
    }
    // The opacity at game time `now`.
    float opacity(float now) const;

private:
    float fadeBegin_ = -1.0f, fadeEnd_ = -1.0f; // no fade while fadeEnd_ < 0
};

} // namespace platform
