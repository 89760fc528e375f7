// EngineModule: how the platform units below the game (input, physics, UI,
// animation, rendering, audio, telemetry) plug into the frame. Each hook runs
// at its place in the frame; modules run in the order they were added.
#pragma once

#include "platform/core/app_event.h"

namespace platform {

class Engine;
class Scene;

class EngineModule {
public:
    virtual ~EngineModule() = default;

    virtual void sceneLoaded(Engine&, Scene&) {}
    virtual void sceneUnloading(Engine&, Scene&) {}
    // Frame step 2.
    virtual void pollInput(Engine&) {}
    // Frame step 4, every frame: before the first fixed step (even when none runs) and
    // after the last one, with time().fixedStepFraction already set for the frame.
    virtual void beforeFixedSteps(Engine&, Scene&) {}
    virtual void afterFixedSteps(Engine&, Scene&) {}
    // Inside each fixed step, after every FixedUpdate: advance the simulation by `step`
    // seconds and deliver its events.
    virtual void fixedStep(Engine&, Scene&, float /*stepSeconds*/) {}
    // After each whole fixed step (telemetry rows).
    virtual void afterFixedStep(Engine&, Scene&) {}
    // Frame step 5: UI pointer events.
    virtual void pointerEvents(Engine&, Scene&) {}
    // Frame step 8: animators, their IK pass, apply.
    virtual void animate(Engine&, Scene&) {}
    // Frame step 11: 3D and retained UI before OnGUI, then what comes after it.
    virtual void render(Engine&, Scene&) {}
    virtual void afterGUI(Engine&, Scene&) {}
    // Between frames, on the game thread: the app's life changed (Engine::sendAppEvent).
    virtual void appEvent(Engine&, AppEvent) {}
};

} // namespace platform
