// skidMarksDestroy: on the skid-mark template and so on every copy: removes the copy
// `destoryThisTime` seconds after it was made, and fades its mark out before that.
// Fading: the mark loses `alphaFade` of its opacity per fixed step of the last part of
// its life, timed so that it reaches nothing as it is removed (0.001 a 0.02 s step:
// full for the first 10 s of 30, then fading over 20 s). The renderer does the fading
// from these times, so a field of marks costs the game no work per step.
#pragma once

#include "platform/core/core.h"

class skidMarksDestroy : public platform::Behaviour {
    VELOCORE_COMPONENT(skidMarksDestroy)
public:
    int destoryThisTime = 30; // seconds a mark lives
    float alphaFade = 0.001f; // opacity lost per fixed step while fading, 0 .. 1

private:
    platform::Ref<platform::Transform> skidMatGO; // the child "skidPrefabMesh"

public:
    void Start() override;
};
