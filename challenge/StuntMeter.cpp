#include "challenge/StuntMeter.h"

#include <algorithm>
#include <cmath>

void StuntMeter::track(Spell& spell, bool on, double seconds, double metres, double& bestSeconds, double& bestMetres) {
    if (!on) {
        spell = {};
        return;
    }
    spell.seconds += seconds;
    spell.metres += metres;
    // The best is the longest spell in time; its distance goes with it.
    if (spell.seconds > bestSeconds) {
        bestSeconds = spell.seconds;
        bestMetres = spell.metres;
    }
}

void StuntMeter::step(double seconds, bool frontGrounded, bool rearGrounded, platform::Vector3 position,
                      float speedKmh, bool crashed) {
    // Only the step's own ground distance counts: a restart's jump back to the start covers none.
    double metres = 0.0;
    if (havePosition_) metres = std::hypot(position.x - last_.x, position.z - last_.z);
    last_ = position;
    havePosition_ = true;

    track(wheelie_, !crashed && !frontGrounded && rearGrounded, seconds, metres, bests_.wheelieSeconds,
          bests_.wheelieMetres);
    track(air_, !crashed && !frontGrounded && !rearGrounded, seconds, metres, bests_.airSeconds, bests_.airMetres);
    if (!crashed) bests_.topSpeedKmh = std::max(bests_.topSpeedKmh, speedKmh);
}
