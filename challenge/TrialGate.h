// TrialGate: a checkpoint or the finish of a level's time trial, on a trigger collider
// across the course. When the player's bike enters it, it tells the level's TimeTrial.
// Checkpoints count from 1 in the order they must be passed; the finish has index 0.
#pragma once

#include "platform/core/core.h"

#include <string>

class TimeTrial;

class TrialGate : public platform::Behaviour {
    VELOCORE_COMPONENT(TrialGate)
public:
    platform::Ref<TimeTrial> trial;
    std::string kind = "checkpoint"; // "checkpoint" or "finish"
    int index = 1;                   // checkpoints: 1, 2, ... in riding order

    bool isFinish() const { return kind == "finish"; }
    void Awake() override;
    void OnTriggerEnter(platform::Collider& other) override;
};
