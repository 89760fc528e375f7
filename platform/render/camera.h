// Camera: a viewpoint the renderer draws the scene from. Pure data, no GL, so
// scenes with cameras load and run headless; the render module picks the
// enabled camera with the highest depth each frame.
#pragma once

#include "platform/core/core.h"

namespace platform {

class Camera : public Behaviour {
    VELOCORE_COMPONENT(Camera)
public:
    float fieldOfView = 60.0f;    // vertical, degrees
    float nearClipPlane = 0.3f;   // metres
    float farClipPlane = 1000.0f; // metres
    float depth = 0.0f;           // the enabled camera with the highest depth renders
};

} // namespace platform
