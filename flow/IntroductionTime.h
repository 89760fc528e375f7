// IntroductionTime: times the intro. It waits as long as `clip` lasts (game time, so a
// paused game holds the intro), logs "Time ended", then shows the black fade and hides the
// intro page.
#pragma once

#include "platform/anim/clip_field.h"
#include "platform/core/core.h"

#include <memory>

class IntroductionTime : public platform::Behaviour {
    VELOCORE_COMPONENT(IntroductionTime)
public:
    std::shared_ptr<const platform::AnimationClip> clip; // only its length counts
    platform::Ref<platform::GameObject> blackFade;
    platform::Ref<platform::GameObject> fakePage;

    void Start() override;

private:
    platform::Routine intro();
};
