// ImageFade: when its object is shown, `reveal` is shown behind it and its image fades from
// how it was authored to clear over `duration` seconds of game time, then the object hides
// itself (the black fade at the end of the intro opens onto the start screen this way).
#pragma once

#include "platform/core/core.h"

class ImageFade : public platform::Behaviour {
    VELOCORE_COMPONENT(ImageFade)
public:
    float duration = 0.6f; // seconds
    platform::Ref<platform::GameObject> reveal; // may stay empty

    void OnEnable() override;
    void Update() override;

private:
    float elapsed = 0.0f;
    float startAlpha = -1.0f; // the authored alpha, read once
};
