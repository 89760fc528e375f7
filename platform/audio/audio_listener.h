// AudioListener: the ears of the scene, put on each camera object. The audio module
// hears from the first listener on an active object, so the camera switcher's active
// camera is the one that listens.
#pragma once

#include "platform/core/core.h"

namespace platform {

class AudioListener : public Behaviour {
    VELOCORE_COMPONENT(AudioListener)
public:
    float volume = 1.0f; // master volume of everything the scene plays, 0 .. 1

    void Awake() override;
};

} // namespace platform
