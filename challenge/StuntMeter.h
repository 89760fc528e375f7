// StuntMeter: the stunts of one run measured from the physics, step by step: the longest
// wheelie (front wheel off the ground, rear on it), the longest air (both wheels off) and
// the top speed. TimeTrial feeds it the bike's wheel contacts after every fixed step.
#pragma once

#include "platform/math/math_types.h"

struct StuntBests {
    double wheelieSeconds = 0.0;
    double wheelieMetres = 0.0; // ground covered, horizontally
    double airSeconds = 0.0;
    double airMetres = 0.0;
    float topSpeedKmh = 0.0f;
};

class StuntMeter {
public:
    // One fixed step of `seconds` ending with the wheels' contacts, the bike's position
    // (world metres) and its speed (km/h). A crashed bike does no stunt.
    void step(double seconds, bool frontGrounded, bool rearGrounded, platform::Vector3 position, float speedKmh,
              bool crashed = false);
    void reset() { *this = StuntMeter{}; }

    const StuntBests& bests() const { return bests_; }
    // The wheelie or air going on right now, seconds (0 when none).
    double wheelieNow() const { return wheelie_.seconds; }
    double airNow() const { return air_.seconds; }

private:
    struct Spell {
        double seconds = 0.0;
        double metres = 0.0;
    };
    // Adds this step to `spell` while `on`, else ends it.
    static void track(Spell& spell, bool on, double seconds, double metres, double& bestSeconds, double& bestMetres);

    StuntBests bests_;
    Spell wheelie_, air_;
    bool havePosition_ = false;
    platform::Vector3 last_{0.0f};
};
