// Small components the core tests build scenes from.
#pragma once

#include "platform/core/core.h"

#include <string>
#include <vector>

// Records the engine calls it receives, in order, into a shared journal.
class Recorder : public platform::Behaviour {
    VELOCORE_COMPONENT(Recorder)
public:
    static inline std::vector<std::string> journal;

    std::string label;
    int fixedSteps = 0;
    int updates = 0;
    platform::Ref<platform::GameObject> buddy;
    platform::Ref<platform::Transform> buddyTransform;
    float number = 0.0f;
    platform::AnimationCurve curve;

    void Awake() override { journal.push_back(label + ".Awake"); }
    void OnEnable() override { journal.push_back(label + ".OnEnable"); }
    void Start() override { journal.push_back(label + ".Start"); }
    void FixedUpdate() override { ++fixedSteps; }
    void Update() override { ++updates; }
    void OnDisable() override { journal.push_back(label + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(label + ".OnDestroy"); }

    void Poke() { journal.push_back(label + ".Poke"); }
    void SetNumber(float value) { number = value; }
};

// Uses its reference every step; half of the work lands before the reference is needed.
class NeedsBuddy : public platform::Behaviour {
    VELOCORE_COMPONENT(NeedsBuddy)
public:
    platform::Ref<platform::GameObject> buddy;
    int before = 0;
    int after = 0;

    void Update() override {
        ++before;
        buddy->setName("seen");
        ++after;
    }
};
