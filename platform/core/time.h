// Game time as components see it. Inside FixedUpdate the frame time reads as
// the fixed step; with time scale 0 no fixed step runs and dt is 0.
#pragma once

namespace platform {

struct TimeState {
    double time = 0.0;          // game time at this frame, seconds
    double fixedTime = 0.0;     // game time at the end of the last fixed step
    double realtime = 0.0;      // frame clock: unscaled seconds since the run started
    float deltaTime = 0.0f;     // this frame's game time step
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    long long frameCount = 0;
    long long fixedStepCount = 0;
    bool inFixedStep = false;
    // How far the frame is between the last fixed step and the next one, in [0, 1]
    // (interpolated rigid bodies are drawn this far from their previous pose).
    float fixedStepFraction = 0.0f;
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float time();
    static double timeAsDouble();
    static float realtimeSinceStartup();
    static float timeScale();
    static void setTimeScale(float scale);
    static long long frameCount();
    // Fixed steps run since the engine started.
    static long long fixedStepCount();
};

} // namespace platform
