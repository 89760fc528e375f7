// Light: the directional sun of a scene. Pure data; the renderer lights with the
// first enabled one it finds and casts its shadow map from it. The light shines
// along the object's forward (+z) axis, so a sun is aimed by rotating its object.
#pragma once

#include "platform/core/core.h"

namespace platform {

class Light : public Behaviour {
    VELOCORE_COMPONENT(Light)
public:
    Vector3 color{1.0f, 0.96f, 0.88f}; // RGB 0..1
    float intensity = 1.0f;             // multiplier on color
    bool shadows = true;                // casts the shadow map (when the quality level has one)
};

} // namespace platform
