// RenderEnvironment: the sky, ambient light and fog of a scene. Pure data; the
// renderer uses the first enabled one in the scene, or these defaults when the
// scene has none.
#pragma once

#include "platform/core/core.h"

namespace platform {

class RenderEnvironment : public Behaviour {
    VELOCORE_COMPONENT(RenderEnvironment)
public:
    Vector3 skyTopColor{0.24f, 0.45f, 0.78f};     // sky straight up, RGB 0..1
    Vector3 skyHorizonColor{0.72f, 0.82f, 0.92f}; // sky at the horizon (and the fog colour)
    Vector3 groundAmbientColor{0.30f, 0.27f, 0.22f}; // ambient light from below
    Vector3 skyAmbientColor{0.42f, 0.50f, 0.62f};    // ambient light from above
    float ambientIntensity = 0.9f;                // multiplier on both ambient colours
    float fogStart = 60.0f;                       // metres from the camera where fog begins
    float fogEnd = 450.0f;                        // metres where geometry is fully fogged
    float exposure = 1.0f;                        // linear multiplier on light before the filmic curve
};

} // namespace platform
